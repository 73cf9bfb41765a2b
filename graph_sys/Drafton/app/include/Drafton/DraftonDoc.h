// The editor's one document: reads and writes the *.Prj of the application's window records,
// keeps the title's modified mark, prepares and saves the display of one window and publishes
// the project.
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
  void SetModifiedFlag(BOOL bModified = TRUE) override;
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
};
