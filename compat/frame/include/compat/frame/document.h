// CDocument: the data a program shows through its views. Opening reads the file through Serialize
// on a CArchive; saving serialises into memory and then replaces the file in one atomic write
// (temporary file in the same folder, renamed only after every write and the close succeeded), so
// a failed or interrupted save leaves the old file as it was.
#pragma once

#include <vector>

#include "compat/collections.h"
#include "compat/cstring.h"
#include "compat/frame/archive.h"
#include "compat/wnd/cmd_target.h"

class CDocTemplate;
class CFrameWnd;
class CView;

class CDocument : public CCmdTarget {
  DECLARE_DYNAMIC(CDocument)

 public:
  CDocument();
  ~CDocument() override;

  const CString& GetTitle() const { return m_strTitle; }
  virtual void SetTitle(LPCSTR lpszTitle);
  const CString& GetPathName() const { return m_strPathName; }
  // Sets the path and the title (the file name); bAddToMRU enters it in the recent-file list.
  virtual void SetPathName(LPCSTR lpszPathName, BOOL bAddToMRU = TRUE);
  CDocTemplate* GetDocTemplate() const { return m_pDocTemplate; }

  virtual BOOL IsModified();
  virtual void SetModifiedFlag(BOOL bModified = TRUE);

  // ---- Views ----
  virtual POSITION GetFirstViewPosition() const;
  virtual CView* GetNextView(POSITION& rPosition) const;
  void AddView(CView* pView);
  void RemoveView(CView* pView);
  // Every view but pSender gets OnUpdate(pSender, lHint, pHint).
  void UpdateAllViews(CView* pSender, LPARAM lHint = 0L, CObject* pHint = nullptr);

  // ---- Life ----
  virtual void Serialize(CArchive& ar);
  virtual void DeleteContents();
  virtual BOOL OnNewDocument();
  // Reads the file through Serialize; a failure shows the framework's message and gives FALSE
  // with the document emptied.
  virtual BOOL OnOpenDocument(LPCSTR lpszPathName);
  // Serialises to memory and replaces the file atomically; FALSE (message shown) when any step
  // failed, and the old file is then untouched.
  virtual BOOL OnSaveDocument(LPCSTR lpszPathName);
  // Closes the document's frames (and so its views); deletes the document when m_bAutoDelete.
  virtual void OnCloseDocument();
  // Asks "save changes?" when modified: Yes saves (FALSE when the save failed), No goes on,
  // Cancel gives FALSE.
  virtual BOOL SaveModified();
  virtual BOOL CanCloseFrame(CFrameWnd* pFrame);
  virtual void PreCloseFrame(CFrameWnd* pFrame);
  virtual void OnChangedViewList();
  virtual void ReportSaveLoadException(LPCSTR lpszPathName, CException* e, BOOL bSaving, UINT nIDPDefault);

  // Saves to lpszPathName, or asks for a name (file dialog) when it is null or empty. bReplace:
  // the document takes the new path. FALSE when cancelled or failed.
  virtual BOOL DoSave(LPCSTR lpszPathName, BOOL bReplace = TRUE);
  virtual BOOL DoFileSave();

  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

  BOOL m_bAutoDelete = TRUE;
  BOOL m_bEmbedded = FALSE;

 protected:
  afx_msg void OnFileClose();
  afx_msg void OnFileSave();
  afx_msg void OnFileSaveAs();

  CString m_strTitle;
  CString m_strPathName;
  CDocTemplate* m_pDocTemplate = nullptr;
  std::vector<CView*> m_viewList;
  BOOL m_bModified = FALSE;

  friend class CDocTemplate;
  friend class CSingleDocTemplate;
  friend class CMultiDocTemplate;

  DECLARE_MESSAGE_MAP()
};
