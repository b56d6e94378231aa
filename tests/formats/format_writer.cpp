// Writes a few black-and-white renderings in every export format and layout, plain and
// inverted, each beside a plain text of its pixels, and sets of them in one header and one
// LVGL image, for tests/formats/readback.py to read back with readers of its own.
// Usage: format_writer FOLDER (the folder and its subfolders must exist: plain, invert, rows,
// rows-lsb, pages, pages-msb, lvgl9, lvgl8, names, set, set8).
#include "core/export.h"
#include "core/mono.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

// One picture to generate. The stem becomes its file name in each folder, and the invert value in
// options is replaced for each rendering.
struct Case {
    const char* stem;
    int width, height;
    MonoOptions options;
};

bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose runs first, so the file is closed even after a short write, and its result counts
    // because buffered bytes may only fail then. Empty content is a failure too, although the file
    // has been created by that point.
    return std::fclose(f) == 0 && ok && !bytes.empty();
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: format_writer FOLDER\n");
        return 2;
    }
    const std::string folder = argv[1];
    // Widths of 1, 37 and 13 leave unused bits in the last byte of a row, and heights of 1, 11, 9
    // and 20 do not fill whole groups of eight rows. Some stems cannot serve as C identifiers: one
    // starts with a digit, one holds a space and one is a keyword.
    const Case cases[] = {
        {"tiny", 1, 1, {DitherMode::None, false, 128}},
        {"3d-logo", 37, 11, {DitherMode::FloydSteinberg, false, 128}},
        {"splash screen", 128, 64, {DitherMode::Atkinson, false, 100}},
        {"int", 13, 9, {DitherMode::Ordered, true, 128}},
        {"column", 1, 20, {DitherMode::None, false, 90}},
    };
    // One state serves all renderings; render calls StartMono on it before each MonoRows.
    MonoState state;
    const auto render = [&](const Case& c, bool invert) {
        // Shading with grain, so that every case has both colours in many places.
        std::vector<uint8_t> luma;
        // Row by row without padding, as MonoRows gets no stride for it. At width 37, the pixel x
        // = 1, y = 1 is 6 + 37 + 11 = 54.
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x)
                luma.push_back(
                    static_cast<uint8_t>((x * 255 / c.width + y * 37 + x * y * 11) % 256));
        PackedPicture picture{c.width, c.height,
                              std::vector<uint8_t>(PackedRowBytes(c.width) * c.height)};
        MonoOptions options = c.options;
        options.invert = invert;
        StartMono(state, c.width, options);
        MonoRows(state, luma.data(), c.height, picture.bits.data(),
                 static_cast<ptrdiff_t>(PackedRowBytes(c.width)));
        return picture;
    };
    EncodeChoices lvgl8;
    lvgl8.lvgl = LvglVersion::V8;
    // The sets are filled case by case in the loop below and written only at the end. The LVGL 8
    // set needs a folder of its own, because both image sets are named icons.c.
    PictureSet headers = StartPictureSet(OutputFormat::CHeader, folder + "/set/icons.h", {});
    PictureSet images9 = StartPictureSet(OutputFormat::Lvgl, folder + "/set/icons.c", {});
    PictureSet images8 = StartPictureSet(OutputFormat::Lvgl, folder + "/set8/icons.c", lvgl8);
    bool ok = true;
    for (const Case& c : cases) {
        const PackedPicture picture = render(c, false), inverted = render(c, true);
        std::string truth = std::to_string(c.width) + " " + std::to_string(c.height) + "\n";
        // Pixels are packed with the leftmost in the highest bit: x = 10 is in byte 1, shifted
        // down by 7 - 2 = 5. A set bit is written as '1', and each row ends with a line feed.
        for (int y = 0; y < c.height; ++y) {
            for (int x = 0; x < c.width; ++x)
                truth += (picture.bits[y * PackedRowBytes(c.width) + x / 8] >> (7 - x % 8)) & 1
                             ? '1'
                             : '0';
            truth += '\n';
        }
        HeaderNote note;
        note.source = std::string("C:\\pictures\\") + c.stem + ".png";
        note.options = c.options;
        // Once ok is false, nothing more is encoded or written, so a chain of calls needs only one
        // check at its end. The encoder gets the path relative to the folder, and the extension of
        // that path picks the format.
        const auto write = [&](const std::string& path, const PackedPicture& p,
                               const EncodeChoices& choices) {
            ok = ok && WriteFile(folder + "/" + path,
                                 EncodeFormat(FormatForTarget(path), p, path, choices, note));
        };
        const std::string stem = c.stem;
        // The truth text comes from the plain rendering only; no separate one is written for the
        // inverted files.
        ok = ok && WriteFile(folder + "/" + stem + ".truth",
                             std::vector<uint8_t>(truth.begin(), truth.end()));
        write("plain/" + stem + ".xbm", picture, {});
        write("invert/" + stem + ".xbm", inverted, {});
        write("plain/" + stem + ".pbm", picture, {});
        for (HeaderLayout layout : {HeaderLayout::Rows, HeaderLayout::RowsLsb, HeaderLayout::Pages,
                                    HeaderLayout::PagesMsb}) {
            EncodeChoices choices;
            choices.layout = layout;
            // The layout's name doubles as the subfolder, so a changed HeaderLayoutName needs a
            // matching folder, or fopen fails.
            write(std::string(HeaderLayoutName(layout)) + "/" + stem + ".h", picture, choices);
        }
        write("invert/" + stem + ".h", inverted, {});
        write("lvgl9/" + stem + ".c", picture, {});
        write("lvgl8/" + stem + ".c", picture, lvgl8);
        write("invert/" + stem + ".c", inverted, {});
        // Each set receives the plain pictures in the order of cases. A refused picture fails the
        // whole run, just like a failed write.
        ok = ok && AddToPictureSet(headers, picture, note) &&
             AddToPictureSet(images9, picture, note) && AddToPictureSet(images8, picture, note);
        // Returning here leaves the files already written in place, but none of the sets, which
        // are finished after the loop.
        if (!ok) {
            std::fprintf(stderr, "could not write %s\n", c.stem);
            return 1;
        }
    }
    // Names that no compiler took as they were before.
    const Case& first = cases[1];
    // The non-ASCII stems are spelled as bytes, so they do not depend on the encoding the compiler
    // assumes for the source. The same picture is used for each stem, so only the name and its
    // note differ.
    for (const char* stem : {"main", "\xC3\xA9", "\xC3\xBC", "\xE5\x9B\xBE\xE6\xA0\x87", "int"}) {
        const std::string path = std::string("names/") + stem + ".h";
        HeaderNote note;
        note.source = path;
        ok = ok &&
             WriteFile(folder + "/" + path,
                       EncodeFormat(OutputFormat::CHeader, render(first, false), path, {}, note));
    }
    // A set is encoded only when everything before it succeeded, as && stops at the first failure.
    ok = ok && WriteFile(folder + "/set/icons.h", FinishPictureSet(headers)) &&
         WriteFile(folder + "/set/icons.c", FinishPictureSet(images9)) &&
         WriteFile(folder + "/set8/icons.c", FinishPictureSet(images8));
    if (!ok) {
        std::fprintf(stderr, "could not write the names or the sets\n");
        return 1;
    }
    return 0;
}
