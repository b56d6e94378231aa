// Paste from and copy to the real clipboard, CF_DIB in both directions.
#include "tests/win/window_helpers.h"

#include "app/state.h"
#include "core/ids.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace helpers;

namespace {

// Six colours whose luminance lies far from 128 on either side.
constexpr uint32_t kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF, kWhite = 0xFFFFFF,
                   kBlack = 0x000000, kYellow = 0xFFFF00;
// Each channel here is either 0 or 0xFF, so the packed 16-bit forms can carry these colours by
// filling a whole field or leaving it empty. The order matters too: the palette forms find their
// indices by position in this table.
const std::vector<uint32_t> kColours = {kRed, kGreen, kBlue, kWhite, kBlack, kYellow};

std::string Status(HWND w) {
    return TextOf(GetDlgItem(w, IDC_STATUS));
}

std::string ProgramFolder() {
    char exe[MAX_PATH];
    // The path is cut just after its last backslash, so the result keeps that backslash and a file
    // name can be appended directly.
    GetModuleFileNameA(nullptr, exe, MAX_PATH);
    const std::string path = exe;
    return path.substr(0, path.find_last_of('\\') + 1);
}

// White where 0.299 R + 0.587 G + 0.114 B reaches the threshold (no colour used here is
// near the cut-off).
std::vector<uint32_t> Converted(const std::vector<uint32_t>& px, int threshold) {
    std::vector<uint32_t> out;
    for (uint32_t p : px) {
        const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
        // Both sides are scaled by 1000 to stay in whole numbers. At threshold 128 the limit is
        // 128000: pure green gives 587 * 255 = 149685 and turns white, pure red gives 299 * 255 =
        // 76245 and turns black.
        out.push_back(299 * r + 587 * g + 114 * b >= 1000 * threshold ? kWhite : kBlack);
    }
    return out;
}

// Low byte first, as DIB fields are stored; bits above the sixteenth are dropped, which Put32
// relies on for its high half.
void Put16(std::vector<uint8_t>& b, uint32_t v) {
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
}
void Put32(std::vector<uint8_t>& b, uint32_t v) {
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}
// Counts from the row's own start, because the vector may already hold masks, a table or a header.
// A 24-bit row of 5 pixels is 15 bytes and gets one zero byte.
void Pad(std::vector<uint8_t>& b, size_t rowStart) {
    while ((b.size() - rowStart) % 4) b.push_back(0);
}

// Rows of a picture in the order the block stores them.
std::vector<int> RowOrder(int height, bool topDown) {
    std::vector<int> rows;
    // For a height of 3 this gives 0, 1, 2 top-down and 2, 1, 0 bottom-up.
    for (int i = 0; i < height; ++i) rows.push_back(topDown ? i : height - 1 - i);
    return rows;
}

// The layouts Encode can build. A new one needs a case there, or Encode returns an empty block,
// and an entry in the table of PlacesEachPixelOfEveryForm to be tried.
enum class Form {
    Rgb32,
    Rgb32TopDown,
    Rgb24,
    Palette8,
    Palette1,
    Fields565,
    Fields555,
    V5Fields,
    Rle8,
    Rle4,
    Core8,
    Core24,
    Header52Fields,
    Header56Fields,
    Rgb24LongTable,
};

// The header's field at offset at, rewritten.
void Patch32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    // Overwrites four bytes in place, low byte first, without a range check: the block must
    // already reach at + 4.
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// A header of 52 or 56 bytes (a 40-byte one with its masks inside) with 16- or 32-bit rows
// packed as red, green and blue in 5-6-5 or 8-8-8 bits.
std::vector<uint8_t> FieldsInHeader(uint32_t size, int w, int h, const std::vector<uint32_t>& px) {
    // The size alone picks the layout: 52 means three masks and 16-bit pixels, and the other size,
    // 56, means a fourth mask for alpha and 32-bit pixels.
    const bool sixteen = size == 52;
    std::vector<uint8_t> rest;
    if (sixteen) {
        // Three masks take 12 bytes, which bring the 40 bytes of the plain header to 52.
        Put32(rest, 0xF800), Put32(rest, 0x07E0), Put32(rest, 0x001F);
    } else {
        // Four masks take 16 bytes, for 56 in all; the alpha mask is zero.
        Put32(rest, 0xFF0000), Put32(rest, 0x00FF00), Put32(rest, 0x0000FF), Put32(rest, 0);
    }
    for (int y = 0; y < h; ++y) { // top-down
        const size_t start = rest.size();
        for (int x = 0; x < w; ++x) {
            const uint32_t p = px[static_cast<size_t>(y) * w + x];
            // A channel that is not zero fills its whole field, so yellow, 0xFFFF00, becomes
            // 0xF800 | 0x07E0 = 0xFFE0. Intermediate shades would be lost, which is why px may
            // hold nothing but full or empty channels.
            if (sixteen)
                Put16(rest, ((p & 0xFF0000) ? 0xF800 : 0) | ((p & 0xFF00) ? 0x07E0 : 0) |
                                ((p & 0xFF) ? 0x001F : 0));
            else
                Put32(rest, p);
        }
        Pad(rest, start);
    }
    // The negative height announces the top-down rows written above.
    std::vector<uint8_t> b = DibBlock(w, -h, sixteen ? 16 : 32, BI_BITFIELDS, 0, rest);
    // The masks already lie right behind the first 40 bytes, so raising the size field at offset 0
    // makes them part of the header without moving a byte.
    Patch32(b, 0, size);
    return b;
}

// The CF_DIB block of a top-down picture in the given form, encoded here from the format's
// definition.
std::vector<uint8_t> Encode(Form form, int w, int h, const std::vector<uint32_t>& px) {
    // The picture is row by row from the top, whatever order the encoded block needs; the cases
    // below choose the order by the y they ask for.
    auto at = [&](int x, int y) { return px[static_cast<size_t>(y) * w + x]; };
    std::vector<uint8_t> rest;
    // Bottom-up rows of 3-byte pixels (blue, green, red), each padded to 4 bytes.
    auto putRows24 = [&](std::vector<uint8_t>& out) {
        // The target is a parameter because Core24 appends its rows straight to a block that
        // already has its header, while the other 24-bit forms collect theirs in rest.
        for (int y : RowOrder(h, false)) {
            const size_t start = out.size();
            for (int x = 0; x < w; ++x) {
                // The low 16 bits go out as blue then green, and red follows: pure red is stored
                // as 00 00 FF.
                Put16(out, at(x, y) & 0xFFFF);
                out.push_back(static_cast<uint8_t>(at(x, y) >> 16));
            }
            Pad(out, start);
        }
    };
    // The colour table in reverse order, so that an index read as a colour shows.
    const std::vector<uint32_t> reversed(kColours.rbegin(), kColours.rend());
    // The reversed table runs yellow, black, white, blue, green, red, so red has index 5. A colour
    // outside kColours would give 6, one past the table, so pictures for the palette forms must
    // keep to those colours.
    auto indexOf = [&](uint32_t colour) {
        return static_cast<uint8_t>(std::find(reversed.begin(), reversed.end(), colour) -
                                    reversed.begin());
    };
    switch (form) {
    case Form::Rgb32:
    case Form::Rgb32TopDown: {
        const bool topDown = form == Form::Rgb32TopDown;
        for (int y : RowOrder(h, topDown))
            for (int x = 0; x < w; ++x) Put32(rest, at(x, y));
        // Height is negated for the top-down form, matching the row order chosen above. Rows of
        // 4-byte pixels need no padding.
        return DibBlock(w, topDown ? -h : h, 32, BI_RGB, 0, rest);
    }
    case Form::Rgb24: putRows24(rest); return DibBlock(w, h, 24, BI_RGB, 0, rest);
    case Form::Palette8: {
        for (uint32_t c : reversed) Put32(rest, c);
        for (int y : RowOrder(h, false)) {
            const size_t start = rest.size();
            for (int x = 0; x < w; ++x) rest.push_back(indexOf(at(x, y)));
            Pad(rest, start);
        }
        // The header announces 6 colours, so the rows begin after 24 bytes of table and not after
        // the 1024 bytes of a full one.
        return DibBlock(w, h, 8, BI_RGB, static_cast<uint32_t>(reversed.size()), rest);
    }
    case Form::Palette1: {
        // This form can hold just these two colours; anything that is not yellow is written as
        // blue. The colour count passed below is 0, which for 1 bit per pixel stands for the full
        // table of two.
        Put32(rest, kBlue); // index 0
        Put32(rest, kYellow);
        for (int y : RowOrder(h, false)) {
            const size_t start = rest.size();
            // One byte per 8 pixels, the leftmost in the highest bit. A row of 11 pixels takes two
            // bytes, the second using its top 3 bits, and is then padded to four.
            for (int x0 = 0; x0 < w; x0 += 8) {
                uint8_t bits = 0;
                for (int x = x0; x < x0 + 8 && x < w; ++x)
                    if (at(x, y) == kYellow) bits |= static_cast<uint8_t>(0x80 >> (x - x0));
                rest.push_back(bits);
            }
            Pad(rest, start);
        }
        return DibBlock(w, h, 1, BI_RGB, 0, rest);
    }
    case Form::Fields565:
    case Form::Fields555: {
        const bool six = form == Form::Fields565;
        const uint32_t r = six ? 0xF800 : 0x7C00, g = six ? 0x07E0 : 0x03E0, b = 0x001F;
        // With a 40-byte header and BI_BITFIELDS the three masks stand between the header and the
        // rows, so they must be written first.
        Put32(rest, r);
        Put32(rest, g);
        Put32(rest, b);
        for (int y : RowOrder(h, false)) {
            const size_t start = rest.size();
            for (int x = 0; x < w; ++x) {
                const uint32_t p = at(x, y);
                // As in FieldsInHeader, a channel that is not zero fills its field. In 5-5-5,
                // yellow becomes 0x7C00 | 0x03E0 = 0x7FE0.
                Put16(rest,
                      ((p & 0xFF0000) ? r : 0) | ((p & 0xFF00) ? g : 0) | ((p & 0xFF) ? b : 0));
            }
            Pad(rest, start);
        }
        return DibBlock(w, h, 16, BI_BITFIELDS, 0, rest);
    }
    case Form::Rle8:
    case Form::Rle4: {
        // Every pixel as a run of one, each row closed by an end of line, the picture by an
        // end of bitmap; the table in reverse order as above.
        const bool eight = form == Form::Rle8;
        for (uint32_t c : reversed) Put32(rest, c);
        // Marks the end of the colour table, so that the size patched in below counts the run data
        // alone.
        const size_t data = rest.size();
        for (int y : RowOrder(h, false)) {
            for (int x = 0; x < w; ++x) {
                const uint8_t index = indexOf(at(x, y));
                rest.push_back(1);
                // A 4-bit run alternates between the two halves of its value byte. A run of one
                // uses the high half; both halves get the same index, so 5 becomes 0x55.
                rest.push_back(eight ? index : static_cast<uint8_t>(index << 4 | index));
            }
            rest.push_back(0), rest.push_back(0);
        }
        rest.push_back(0), rest.push_back(1);
        std::vector<uint8_t> b = DibBlock(w, h, eight ? 8 : 4, eight ? BI_RLE8 : BI_RLE4,
                                          static_cast<uint32_t>(reversed.size()), rest);
        // Offset 20 is the header's image size, which compressed rows need because it cannot be
        // worked out from the sides. For 7 x 3 pixels in 8 bits it is 3 * (14 + 2) + 2 = 50 bytes.
        Patch32(b, 20, static_cast<uint32_t>(rest.size() - data));
        return b;
    }
    case Form::Core8:
    case Form::Core24: {
        // A 12-byte header: 16-bit sides, bottom-up rows, a full table of 3-byte entries.
        const bool eight = form == Form::Core8;
        // Built by hand, since this header has 16-bit fields in places of its own and no room for
        // a compression or a colour count. Without a count, the 8-bit table must have all its 256
        // entries.
        std::vector<uint8_t> b = {12, 0, 0, 0};
        Put16(b, static_cast<uint32_t>(w));
        Put16(b, static_cast<uint32_t>(h));
        Put16(b, 1);
        Put16(b, eight ? 8 : 24);
        // The test of eight in the loop condition leaves the table out for 24-bit rows.
        for (int i = 0; eight && i < 256; ++i) {
            // Counted from the end: entry 255 is red, entry 254 green, and so on round the six
            // colours.
            const uint32_t c = kColours[static_cast<size_t>(255 - i) % kColours.size()];
            b.push_back(static_cast<uint8_t>(c)), b.push_back(static_cast<uint8_t>(c >> 8));
            b.push_back(static_cast<uint8_t>(c >> 16));
        }
        if (!eight) {
            putRows24(b);
            return b;
        }
        for (int y : RowOrder(h, false)) {
            const size_t start = b.size();
            for (int x = 0; x < w; ++x) {
                // Entry 255 - i holds colour i % 6: the entries 250..255 cover them all.
                const auto i = static_cast<size_t>(
                    std::find(kColours.begin(), kColours.end(), at(x, y)) - kColours.begin());
                // Black is colour 4 and gets index 251, whose entry holds colour (255 - 251) % 6 =
                // 4 again. Using the highest indices makes the reader go through to the end of the
                // 768-byte table.
                b.push_back(static_cast<uint8_t>(255 - i));
            }
            Pad(b, start);
        }
        return b;
    }
    case Form::Header52Fields: return FieldsInHeader(52, w, h, px);
    case Form::Header56Fields: return FieldsInHeader(56, w, h, px);
    case Form::Rgb24LongTable: {
        // 300 table entries ahead of true-colour rows: skipped, never read as pixels.
        for (int i = 0; i < 300; ++i) Put32(rest, 0x00123456);
        putRows24(rest);
        // The rows start 1200 bytes after the header. A reader that took the table for pixels
        // would show 0x123456, which is not among the test's colours.
        return DibBlock(w, h, 24, BI_RGB, 300, rest);
    }
    case Form::V5Fields: {
        // A version 5 header holds its masks; here blue is the highest byte.
        BITMAPV5HEADER v5{};
        v5.bV5Size = sizeof v5;
        v5.bV5Width = w;
        // Negative for top-down rows, in the order the loop below appends them.
        v5.bV5Height = -h;
        v5.bV5Planes = 1;
        v5.bV5BitCount = 32;
        v5.bV5Compression = BI_BITFIELDS;
        v5.bV5RedMask = 0x0000FF00;
        v5.bV5GreenMask = 0x00FF0000;
        v5.bV5BlueMask = 0xFF000000;
        v5.bV5CSType = 0x73524742; // "sRGB"
        // The rows follow the header directly: the masks are among its fields and the colour count
        // stays zero, so nothing lies between.
        std::vector<uint8_t> block(sizeof v5);
        memcpy(block.data(), &v5, sizeof v5);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const uint32_t p = at(x, y);
                // Moves the channels to where the masks say: red 0xFF0000 becomes 0x0000FF00 and
                // blue 0x0000FF becomes 0xFF000000. Reading the pixels in the usual order would
                // give wrong colours.
                Put32(block, ((p >> 16) & 0xFF) << 8 | ((p >> 8) & 0xFF) << 16 | (p & 0xFF) << 24);
            }
        return block;
    }
    }
    return {};
}

