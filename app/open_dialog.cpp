/*
 * Asks the user for a picture file and starts its loading. The path chosen travels through the
 * shared FileList, not through the message: OpenPictureDialog decodes the file as a test and
 * stores the path only if that succeeds, then OnLoadCommand posts WM_LOAD_FILE, whose handler
 * reads FileList and decodes the file again.
 */
#include "app/open_dialog.h"

#include "app/decode.h"
#include "app/state.h"
#include "core/file_list.h"
#include "core/ids.h"
#include "win/file_dialog.h"
#include "win/guards.h"
#include "win/text.h"

#include <vector>

std::wstring PictureFilterText() {
    // A new format needs a row of its own and its patterns in the "All Images" row as well.
    static const wchar_t* const pairs[][2] = {
        {L"All Images", L"*.BMP;*.ICO;*.PNG;*.JPG;*.JIF;*.GIF;"
                        L"*.TIF;*.TIFF;*.PCD;*.PCX;*.CUT;*.IFF;*.PBM;*.PGM;*.PPM;*.RAS;"
                        L"*.TGA;*.JNG;*.LBM;*.MNG;*.PSD;*.HDR;*.WBMP;*.XPM"},
        {L"Windows Bitmap (*.bmp)", L"*.BMP"},
        {L"Windows Icon (*.ico)", L"*.ICO"},
        {L"Portable Network Graphic (*.png)", L"*.PNG"},
        {L"JPeg (*.jpg)", L"*.JPG;*.JIF"},
        {L"Graphics Interchange Format (*.gif)", L"*.GIF"},
        {L"Tagged Image File Format (*.tif)", L"*.TIF;*.TIFF"},
        {L"Kodak Photo CD (*.pcd)", L"*.PCD"},
        {L"PC Paintbrush (*.pcx)", L"*.PCX"},
        {L"Dr. Halo (*.cut)", L"*.CUT"},
        {L"Interchange File (*.iff)", L"*.IFF"},
        {L"Portable Bitmap (*.pbm)", L"*.PBM"},
        {L"Portable Graymap (*.pgm)", L"*.PGM"},
        {L"Portable Pixelmap (*.ppm)", L"*.PPM"},
        {L"Sun Raster (*.ras)", L"*.RAS"},
        {L"Targa (*.tga)", L"*.TGA"},
        {L"JPEG Network Graphics (*.jng)", L"*.JNG"},
        {L"IFF Interleaved Bitmap (*.lbm)", L"*.LBM"},
        {L"Multiple-image Network Graphics (*.mng)", L"*.MNG"},
        {L"Photoshop Document (*.psd)", L"*.PSD"},
        {L"High Dynamic Range image (*.hdr)", L"*.HDR"},
        {L"Wireless Bitmap (*.wbmp)", L"*.WBMP"},
        {L"X Pixmap (*.xpm)", L"*.XPM"},
    };
    std::wstring text;
    for (const auto& pair : pairs) {
        text += pair[0];
        // Appending a wide literal stops at its zero, so each terminator is added by hand; the
        // last row ends as "*.XPM", zero, zero.
        text += L'\0';
        text += pair[1];
        text += L'\0';
    }
    text += L'\0';
    return text;
}

INT_PTR OpenPictureDialog(HWND owner) {
    // The dialog record holds bare pointers, so filter, name and folder must outlive the
    // GetOpenFileNameW call.
    const std::wstring filter = PictureFilterText();
    std::vector<wchar_t> name(16384, L'\0'); // 32768 bytes
    const std::wstring folder = CurrentFolder();
    OPENFILENAMEW ofn = FileDialogRecord(owner, filter.c_str(), name, folder.c_str(), L"LoadPic",
                                         OFN_FILEMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR);
    const std::string chosen = GetOpenFileNameW(&ofn) ? WideToAnsi(name.data()) : std::string();
    // An empty path stands for a cancelled or a failed dialog alike. The code 65535 cannot be
    // mistaken for a picture, as Windows keeps the lowest 64 KB of addresses unallocated.
    if (chosen.empty()) return kOpenCancelled;
    Gdiplus::GpImage* picture = LoadPicture(chosen);
    if (!picture) return 0;
    // Set only after the decode, so a bad file leaves the earlier list; OnLoadFile strips the
    // separator again.
    FileList = chosen + ListSeparator;
    return reinterpret_cast<INT_PTR>(picture);
}

void OnLoadCommand(HWND window) {
    const INT_PTR result = OpenPictureDialog(window);
    if (result == 0 || result == kOpenCancelled) return;
    // Only the answer matters here: the picture is decoded again on WM_LOAD_FILE.
    ScopedImage answer(reinterpret_cast<Gdiplus::GpImage*>(result));
    // Posted, not sent: the handler runs from the message loop, after the test picture held by
    // answer has gone out of scope.
    PostMessageW(window, WM_LOAD_FILE, 0, 0);
}
