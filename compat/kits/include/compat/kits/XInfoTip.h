// CXInfoTip: a floating information tip. Created with a parent, a border colour and a text
// colour; Show puts a text at a screen point after the show delay (on the message clock) and,
// when an automatic hide is set, takes it away after that long. The tip is a topmost pop-up in
// the info background colour that takes no input: the mouse goes through it to the window under
// it. A tip that would cover the pointer goes beside it.
#pragma once

#include "compat/cstring.h"
#include "compat/geometry.h"
#include "compat/wnd/wnd.h"

class CXInfoTip : public CWnd {
 public:
  CXInfoTip() = default;
  ~CXInfoTip() override;
  CXInfoTip(const CXInfoTip&) = delete;
  CXInfoTip& operator=(const CXInfoTip&) = delete;

  BOOL Create(CWnd* pParentWnd, COLORREF borderColor = RGB(0, 0, 0), COLORREF textColor = RGB(0, 0, 0));
  void SetShowDelay(int milliseconds) { m_showDelay = milliseconds < 0 ? 0 : milliseconds; }
  int GetShowDelay() const { return m_showDelay; }
  // 0 keeps the tip until Hide.
  void SetHideDelay(int milliseconds) { m_hideDelay = milliseconds < 0 ? 0 : milliseconds; }
  int GetHideDelay() const { return m_hideDelay; }
  void SetTextColor(COLORREF color);
  void SetBorderColor(COLORREF color);
  void SetBackColor(COLORREF color);
  void SetTipFont(CFont* pFont);
  // The text at a screen point (the pointer's position when null).
  void Show(const CString& text, CPoint* pPoint = nullptr);
  void Hide();
  // A press or key relayed from the parent hides the tip.
  void RelayEvent(LPMSG lpMsg);
  BOOL IsShowing() const;
  const CString& GetText() const { return m_text; }

  // For the window procedure.
  void OnTimerTick(UINT_PTR id);
  void PaintTip();

 private:
  void Appear();

  COLORREF m_border = RGB(0, 0, 0);
  COLORREF m_textColor = RGB(0, 0, 0);
  COLORREF m_back = CLR_DEFAULT;
  HFONT m_font = nullptr;
  int m_showDelay = 0;
  int m_hideDelay = 0;
  CString m_text;
  CPoint m_at;
};