// Takes both picture views away, as the batch layout does.
void DestroyViews(HWND w) {
    // Afterwards GetDlgItem finds neither view, which is how the tests below imitate a window
    // without them.
    DestroyWindow(GetDlgItem(w, IDC_SOURCE_VIEW));
    DestroyWindow(GetDlgItem(w, IDC_RESULT_VIEW));
}

// Pastes what the clipboard holds, answering an error box if one comes.
void Paste(HWND w, Visit* box = nullptr, int code = 0) {
    // Set up before the command, because a modal box would hold the command until someone answers
    // it.
    if (box) AnswerErrorBox(box);
    Command(w, IDC_PASTE, code);
    PumpUntilIdle();
    if (box) AwaitAnswer(*box);
}

std::vector<uint8_t> ClipboardBytes(UINT format) {
    // Stays empty when the clipboard cannot be opened, lacks the format or its memory cannot be
    // locked.
    std::vector<uint8_t> bytes;
    if (!OpenClipboard(nullptr)) return bytes;
    if (HANDLE data = GetClipboardData(format))
        if (const void* p = GlobalLock(data)) {
            // GlobalSize may report more than was asked for at allocation, so callers must allow
            // for extra bytes at the end.
            bytes.assign(static_cast<const uint8_t*>(p),
                         static_cast<const uint8_t*>(p) + GlobalSize(data));
            // The handle is unlocked but not freed, as it still belongs to the clipboard.
            GlobalUnlock(data);
        }
    CloseClipboard();
    return bytes;
}

