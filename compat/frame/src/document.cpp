// CDocument: views, titles, the modified flag, and opening and saving through CArchive.
#include "compat/frame/document.h"

#include <algorithm>

#include "compat/cdlg/file_dialog.h"
#include "compat/frame/doc_template.h"
#include "compat/frame/frame_wnd.h"
#include "compat/frame/framework_ids.h"
#include "compat/frame/view.h"
#include "compat/paths.h"
#include "compat/wnd/message_map.h"
#include "compat/wnd/modal.h"
#include "compat/wnd/win_app.h"
#include "frame_strings.h"
#include "list_positions.h"

using compat::frame::IndexToPosition;
using compat::frame::PositionToIndex;

// Keeps a document's path, title, modified flag and list of views, and moves its contents to and
// from files through Serialize. A save command runs through DoFileSave or DoSave to
// OnSaveDocument; the path changes only after the write has succeeded. Closing asks SaveModified
// first, then OnCloseDocument destroys the frames and, when m_bAutoDelete is set, the document
// too. Removing the last view leads to the same end, so code that closes or removes views must not
// count on the document still being there.
IMPLEMENT_DYNAMIC(CDocument, CCmdTarget)

BEGIN_MESSAGE_MAP(CDocument, CCmdTarget)
ON_COMMAND(ID_FILE_CLOSE, OnFileClose)
ON_COMMAND(ID_FILE_SAVE, OnFileSave)
ON_COMMAND(ID_FILE_SAVE_AS, OnFileSaveAs)
END_MESSAGE_MAP()

CDocument::CDocument() = default;

CDocument::~CDocument() {
  // Views left behind lose their document before it goes.
  for (CView* view : m_viewList) view->m_pDocument = nullptr;
  // Cleared directly, not through RemoveView, whose OnChangedViewList could start closing a
  // document that is already being destroyed.
  m_viewList.clear();
  if (m_pDocTemplate != nullptr) m_pDocTemplate->RemoveDocument(this);
}

void CDocument::SetTitle(LPCSTR lpszTitle) {
  m_strTitle = lpszTitle ? lpszTitle : "";
  for (CView* view : m_viewList) {
    CFrameWnd* frame = view->GetParentFrame();
    if (frame != nullptr) frame->OnUpdateFrameTitle(TRUE);
  }
}

void CDocument::SetPathName(LPCSTR lpszPathName, BOOL bAddToMRU) {
  m_strPathName = lpszPathName ? lpszPathName : "";
  // Replaces whatever title was set before; a null path ends up here as an empty one.
  SetTitle(compat::frame::FileNameOf(static_cast<LPCSTR>(m_strPathName)).c_str());
  if (bAddToMRU && !m_strPathName.IsEmpty() && AfxGetApp() != nullptr) {
    AfxGetApp()->AddToRecentFileList(m_strPathName);
  }
}

BOOL CDocument::IsModified() { return m_bModified; }
void CDocument::SetModifiedFlag(BOOL bModified) { m_bModified = bModified; }

POSITION CDocument::GetFirstViewPosition() const { return m_viewList.empty() ? nullptr : IndexToPosition(0); }

// Returns the view at rPosition and moves on, with null marking the end. With two views, the first
// call returns view 0 and leaves the position of view 1; the second returns view 1 and leaves
// null. A position past the end, as after a removal, gives null for both.
CView* CDocument::GetNextView(POSITION& rPosition) const {
  size_t index = PositionToIndex(rPosition);
  if (rPosition == nullptr || index >= m_viewList.size()) {
    rPosition = nullptr;
    return nullptr;
  }
  CView* view = m_viewList[index];
  rPosition = index + 1 < m_viewList.size() ? IndexToPosition(index + 1) : nullptr;
  return view;
}

void CDocument::AddView(CView* pView) {
  if (pView == nullptr || std::find(m_viewList.begin(), m_viewList.end(), pView) != m_viewList.end()) return;
  // A view belongs to one document at a time. If this was the other document's last view and it
  // has m_bAutoDelete set, that document closes and deletes itself here.
  if (pView->m_pDocument != nullptr && pView->m_pDocument != this) pView->m_pDocument->RemoveView(pView);
  m_viewList.push_back(pView);
  pView->m_pDocument = this;
  OnChangedViewList();
}

void CDocument::RemoveView(CView* pView) {
  auto it = std::find(m_viewList.begin(), m_viewList.end(), pView);
  if (it == m_viewList.end()) return;
  m_viewList.erase(it);
  pView->m_pDocument = nullptr;
  // May delete this document, so nothing may use its members after this call.
  OnChangedViewList();
}

void CDocument::OnChangedViewList() {
  // A document whose last view went away goes with it.
  if (m_viewList.empty() && m_bAutoDelete) OnCloseDocument();
}

