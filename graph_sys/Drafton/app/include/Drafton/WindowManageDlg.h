// The window management dialog: the project's windows as a tree by the folders of their display
// files, the selected window's settings, opening, closing (with the save prompt), changing and
// deleting a window, and renaming its display file.
#pragma once

#include <string>
#include <vector>

#include "afxcmn.h"
#include "afxdlg.h"

class CDraftonView;

class CWindowManageDlg : public CDialog {
 public:
  explicit CWindowManageDlg(CWnd* pParent = nullptr);

  // One entry per tree item: the record's index in the project's list (-1 for the root and the
  // folders) and the item's text. The table grows with the project.
  struct Node {
    int record = -1;
    std::string name;
  };

  // The tree item whose text equals name regardless of letter case, searched depth-first from
  // start (included); null when none.
  HTREEITEM FindItem(HTREEITEM start, const char* name);
  // Selects the window item of a display file name (with its extension): what a click does.
  bool SelectWindowItem(const char* fileName);
  // The buttons, callable as their clicks.
  void OnOpenWindow();
  void OnCloseWindow();
  void OnModify();
  void OnDelete();
  // 修改文件名 on the window item last right-clicked (or selected), with the new name given.
  bool RenameSelected(const char* newName);
  void FillTree();

  CTreeCtrl m_Tree;
  CImageList m_Images;
  std::vector<Node> m_Nodes;
  CString m_strX1, m_strY1, m_strX2, m_strY2;
  CString m_strFile;
  CString m_strZoom;
  int m_nCurRecord = -1;
  int m_nCurCanvas = -1;
  int m_nInitShow = 0;
  int m_nStyle = 0;
  CString m_strCurFile;
  CString m_strSelText;
  int m_bClosed = 1;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  afx_msg void OnTreeSelChanged(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg void OnTreeRClick(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg void OnTreeAccept(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg void OnRenameFile();
  afx_msg void OnInitYes() { m_nInitShow = 1; }
  afx_msg void OnInitNo() { m_nInitShow = 0; }
  afx_msg void OnReplace() { m_nStyle = 0; }
  afx_msg void OnOverlay() { m_nStyle = 1; }
  afx_msg void OnPopup() { m_nStyle = 2; }
  afx_msg void OnExit() { EndDialog(IDCANCEL); }
  DECLARE_MESSAGE_MAP()

 private:
  CDraftonView* View();
  void ShowRecord(int record);
  // Shows the open state of canvas index; with showOnly false, closes it (save prompt first).
  // false when a close was refused (the window stays open).
  bool CloseCanvas(int canvas, bool showOnly);
  int OpenWindow(int record);
  void SelectRecord(const std::string& name);
  HTREEITEM ItemOfRecord(const std::string& fileName);
  int ImageFor(int record, bool open) const;
  void SetNodeData(HTREEITEM item, int record, const std::string& name);
  void EnableModify(bool on);
};

namespace drafton {
// Keeps the current canvas index and the main frame's current canvas naming a canvas that exists
// after canvases were closed or deleted (the layer bar and the overview let go of a gone one).
void KeepCurrentCanvasValid(CDraftonView* view);
// Installs the canvas's find key, F8 and named-view dialogs (called once at start-up).
void InstallEditorCanvasDialogs();
}  // namespace drafton