bool PutText(const std::string& text) {
    // The size + 1 takes in the terminating zero, which CF_TEXT requires.
    return PutOnClipboard(CF_TEXT,
                          std::vector<uint8_t>(text.c_str(), text.c_str() + text.size() + 1));
}

TEST(Paste, PlacesEachPixelOfEveryForm) {
    struct Case {
        const char* name;
        Form form;
        int w, h;
    };
    // The sides are chosen so that the narrower formats need padding: 5 pixels of 24 bits fill 15
    // of 16 bytes, 3 of 16 bits fill 6 of 8, and 11 of 1 bit fill 2 of 4.
    const Case cases[] = {
        {"32-bit", Form::Rgb32, 3, 2},
        {"32-bit top-down", Form::Rgb32TopDown, 3, 2},
        {"24-bit, padded rows", Form::Rgb24, 5, 3},
        {"8-bit palette", Form::Palette8, 5, 3},
        {"1-bit palette", Form::Palette1, 11, 2},
        {"16-bit fields 5-6-5", Form::Fields565, 3, 3},
        {"16-bit fields 5-5-5", Form::Fields555, 3, 3},
        {"version 5 header", Form::V5Fields, 3, 2},
        {"run-length 8", Form::Rle8, 7, 3},
        {"run-length 4", Form::Rle4, 5, 4},
        {"core header, 8-bit palette", Form::Core8, 5, 3},
        {"core header, 24-bit", Form::Core24, 5, 2},
        {"52-byte header, 16-bit fields", Form::Header52Fields, 3, 3},
        {"56-byte header, 32-bit fields", Form::Header56Fields, 4, 2},
        {"24-bit with 300 table entries", Form::Rgb24LongTable, 3, 2},
    };
    // One window for all: each paste replaces the picture before it.
    HWND w = OpenMainWindow();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint32_t> px;
        // Stepping by 5 goes backwards through the six colours, and i / c.w shifts each new row.
        // With 3 x 2 pixels the rows are red, yellow, black and black, white, blue, so swapped
        // rows or mirrored columns show up.
        for (int i = 0; i < c.w * c.h; ++i)
            px.push_back(c.form == Form::Palette1 ? (i % 3 ? kYellow : kBlue)
                                                  : kColours[(i * 5 + i / c.w) % kColours.size()]);
        ASSERT_TRUE(PutOnClipboard(CF_DIB, Encode(c.form, c.w, c.h, px)));
        Paste(w);
        ASSERT_NE(SourceImage, nullptr);
        int vw, vh;
        EXPECT_EQ(CanvasPixels(GetDlgItem(w, IDC_SOURCE_VIEW), vw, vh), px);
        EXPECT_EQ(vw, c.w);
        EXPECT_EQ(vh, c.h);
        EXPECT_EQ(ResultPixels(w), Converted(px, 128));
        EXPECT_EQ(Status(w),
                  " Pasted " + std::to_string(c.w) + "x" + std::to_string(c.h) + " image");
        // A successful paste leaves no file list behind and gives the picture a name of its own in
        // the program's folder.
        EXPECT_EQ(FileList, "");
        EXPECT_EQ(CurrentFile, ProgramFolder() + "new_bitmap.bmp");
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(w, IDC_SAVE)));
    }
    CloseMainWindow(w);
}

