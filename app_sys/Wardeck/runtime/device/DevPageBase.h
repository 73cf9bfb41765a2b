// The base of the device window and of its pages: a child dialog whose content can be taller than
// its client area and scrolls by 28-pixel lines. Every object of this class deletes itself when
// its window is destroyed (PostNcDestroy), so owners destroy the window and forget the pointer.
#pragma once

#include "afxdlg.h"
#include "compat/cstring.h"

class CDevPageBase : public CDialog {
 public:
  CDevPageBase(UINT templateId, CWnd* parent);
  ~CDevPageBase() override;

  // Load, build, scroll bar; TRUE.
  virtual BOOL Refresh();
  // Reads what the page shows from the databases.
  virtual void LoadData();
  // Lays out the page's rows of controls.
  virtual void BuildControls();

  // Stores the device code and refreshes the page.
  void SetDevCode(const char* code);
  const CString& GetDevCode() const { return m_strDevCode; }
  // The vertical bar from the content and client heights (position back to 0).
  void UpdateScrollInfo();

  int GetContentHeight() const { return m_nContentHeight; }
  int GetClientHeight() const { return m_nClientHeight; }
  int GetScrollPosition() const { return m_nScrollPos; }

  // Pixels one line of the scroll bar moves.
  static constexpr int kLineStep = 28;

  // The pages' bold 19-pixel header font.
  static void CreateHeaderFont(CFont& font);
  // A child's rectangle in page's client coordinates; empty when page has no child id.
  static CRect ChildRect(CWnd* page, int id);

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void PostNcDestroy() override;

  afx_msg void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
  afx_msg BOOL OnEraseBkgnd(CDC* pDC);
  DECLARE_MESSAGE_MAP()

  // Moves the content by d pixels (positive: up) and keeps the bar in step.
  void ScrollContentBy(int d);
  // Back to the top before the rows are rebuilt.
  void ScrollToTop();

  CString m_strDevCode;
  int m_nContentHeight = 0;
  int m_nClientHeight = 0;
  int m_nScrollPos = 0;
};
