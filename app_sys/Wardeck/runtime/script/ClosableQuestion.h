// A Yes/No question that is a safety box like the others: its close box and Escape answer No. A
// plain Yes/No message box has neither (nothing on it cancels), so an operator who means to back
// out could only press No; here every way out of the box sends nothing.
#pragma once

#include "compat/wintypes.h"

namespace wardeck::script {

// MessageBox(owner, text, caption, MB_YESNO | icon | default) on the calling thread, whose box gets
// a close box; Escape, the close box and Alt+F4 end it with IDNO. The answer: IDYES or IDNO.
int AskYesNoClosable(HWND owner, const char* text, const char* caption, UINT iconAndDefault);

}  // namespace wardeck::script
