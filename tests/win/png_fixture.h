// Picture fixtures with alpha for the Windows tests: written by GDI+'s own encoders, so that
// the decoder reads back exactly the pixels given.
#pragma once
#include "tests/native/road_reference.h"

#include <windows.h>

#include <gdiplus.h>
#include <gtest/gtest.h>

#include <cwchar>
#include <string>
#include <vector>

namespace fixtures {

// The GDI+ encoder of a MIME type ("image/png", "image/jpeg", "image/tiff").
inline CLSID EncoderFor(const wchar_t* mime) {
    UINT count = 0, size = 0;
    Gdiplus::DllExports::GdipGetImageEncodersSize(&count, &size);
    std::vector<uint8_t> buffer(size);
    auto* codecs = reinterpret_cast<Gdiplus::ImageCodecInfo*>(buffer.data());
    Gdiplus::DllExports::GdipGetImageEncoders(count, size, codecs);
    for (UINT i = 0; i < count; ++i)
        if (wcscmp(codecs[i].MimeType, mime) == 0) return codecs[i].Clsid;
    ADD_FAILURE() << "no encoder";
    return CLSID{};
}

// Encodes 0xAARRGGBB pixels, alpha kept, with the encoder of a MIME type.
inline void WriteEncoded(const std::string& path, const wchar_t* mime, int width, int height,
                         std::vector<uint32_t> argb) {
    Gdiplus::GpBitmap* bitmap = nullptr;
    ASSERT_EQ(Gdiplus::DllExports::GdipCreateBitmapFromScan0(
                  width, height, width * 4, PixelFormat32bppARGB,
                  reinterpret_cast<BYTE*>(argb.data()), &bitmap),
              Gdiplus::Ok);
    const CLSID encoder = EncoderFor(mime);
    const std::wstring wide(path.begin(), path.end());
    EXPECT_EQ(Gdiplus::DllExports::GdipSaveImageToFile(bitmap, wide.c_str(), &encoder, nullptr),
              Gdiplus::Ok);
    Gdiplus::DllExports::GdipDisposeImage(bitmap);
}

// A PNG of 0xAARRGGBB pixels, alpha kept.
inline void WritePng(const std::string& path, const reference::Picture& p) {
    WriteEncoded(path, L"image/png", p.w, p.h, p.px);
}

} // namespace fixtures
