// Exclusive acquisition: the channel's outstation is switched to its main channel by default.
#include "Ostrum/Dialogs.h"
#include "Ostrum/Ids.h"

UniqueModeDlg::UniqueModeDlg() : CChannelModeDlg(IDD_OSTRUM_UNIQUE_MODE, 1) {}
