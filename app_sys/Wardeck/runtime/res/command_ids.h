// Resource numbers of the runtime's operator commands.
#pragma once

#define IDD_MANUAL_ENTRY 286
#define IDC_MANUAL_POINTS 1066
#define IDC_MANUAL_OPEN 1093
#define IDC_MANUAL_CLOSE 1094
