#include "app/picture.h"

#include "app/decode.h"
#include "app/render.h"
#include "app/state.h"
#include "app/status.h"
#include "app/views.h"
#include "core/file_list.h"
#include "core/ids.h"
#include "core/paths.h"
#include "win/guards.h"
#include "win/text.h"

using namespace Gdiplus;

bool AcceptPicture(HWND window, GpImage* picture) {
    ScopedImage owned(picture);
    int width = 0, height = 0;
    PictureSize(picture, width, height);
    if (!picture || !FitViewsToPicture(window, width, height)) {
        SetStatus(window, " Ready");
        ShowErrorBox(window, "Error loading image");
        return false;
    }
    ReplaceSourceImage(owned.release());
    DrawSourceView(window);
    SetStatus(window, " Loaded " + ShortenPath(CurrentFile, AnsiIsUtf8()) + " (" +
                          std::to_string(width) + "x" + std::to_string(height) + ")");
    return true;
}

bool AdoptPastedBitmap(HWND window, HBITMAP pasted) {
    GpBitmap* bitmap = nullptr;
    bool made;
    {
        ScopedGdiObject owned(pasted);
        made = owned && DllExports::GdipCreateBitmapFromHBITMAP(pasted, nullptr, &bitmap) == Ok;
    }
    if (made) {
        // The pasted picture replaces the current one, which is released.
        ReplaceSourceImage(bitmap);
    } else if (SourceImage) {
        // The views were laid out for the pasted bitmap: lay them out for the picture kept.
        int width, height;
        PictureSize(SourceImage, width, height);
        FitViewsToPicture(window, width, height);
    }
    DrawSourceView(window);
    return made;
}

void EnablePictureCommands(HWND window) {
    SetWindowTextAnsi(GetDlgItem(window, IDC_SAVE), "Save as bitmap");
    for (int id : {IDC_SAVE, IDC_PASTE, IDC_LOAD}) EnableWindow(GetDlgItem(window, id), TRUE);
}

void OnLoadFile(HWND window) {
    const std::string shown = CurrentFile;
    CurrentFile = StripTrailingSeparators(FileList);
    if (!AcceptPicture(window, LoadPicture(CurrentFile)))
        CurrentFile = shown; // the name keeps naming the picture on screen
    EnablePictureCommands(window);
}
