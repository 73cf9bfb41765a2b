// Resource numbers of the runtime's view part.
#pragma once

#define IDD_NAVIDIALOG 262
#define IDD_POPWNDDLG 280