void CDocument::UpdateAllViews(CView* pSender, LPARAM lHint, CObject* pHint) {
  std::vector<CView*> views = m_viewList;  // a view may close others while it updates
  for (CView* view : views) {
    // The sender is taken to be up to date already, and views that left the list during this loop
    // are skipped.
    if (view != pSender && std::find(m_viewList.begin(), m_viewList.end(), view) != m_viewList.end()) {
      view->OnUpdate(pSender, lHint, pHint);
    }
  }
}

// Derived documents override this to read or write their contents. With this base version a save
// writes an empty file.
void CDocument::Serialize(CArchive& /*ar*/) {}
void CDocument::DeleteContents() {}

BOOL CDocument::OnNewDocument() {
  DeleteContents();
  m_strPathName.Empty();
  SetModifiedFlag(FALSE);
  return TRUE;
}

void CDocument::ReportSaveLoadException(LPCSTR lpszPathName, CException* e, BOOL bSaving, UINT nIDPDefault) {
  char detail[512] = {};
  std::string text = static_cast<LPCSTR>(compat::frame::LoadText(nIDPDefault));
  if (text.empty()) text = bSaving ? "保存文档失败。" : "打开文档失败。";
  if (lpszPathName != nullptr && *lpszPathName != '\0') text = std::string(lpszPathName) + "\n" + text;
  if (e != nullptr && e->GetErrorMessage(detail, sizeof detail)) {
    // The exception names the file itself; keep only its reason after ours.
    std::string reason = detail;
    size_t newline = reason.rfind('\n');
    // Only the text after the last line break is kept: "a.txt\nAccess denied" becomes "Access
    // denied". A message of one line is kept whole.
    if (newline != std::string::npos) reason = reason.substr(newline + 1);
    text += "\n" + reason;
  }
  AfxMessageBox(text.c_str(), MB_OK | MB_ICONEXCLAMATION, nIDPDefault);
}

BOOL CDocument::OnOpenDocument(LPCSTR lpszPathName) {
  CFile file;
  CFileException fileError;
  if (!file.Open(lpszPathName, CFile::modeRead | CFile::shareDenyWrite, &fileError)) {
    ReportSaveLoadException(lpszPathName, &fileError, FALSE, AFX_IDP_FAILED_TO_OPEN_DOC);
    return FALSE;
  }
  // Comes after the file has opened, so a missing or locked file leaves the current contents as
  // they were.
  DeleteContents();
  SetModifiedFlag(TRUE);  // the contents are not the file's until the load ends
  CArchive loadArchive(&file, CArchive::load | CArchive::bNoFlushOnDelete);
  loadArchive.m_pDocument = this;
  try {
    Serialize(loadArchive);
    // The archive works on the file, so it is closed first, and inside the try block because
    // closing can throw as well.
    loadArchive.Close();
    file.Close();
  } catch (CException* e) {
    compat::CaughtException caught(e);
    // Abort closes the file without throwing, which Close could do in the middle of this error
    // path.
    file.Abort();
    // Drops whatever Serialize had read before it failed.
    DeleteContents();
    ReportSaveLoadException(lpszPathName, e, FALSE, AFX_IDP_FAILED_TO_OPEN_DOC);
    return FALSE;
  }
  SetModifiedFlag(FALSE);
  return TRUE;
}

