// Writes a few black-and-white renderings in every export format, each beside a plain text of
// its pixels, for tests/formats/readback.py to read back with readers of its own.
// Usage: format_writer FOLDER (the folder and FOLDER/pages must exist).
#include "core/export.h"
#include "core/mono.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

struct Case {
    const char* stem;
    int width, height;
    MonoOptions options;
};

bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok && !bytes.empty();
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: format_writer FOLDER\n");
        return 2;
    }
    const std::string folder = argv[1];
    const Case cases[] = {
        {"tiny", 1, 1, {DitherMode::None, false, 128}},
        {"3d-logo", 37, 11, {DitherMode::FloydSteinberg, false, 128}},
        {"splash screen", 128, 64, {DitherMode::Atkinson, false, 100}},
        {"int", 13, 9, {DitherMode::Ordered, true, 128}},
        {"column", 1, 20, {DitherMode::None, false, 90}},
    };
    MonoState state;
    for (const Case& c : cases) {
        // Shading with grain, so that every case has both colours in many places.
        std::vector<uint8_t> luma;
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x)
                luma.push_back(
                    static_cast<uint8_t>((x * 255 / c.width + y * 37 + x * y * 11) % 256));
        PackedPicture picture{c.width, c.height,
                              std::vector<uint8_t>(PackedRowBytes(c.width) * c.height)};
        StartMono(state, c.width, c.options);
        MonoRows(state, luma.data(), c.height, picture.bits.data(),
                 static_cast<ptrdiff_t>(PackedRowBytes(c.width)));

        std::string truth = std::to_string(c.width) + " " + std::to_string(c.height) + "\n";
        for (int y = 0; y < c.height; ++y) {
            for (int x = 0; x < c.width; ++x)
                truth += (picture.bits[y * PackedRowBytes(c.width) + x / 8] >> (7 - x % 8)) & 1
                             ? '1'
                             : '0';
            truth += '\n';
        }
        const std::string base = folder + "/" + c.stem;
        HeaderNote note;
        note.source = std::string("C:\\pictures\\") + c.stem + ".png";
        note.options = c.options;
        const bool ok =
            WriteFile(base + ".truth", std::vector<uint8_t>(truth.begin(), truth.end())) &&
            WriteFile(base + ".xbm", EncodeXbm(picture, CIdentifier(base + ".xbm", NameText::Utf8))) &&
            WriteFile(base + ".pbm", EncodePbm(picture)) &&
            WriteFile(base + ".h",
                      EncodeCHeader(picture, CIdentifier(base + ".h", NameText::Utf8), HeaderLayout::Rows, note)) &&
            WriteFile(folder + "/pages/" + c.stem + ".h",
                      EncodeCHeader(picture, CIdentifier(base + ".h", NameText::Utf8), HeaderLayout::Pages, note));
        if (!ok) {
            std::fprintf(stderr, "could not write %s\n", base.c_str());
            return 1;
        }
    }
    return 0;
}
