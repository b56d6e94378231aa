// PNG fixtures with alpha for the window tests of the picture's preparation: written by
// GDI+'s own encoder, so that the decoder reads back exactly the pixels given.
#pragma once
#include "tests/native/road_reference.h"

#include <windows.h>

#include <gdiplus.h>
#include <gtest/gtest.h>

#include <cwchar>
#include <string>
#include <vector>

namespace fixtures {

inline CLSID PngEncoder() {
    UINT count = 0, size = 0;
    Gdiplus::DllExports::GdipGetImageEncodersSize(&count, &size);
    std::vector<uint8_t> buffer(size);
    auto* codecs = reinterpret_cast<Gdiplus::ImageCodecInfo*>(buffer.data());
    Gdiplus::DllExports::GdipGetImageEncoders(count, size, codecs);
    for (UINT i = 0; i < count; ++i)
        if (wcscmp(codecs[i].MimeType, L"image/png") == 0) return codecs[i].Clsid;
    ADD_FAILURE() << "no PNG encoder";
    return CLSID{};
}

// A PNG of 0xAARRGGBB pixels, alpha kept.
inline void WritePng(const std::string& path, const reference::Picture& p) {
    std::vector<uint32_t> argb = p.px;
    Gdiplus::GpBitmap* bitmap = nullptr;
    ASSERT_EQ(
        Gdiplus::DllExports::GdipCreateBitmapFromScan0(
            p.w, p.h, p.w * 4, PixelFormat32bppARGB, reinterpret_cast<BYTE*>(argb.data()), &bitmap),
        Gdiplus::Ok);
    const CLSID encoder = PngEncoder();
    const std::wstring wide(path.begin(), path.end());
    EXPECT_EQ(Gdiplus::DllExports::GdipSaveImageToFile(bitmap, wide.c_str(), &encoder, nullptr),
              Gdiplus::Ok);
    Gdiplus::DllExports::GdipDisposeImage(bitmap);
}

} // namespace fixtures
