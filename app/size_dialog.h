// The size dialog of the Size menu's Other...: width, height, fit and background.
#pragma once
#include <windows.h>

#include "core/prepare.h"

// Asks for a size, fit and background, the fields filled from the options; on OK the fields
// are checked (an error box names a field that does not read, which keeps the dialog open)
// and taken into the options. False, with the options as they were, when the dialog was
// cancelled (Cancel, Esc or the close box).
bool AskSize(HWND owner, PrepareOptions& options);
