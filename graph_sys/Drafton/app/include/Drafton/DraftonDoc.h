// The editor's one document: the project behind it (CProjectWindows: window records, open
// displays and canvases, the current window), the *.Prj that stores the records, the title's
// modified mark; it prepares and saves the display of one window and publishes the project.
//
// What is unsaved is kept in two places: the project file's own changes (its window records,
// SetModifiedFlag) and each open display's edits (MarkDisplayModified, on the display itself). The
// document reads as modified while either holds something, so saving one display file clears the
// mark only when nothing else waits, and closing asks only then.
#pragma once

#include "Drafton/ProjectWindows.h"
#include "afxframe.h"

class CDraftonView;
class CEasyList;
class CVGGraph;

class CDraftonDoc : public CDocument {
  DECLARE_DYNCREATE(CDraftonDoc)

 public:
  CDraftonDoc() = default;
  void Serialize(CArchive& ar) override;
  // The project file's own changes; FALSE once it is written (the displays keep their own marks).
  void SetModifiedFlag(BOOL bModified = TRUE) override;
  // A display of the editing view changed, or was written to its file. A display the view does not
  // hold counts as a change of the project, so it is never lost without a question.
  void MarkDisplayModified(CVGGraph* graph);
  void MarkDisplaySaved(CVGGraph* graph);
  // The modified mark and the titles made to agree with what is unsaved now (after a display went).
  void ShowModifiedState();
  BOOL SaveModified() override { return TRUE; }
  BOOL OnOpenDocument(LPCSTR lpszPathName) override;

  CDraftonView* GetDraftonView();
  // The project's windows: records, open displays with their canvases, the current window.
  CProjectWindows& Project() { return m_Project; }
  CVGGraph* GetGraph(int n);
  int OpenWndGraph(const char* path, int n);
  int SaveWndGraph(const char* path, int i, int k);
  static void EnableGroupLayers(CEasyList* layers);

  // Records read by the last load (moved to the application's list by a good opening).
  afx_msg void OnNetSave();

 protected:
  DECLARE_MESSAGE_MAP()

 private:
  bool m_bProjectChanged = false;
  CProjectWindows m_Project;
};
