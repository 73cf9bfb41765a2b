// What the editor's pop-up pickers share: a borderless window under its owner that holds the
// mouse from creation to the first button release. The release posts the pop-up's choice to the
// owner (wParam the choice, lParam the target id) and destroys the window; losing the mouse to
// another window closes it without a choice. The object deletes itself when its window goes, so
// each picker is made on the heap by its own Open (through Show) and never deleted by a caller.
#pragma once

#include "afxcmn.h"
#include "afxwin.h"

class CPickPopupWnd : public CWnd {
 public:
  BOOL PreTranslateMessage(MSG* msg) override;

 protected:
  CPickPopupWnd(UINT pickMessage, CWnd* owner, int targetId);

  // Makes popup's visible window at rect (screen), lets it fill itself (FillPopup), then takes
  // the mouse. Null when the owner is not a window or creation fails: popup is deleted then, as
  // no window will ever do it.
  template <class Popup>
  static Popup* Show(Popup* popup, const CRect& rect) {
    if (popup->CreatePopup(rect)) return popup;
    delete static_cast<CPickPopupWnd*>(popup);
    return nullptr;
  }
  void PostNcDestroy() override;

  // Tips, selection and whatever else needs the window, before the mouse is taken.
  virtual void FillPopup() = 0;
  // Asked once, on the first release: the choice to post, or false to post nothing. The mouse
  // may move meanwhile (a dialog opened here takes it) without closing the pop-up.
  virtual bool TakeChoice(WPARAM* choice) = 0;

  afx_msg void OnLButtonUp(UINT flags, CPoint point);
  afx_msg void OnCaptureChanged(CWnd* wnd);
  DECLARE_MESSAGE_MAP()

  CToolTipCtrl m_ToolTip;  // filled by the picker; the mouse is relayed to it

 private:
  BOOL CreatePopup(const CRect& rect);
  void Finish();

  UINT m_nPickMessage;
  CWnd* m_pOwner;
  int m_nTargetId;
  bool m_bFinishing = false;
};
