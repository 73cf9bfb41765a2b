// Resource numbers of the runtime's script part.
#pragma once

// The display scripts' control confirmation (控制二次确认).
#define IDD_SCRIPT_CONFIRM 1183
#define IDC_SCRIPT_CONFIRM_ICON 1184
#define IDC_SCRIPT_CONFIRM_TEXT 1185
