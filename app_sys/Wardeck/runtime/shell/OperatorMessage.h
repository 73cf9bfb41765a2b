// A message box for the operator whose text also goes to the log.
#pragma once

#include "afxwin.h"

// Shows text in a message box of the given type and returns the button pressed.
int ShowMessage(const char* text, UINT type);
