// Clipboard exchange: paste a CF_DIB picture, copy the result as CF_DIB.
#pragma once
#include <windows.h>

// IDC_PASTE: marks a pending paste and posts WM_PASTE_IMAGE.
void OnPasteCommand(HWND window);

// WM_PASTE_IMAGE: takes the clipboard picture as the new source picture.
void OnPasteImage(HWND window);

// IDC_COPY: puts the result view's pixels on the clipboard.
void OnCopyCommand(HWND window);
