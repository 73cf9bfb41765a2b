// Resource ids of the runtime's shell.
#pragma once

// The main frame's resource id and the document template's (no menu, icon or string under it).
#define IDR_MAINFRAME 128
#define IDR_WARDECKTYPE 129
#define IDS_SHELL_FIRST 41000
