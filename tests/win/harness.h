// In-process test bench for the Windows program: the same start-up services and main
// window as the real program, driven with the messages a user's actions produce.
#pragma once
#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Starts COM, common controls, GDI+ and the rich-text library once.
void StartTestServices();

// Creates the main window for a FileList and begins its run (WM_INITDIALOG, shown); with
// pump, the messages it posts are handled before returning.
HWND OpenMainWindow(const std::string& fileList = std::string(), bool pump = true);

// Ends and destroys the main window if it still exists; pumps until idle.
void CloseMainWindow(HWND window);

// Handles queued messages until none is left (and at least the given time has passed).
void PumpUntilIdle(DWORD minimumMilliseconds = 0);

// Pumps until the condition holds or the time runs out; returns the condition.
bool PumpUntil(const std::function<bool()>& condition, DWORD timeoutMilliseconds = 5000);

// Runs action from inside the next modal loop (a dialog or message box that a command
// opens): the action is called on a timer every 50 ms until it returns true.
void WhileModal(std::function<bool()> action);

// A visible window of this thread with the given class ("#32770" for dialogs) whose
// title contains text; nullptr when none.
HWND FindThreadWindow(const char* className, const std::string& titlePart);

// Closes the first message box of this thread and returns its text (empty when none).
std::string DismissMessageBox();

// The text a message box shows.
std::string MessageBoxText(HWND box);

// The size of an icon's image (0 x 0 for none).
SIZE IconSize(HICON icon);

// Text, class name and client-relative rectangle of a control.
std::string TextOf(HWND window);
std::string ClassOf(HWND window);
RECT RectInParent(HWND control);
SIZE ClientSize(HWND window);

// Pixels of a picture view's canvas, top-down 0x00RRGGBB.
std::vector<uint32_t> CanvasPixels(HWND view, int& width, int& height);

// A scratch folder of its own for a test (emptied first), with a trailing backslash.
std::string ScratchFolder(const std::string& name);

// Writes a 32-bit BMP (a lossless fixture GDI+ reads) of top-down 0x00RRGGBB pixels.
void WriteBmp32(const std::string& path, int width, int height,
                const std::vector<uint32_t>& pixels);

// File contents (empty when missing).
std::vector<uint8_t> ReadFileBytes(const std::string& path);

// A real HDROP for these paths, as the shell hands it to WM_DROPFILES.
HDROP MakeDrop(const std::vector<std::string>& paths);