TEST(Paste, WithoutAPictureShowsTheBoxAndChangesNothingElse) {
    const std::vector<uint32_t> px = {kRed, kGreen, kBlue, kWhite};
    const std::vector<uint8_t> good = Dib32(2, 2, px);
    // Offset 8 is the header's height. With 300 rows of 8 bytes the block would need 2400 bytes of
    // pixels and has 16; -300 asks for as many.
    auto withHeight = [&](int32_t height) {
        std::vector<uint8_t> b = good;
        memcpy(b.data() + 8, &height, 4);
        return b;
    };
    // Offset 4 is the header's width; the rest of the block stays valid, so the width alone must
    // cause the refusal.
    auto withWidth = [&](int32_t width) {
        std::vector<uint8_t> b = good;
        memcpy(b.data() + 4, &width, 4);
        return b;
    };
    // Cut after 24 of the header's 40 bytes.
    std::vector<uint8_t> shortHeader(good.begin(), good.begin() + 24);
    // 256 colours announced, 16 present and no rows.
    std::vector<uint8_t> shortTable = DibBlock(2, 2, 8, BI_RGB, 256, std::vector<uint8_t>(64, 7));
    struct Case {
        const char* name;
        UINT format;
        std::vector<uint8_t> bytes;
    };
    const Case cases[] = {
        {"text only", CF_TEXT, {'h', 'i', 0}},
        {"too short for its header", CF_DIB, shortHeader},
        {"height runs past the block", CF_DIB, withHeight(300)},
        {"top-down height runs past the block", CF_DIB, withHeight(-300)},
        {"colour table runs past the block", CF_DIB, shortTable},
        {"zero width", CF_DIB, withWidth(0)},
        {"negative width", CF_DIB, withWidth(-2)},
    };

    HWND w = OpenMainWindow();
    ASSERT_TRUE(PutOnClipboard(CF_DIB, Dib32(2, 2, px)));
    Paste(w);
    ASSERT_NE(SourceImage, nullptr);
    // A name that no paste would produce, so that any write to CurrentFile during a failed paste
    // is noticed.
    CurrentFile = "C:\\pictures\\kept.png";
    const std::vector<uint32_t> shown = SourcePixels(w);
    // The cases share one window and one picture, which works because a refused paste must leave
    // both as they were for the next case.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(PutOnClipboard(c.format, c.bytes));
        // The pointer is compared as well as the pixels: it shows that the image was not replaced,
        // even by an equal one.
        Gdiplus::GpImage* before = SourceImage;
        Visit box;
        Paste(w, &box);
        EXPECT_TRUE(box.seen);
        EXPECT_EQ(box.text, "Error pasting bitmap");
        EXPECT_TRUE(box.exclamation);
        EXPECT_EQ(Status(w), " Ready");
        EXPECT_EQ(SourceImage, before);
        EXPECT_EQ(SourcePixels(w), shown);
        EXPECT_EQ(CurrentFile, "C:\\pictures\\kept.png");
        // After a refused paste the list holds this word, whereas a successful paste leaves it
        // empty.
        EXPECT_EQ(FileList, "CLIPBOARD");
    }
    CloseMainWindow(w);
}

