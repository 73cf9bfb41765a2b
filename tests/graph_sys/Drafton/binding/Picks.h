// Answers for the point and device chooser, queued before the binding that opens it: what it
// offered is kept, then the row with the code is chosen (or the chooser is cancelled).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Havrel.h"
#include "afxcmn.h"
#include "compat/wnd/modal.h"

namespace picks {

struct Offer {
  std::string caption;
  std::vector<std::string> codes;
  bool shown = false;
};

inline std::string ListText(HWND list, int row, int column) {
  char text[256] = {};
  LVITEM item{};
  item.iSubItem = column;
  item.pszText = text;
  item.cchTextMax = sizeof text;
  SendMessage(list, LVM_GETITEMTEXT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
  return text;
}

// Queues the chooser's answer; code empty cancels.
inline std::shared_ptr<Offer> Pick(const std::string& code) {
  auto offer = std::make_shared<Offer>();
  compat::modal::QueueAction([offer, code](HWND dialog) {
    offer->shown = true;
    char caption[128] = {};
    GetWindowText(dialog, caption, sizeof caption);
    offer->caption = caption;
    HWND list = GetDlgItem(dialog, havrel::kListId);
    const int rows = static_cast<int>(SendMessage(list, LVM_GETITEMCOUNT, 0, 0));
    int chosen = -1;
    for (int row = 0; row < rows; ++row) {
      offer->codes.push_back(ListText(list, row, 0));
      if (chosen < 0 && offer->codes.back() == code) chosen = row;
    }
    if (chosen >= 0) {
      LVITEM item{};
      item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
      item.state = LVIS_SELECTED | LVIS_FOCUSED;
      SendMessage(list, LVM_SETITEMSTATE, static_cast<WPARAM>(chosen), reinterpret_cast<LPARAM>(&item));
    }
    const int button = chosen >= 0 ? IDOK : IDCANCEL;
    SendMessage(dialog, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, button)));
  });
  return offer;
}

}  // namespace picks
