// CChildFrame: a bare child window covering exactly one screen. The k-th child frame created in
// the process lies on screen k; the counter only grows, so a later one lies further right.
#pragma once

#include "afxframe.h"

class CChildFrame : public CMDIChildWnd {
  DECLARE_DYNCREATE(CChildFrame)

 public:
  CChildFrame();
  ~CChildFrame() override;

  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  // Child frames created so far in the process.
  static int CreatedCount();
  // For tests that start over in one process.
  static void ResetCreatedCount();

 protected:
  afx_msg int OnCreate(LPCREATESTRUCT lpcs);
  afx_msg void OnWindowNew();
  DECLARE_MESSAGE_MAP()
};