TEST(Paste, CtrlVBringsBackTheViewsFromTheBatchLayout) {
    const std::vector<uint32_t> px = {kWhite, kBlack, kYellow, kBlue, kRed, kGreen};
    HWND w = OpenMainWindow();
    // The batch layout: two names, no views, Load and Paste disabled, Save renamed.
    FileList = "C:\\a.png\rC:\\b.png\r";
    // The layout is put together by hand here, without a batch run, so what the paste has to undo
    // is exactly what these lines set.
    DestroyViews(w);
    EnableWindow(GetDlgItem(w, IDC_PASTE), FALSE);
    EnableWindow(GetDlgItem(w, IDC_LOAD), FALSE);
    SetWindowTextA(GetDlgItem(w, IDC_SAVE), "Save all");
    ASSERT_TRUE(PutOnClipboard(CF_DIB, Dib32(3, 2, px)));
    // WM_COMMAND carries the code 1 for an accelerator key and 0 for a menu item; this stands for
    // Ctrl+V.
    Paste(w, nullptr, 1);
    EXPECT_EQ(SourcePixels(w), px);
    EXPECT_EQ(ResultPixels(w), Converted(px, 128));
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(w, IDC_PASTE)));
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(w, IDC_LOAD)));
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(w, IDC_SAVE)));
    EXPECT_EQ(TextOf(GetDlgItem(w, IDC_SAVE)), "Save as bitmap");
    EXPECT_EQ(FileList, "");
    CloseMainWindow(w);
}

