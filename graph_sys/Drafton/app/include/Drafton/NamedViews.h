// Named views of a display: the view manager that lists, adds, modifies and deletes them, and the
// dialog that edits one view's name and rectangle.
#pragma once

#include "afxdlg.h"
#include "graph/FGeometry.h"

class CGraphGUI;
class CViewWnd;
class CVGGraph;

class CNamedViewAttribute : public CDialog {
 public:
  CNamedViewAttribute(CGraphGUI* gui, CWnd* pParent = nullptr);

  CString m_strName;
  double m_X = 0, m_Y = 0, m_W = 0, m_H = 0;
  CGraphGUI* m_pGUI;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  afx_msg void OnPickCurrent();
  DECLARE_MESSAGE_MAP()
};

class CNamedViewManager : public CDialog {
 public:
  CNamedViewManager(CViewWnd* canvas, CWnd* pParent = nullptr);

  int IsChanged() const { return m_bChanged; }
  // The rectangle of the manager's fields, to be shown after OK.
  CFRect GetViewRect() const { return CFRect(m_X, m_Y, m_X + m_W, m_Y + m_H); }
  // Whether a view holds name as the display would store it (cut to 39 bytes on a character
  // boundary). A null or empty name counts as existing.
  bool ViewExists(const char* name);

  double m_X = 0, m_Y = 0, m_W = 0, m_H = 0;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  afx_msg void OnSelChange();
  afx_msg void OnAdd();
  afx_msg void OnModify();
  afx_msg void OnDelete();
  DECLARE_MESSAGE_MAP()

 private:
  void ShowFields() { UpdateData(FALSE); }
  CString SelectedName();
  CViewWnd* m_pCanvas;
  CVGGraph* m_pGraph;
  int m_bChanged = 0;
};

// The view manager on a canvas, as the editing view and the canvas open it: the project is marked
// modified after a change, and the fields' rectangle is shown after OK.
void RunNamedViewManager(CViewWnd* canvas);
