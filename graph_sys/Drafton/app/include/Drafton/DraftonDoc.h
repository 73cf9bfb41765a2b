// The editor's one document: reads and writes the *.Prj of the application's window records,
// keeps the title's modified mark, prepares and saves the display of one window and publishes
// the project.
//
// What is unsaved is kept in two places: the project file's own changes (its window records,
// SetModifiedFlag) and each open display's edits (MarkDisplayModified, on the display itself). The
// document reads as modified while either holds something, so saving one display file clears the
// mark only when nothing else waits, and closing asks only then.
#pragma once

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
  CVGGraph* GetGraph(int n);
  int OpenWndGraph(const char* path, int n);
  int SaveWndGraph(const char* path, int i, int k);
  static void EnableGroupLayers(CEasyList* layers);

  // Records read by the last load (moved to the application's list by a good opening).
  afx_msg void OnNetSave();

 protected:
  DECLARE_MESSAGE_MAP()

 private:
  bool HasUnsavedDisplay();
  bool m_bProjectChanged = false;
};