TEST(Paste, StartsAtOnceForTheClipboardArgument) {
    const std::vector<uint32_t> px = {kGreen, kBlue};
    // The clipboard must be filled before the window opens, since the paste starts from the
    // argument and the test sends no command for it.
    ASSERT_TRUE(PutOnClipboard(CF_DIB, Dib32(2, 1, px)));
    HWND w = OpenMainWindow(std::string("CLIPBOARD") + '\r');
    PumpUntilIdle();
    EXPECT_EQ(SourcePixels(w), px);
    EXPECT_EQ(Status(w), " Pasted 2x1 image");
    CloseMainWindow(w);
}

// Paste -> Copy -> Paste: the copied block is the rendering, header and rows as CF_DIB lays
// them out, and pastes back as the same black-and-white picture.
TEST(Copy, PlacesTheResultBottomRowFirstAndPastesBack) {
    const int width = 5, height = 3;
    std::vector<uint32_t> px;
    for (int i = 0; i < width * height; ++i) px.push_back(kColours[(i * 7) % kColours.size()]);
    HWND w = OpenMainWindow();
    ASSERT_TRUE(PutOnClipboard(CF_DIB, Encode(Form::Rgb24, width, height, px)));
    Paste(w);
    ASSERT_NE(SourceImage, nullptr);
    Command(w, IDC_COPY, 1);
    EXPECT_EQ(Status(w), " 1-bpp bitmap copied to clipboard");

    const std::vector<uint8_t> block = ClipboardBytes(CF_DIB);
    // At least 40 + 5 * 3 * 4 = 100 bytes; the memory block may be larger than its contents.
    ASSERT_GE(block.size(), 40u + width * height * 4);
    auto le32 = [&](size_t at) {
        return static_cast<uint32_t>(block[at] | block[at + 1] << 8 | block[at + 2] << 16 |
                                     block[at + 3] << 24);
    };
    const uint32_t header[] = {40, width, height, 0x00200001 /* 1 plane, 32 bits */, 0, 0, 0,
                               0,  0,     0};
    // Ten words of 4 bytes cover the whole 40-byte header. The height is positive, which in a DIB
    // means that the bottom row comes first.
    for (size_t i = 0; i < 10; ++i) EXPECT_EQ(le32(4 * i), header[i]) << "header word " << i;
    const std::vector<uint32_t> expected = Converted(px, 128);
    for (int row = 0; row < height; ++row)
        for (int x = 0; x < width; ++x) {
            const size_t at = 40 + (static_cast<size_t>(row) * width + x) * 4;
            // Takes blue, green and red but not the fourth byte, which has no meaning in
            // uncompressed 32-bit rows.
            const uint32_t colour = block[at] | block[at + 1] << 8 | block[at + 2] << 16;
            // Row 0 of the block is compared with row 2 of the picture, and row 2 with row 0.
            EXPECT_EQ(colour, expected[static_cast<size_t>(height - 1 - row) * width + x])
                << "row " << row << " x " << x;
        }

    // The source view now shows the copied rendering, since black and white come back unchanged.
    Paste(w);
    EXPECT_EQ(SourcePixels(w), expected);
    CloseMainWindow(w);
}