BOOL CDocument::OnSaveDocument(LPCSTR lpszPathName) {
  // Everything is written to memory first; the file itself is replaced in one atomic step.
  CMemFile memory;
  // The memory file carries the target's name so that exceptions raised while storing can name it.
  memory.m_strFileName = lpszPathName ? lpszPathName : "";
  CArchive saveArchive(&memory, CArchive::store | CArchive::bNoFlushOnDelete);
  saveArchive.m_pDocument = this;
  try {
    Serialize(saveArchive);
    // Closing flushes the archive's buffer; before this, memory may lack the last bytes written.
    saveArchive.Close();
  } catch (CException* e) {
    compat::CaughtException caught(e);
    ReportSaveLoadException(lpszPathName, e, TRUE, AFX_IDP_FAILED_TO_SAVE_DOC);
    // The target file has not been touched yet, and the modified flag is left as it was.
    return FALSE;
  }
  const std::vector<BYTE>& bytes = memory.Data();
  std::string_view data(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  if (lpszPathName == nullptr || *lpszPathName == '\0' || !compat::WriteFileAtomically(lpszPathName, data)) {
    CFileException error(CFileException::genericException, -1, lpszPathName);
    ReportSaveLoadException(lpszPathName, &error, TRUE, AFX_IDP_FAILED_TO_SAVE_DOC);
    return FALSE;
  }
  SetModifiedFlag(FALSE);
  return TRUE;
}

void CDocument::OnCloseDocument() {
  // Closing the frames destroys the views, and the last view would close the document again.
  BOOL autoDelete = m_bAutoDelete;
  m_bAutoDelete = FALSE;
  // One DestroyWindow may remove several views, so the list is read afresh each time instead of
  // being iterated. Two views in one frame are both gone after the first pass. Each pass removes
  // at least the front view, so the loop ends.
  while (!m_viewList.empty()) {
    CView* view = m_viewList.front();
    CFrameWnd* frame = view->GetParentFrame();
    if (frame != nullptr && frame->m_hWnd != nullptr) {
      PreCloseFrame(frame);
      frame->DestroyWindow();
    }
    // A view whose frame did not take it along is let go here.
    if (!m_viewList.empty() && m_viewList.front() == view) RemoveView(view);
  }
  // Restored only when no views are left, so that no RemoveView in the loop could delete the
  // document while it still runs.
  m_bAutoDelete = autoDelete;
  DeleteContents();
  // Must stay the last statement, since no member may be used after it.
  if (m_bAutoDelete) delete this;
}

BOOL CDocument::CanCloseFrame(CFrameWnd* pFrame) {
  // Another frame still showing this document keeps it alive without asking.
  for (CView* view : m_viewList) {
    CFrameWnd* frame = view->GetParentFrame();
    // With frames A and B on one document, closing A returns TRUE at once; closing B later finds
    // no other frame and asks about unsaved changes.
    if (frame != nullptr && frame != pFrame) return TRUE;
  }
  return SaveModified();
}

void CDocument::PreCloseFrame(CFrameWnd* /*pFrame*/) {}

// TRUE means that closing may go on. Cancel gives FALSE, and so does a save that fails or is
// called off, so the changes are not lost with the document.
BOOL CDocument::SaveModified() {
  if (!IsModified()) return TRUE;
  std::string name = static_cast<LPCSTR>(m_strPathName);
  if (name.empty()) name = static_cast<LPCSTR>(m_strTitle);
  if (name.empty()) name = static_cast<LPCSTR>(compat::frame::LoadText(AFX_IDS_UNTITLED));
  CString prompt = compat::frame::FormatText(AFX_IDP_ASK_TO_SAVE, name.c_str());
  switch (AfxMessageBox(prompt, MB_YESNOCANCEL | MB_ICONEXCLAMATION, AFX_IDP_ASK_TO_SAVE)) {
    case IDCANCEL: return FALSE;
    case IDYES: return DoFileSave();
    case IDNO: return TRUE;
    default: return FALSE;
  }
}

BOOL CDocument::DoFileSave() {
  if (m_strPathName.IsEmpty()) return DoSave(nullptr);
  // A read-only file asks for another name.
  CFileStatus status;
  // If the status can't be read, as for a file deleted in the meantime, the save goes ahead under
  // the known path.
  if (CFile::GetStatus(m_strPathName, status) && (status.m_attribute & 0x01) != 0) return DoSave(nullptr);
  return DoSave(m_strPathName);
}

// An empty or null path makes it ask for a name, offering the current path or else the title with
// the template's extension. bReplace decides whether the document takes over the new name or only
// writes a copy.
BOOL CDocument::DoSave(LPCSTR lpszPathName, BOOL bReplace) {
  CString newName = lpszPathName ? lpszPathName : "";
  if (newName.IsEmpty()) {
    newName = m_strPathName;
    if (newName.IsEmpty()) {
      newName = m_strTitle;
      CString ext;
      if (m_pDocTemplate != nullptr && m_pDocTemplate->GetDocString(ext, CDocTemplate::filterExt) && !ext.IsEmpty()) {
        std::string extension = static_cast<LPCSTR>(ext);
        size_t semicolon = extension.find(';');
        if (semicolon != std::string::npos) extension = extension.substr(0, semicolon);
        // Only the first extension is used, without its star: "*.txt;*.log" is cut to "*.txt" and
        // then ".txt", so the title "Notes" is offered as "Notes.txt".
        if (!extension.empty() && extension[0] == '*') extension.erase(0, 1);
        newName += extension.c_str();
      }
    }
    CWinApp* app = AfxGetApp();
    if (app == nullptr ||
        !app->DoPromptFileName(newName, bReplace ? AFX_IDS_SAVEFILE : AFX_IDS_SAVEFILECOPY,
                               OFN_HIDEREADONLY | OFN_PATHMUSTEXIST, FALSE, m_pDocTemplate)) {
      // A cancelled prompt ends here, before anything is written.
      return FALSE;
    }
  }
  // On failure the document keeps its old path and title.
  if (!OnSaveDocument(newName)) return FALSE;
  if (bReplace) SetPathName(newName);
  return TRUE;
}

void CDocument::OnFileClose() {
  if (!SaveModified()) return;
  // May delete this document, so it has to come last.
  OnCloseDocument();
}

void CDocument::OnFileSave() { DoFileSave(); }
void CDocument::OnFileSaveAs() { DoSave(nullptr); }

BOOL CDocument::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  // The document's own handlers come first; the template sees only what they leave unhandled.
  if (CCmdTarget::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
  return m_pDocTemplate != nullptr && m_pDocTemplate->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}