TEST(Copy, WithoutPictureLeavesClipboardAndStatus) {
    HWND w = OpenMainWindow();
    ASSERT_TRUE(PutText("keep me"));
    Visit box;
    // Set up although no box is expected: box.seen can then prove that none came, and an
    // unexpected one would not leave the command waiting.
    AnswerErrorBox(&box, 500);
    Command(w, IDC_COPY, 1);
    AwaitAnswer(box);
    EXPECT_FALSE(box.seen);
    const std::vector<uint8_t> text = ClipboardBytes(CF_TEXT);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(text.data())), "keep me");
    EXPECT_EQ(Status(w), " Ready");
    CloseMainWindow(w);
}

TEST(Copy, WithoutResultViewSaysSoInsteadOfCopied) {
    HWND w = OpenMainWindow();
    ASSERT_TRUE(PutOnClipboard(CF_DIB, Dib32(2, 1, {kRed, kWhite})));
    Paste(w);
    ASSERT_NE(SourceImage, nullptr);
    // As after a batch run: the picture is there, the views are not.
    DestroyViews(w);
    // Put there after the paste, which needed the clipboard for its picture. The old text serves
    // to show whether the failed copy emptied the clipboard.
    ASSERT_TRUE(PutText("old"));
    // Read after the paste, so the comparison below is with its message and shows that the failed
    // copy did not report success.
    const std::string status = Status(w);
    Visit box;
    AnswerErrorBox(&box);
    Command(w, IDC_COPY, 1);
    AwaitAnswer(box);
    EXPECT_TRUE(box.seen);
    EXPECT_EQ(box.text, "Error copying bitmap");
    EXPECT_TRUE(box.exclamation);
    EXPECT_EQ(Status(w), status);
    // The clipboard loses its old contents even though no picture takes their place.
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT)); // emptied
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_DIB));
    CloseMainWindow(w);
}

} // namespace
