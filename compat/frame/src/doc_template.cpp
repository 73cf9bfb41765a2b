// Document templates: documents, frames and views made from run-time classes.
#include "compat/frame/doc_template.h"

#include <algorithm>

#include "compat/frame/frame_wnd.h"
#include "compat/frame/view.h"
#include "compat/gdi/icons.h"
#include "compat/res/resources.h"
#include "compat/wnd/message_map.h"
#include "compat/wnd/modal.h"
#include "compat/wnd/win_app.h"
#include "frame_strings.h"
#include "list_positions.h"

using compat::frame::IndexToPosition;
using compat::frame::PositionToIndex;

// Builds a document, its frame and its view from run-time classes and keeps track of the open
// documents. OpenDocumentFile drives the work: it gets a document, makes a frame around it, has
// the document start empty or load a file, and then lets the frame run its first update. The base
// class does the creating and the walks over documents, while the derived classes decide how
// documents are stored: one pointer for the single template, a list for the multiple one. A
// document points back to its template, and AddDocument and RemoveDocument keep both sides in
// step.
IMPLEMENT_DYNAMIC(CDocTemplate, CCmdTarget)
IMPLEMENT_DYNAMIC(CSingleDocTemplate, CDocTemplate)
IMPLEMENT_DYNAMIC(CMultiDocTemplate, CDocTemplate)

CDocTemplate::CDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                           CRuntimeClass* pViewClass)
    : m_pDocClass(pDocClass), m_pFrameClass(pFrameClass), m_pViewClass(pViewClass), m_nIDResource(nIDResource) {
  LoadTemplate();
}

CDocTemplate::~CDocTemplate() {
  if (m_hMenuShared != nullptr) ::DestroyMenu(m_hMenuShared);
  if (m_hAccelTable != nullptr) ::DestroyAcceleratorTable(m_hAccelTable);
}

// Handles already set are not loaded again, so a second call does not leak a menu or accelerator
// table. The template owns both and frees them in its destructor.
void CDocTemplate::LoadTemplate() {
  const std::string* text = compat::res::FindString(m_nIDResource);
  if (text != nullptr) m_strDocStrings = text->c_str();
  // Templates whose number has no menu or accelerators keep none: frames then keep their own.
  if (m_hMenuShared == nullptr && compat::res::FindMenu(compat::res::ResName(m_nIDResource)) != nullptr) {
    m_hMenuShared = ::LoadMenu(nullptr, MAKEINTRESOURCE(m_nIDResource));
  }
  if (m_hAccelTable == nullptr &&
      compat::res::FindAccelerators(compat::res::ResName(m_nIDResource)) != nullptr) {
    m_hAccelTable = ::LoadAccelerators(nullptr, MAKEINTRESOURCE(m_nIDResource));
  }
}

// An empty part counts as not found; rString is overwritten in either case.
BOOL CDocTemplate::GetDocString(CString& rString, DocStringIndex index) const {
  rString = compat::frame::SubString(m_strDocStrings, static_cast<int>(index));
  return rString.IsEmpty() ? FALSE : TRUE;
}

void CDocTemplate::AddDocument(CDocument* pDoc) { pDoc->m_pDocTemplate = this; }

void CDocTemplate::RemoveDocument(CDocument* pDoc) {
  // A document that has since moved to another template keeps that link.
  if (pDoc->m_pDocTemplate == this) pDoc->m_pDocTemplate = nullptr;
}

// The new document is registered with the template before it is returned, so a caller that gives
// up on it must call RemoveDocument before deleting it.
CDocument* CDocTemplate::CreateNewDocument() {
  if (m_pDocClass == nullptr) return nullptr;
  CObject* object = m_pDocClass->CreateObject();
  auto* document = static_cast<CDocument*>(compat::DynamicDowncast(RUNTIME_CLASS(CDocument), object));
  // Covers both a failed creation and a class that isn't a CDocument; deleting a null object does
  // nothing.
  if (document == nullptr) {
    delete object;
    return nullptr;
  }
  AddDocument(document);
  return document;
}

// The context carries the document, the view class and this template into LoadFrame, so the frame
// can build its view while it is being created.
CFrameWnd* CDocTemplate::CreateNewFrame(CDocument* pDoc, CFrameWnd* pOther) {
  CCreateContext context;
  context.m_pCurrentFrame = pOther;
  context.m_pCurrentDoc = pDoc;
  context.m_pNewViewClass = m_pViewClass;
  context.m_pNewDocTemplate = this;
  if (m_pFrameClass == nullptr) return nullptr;
  CObject* object = m_pFrameClass->CreateObject();
  auto* frame = static_cast<CFrameWnd*>(compat::DynamicDowncast(RUNTIME_CLASS(CFrameWnd), object));
  if (frame == nullptr) {
    delete object;
    return nullptr;
  }
  // A failed LoadFrame has already deleted the frame (its PostNcDestroy ran).
  if (!frame->LoadFrame(m_nIDResource, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, nullptr, &context)) return nullptr;
  return frame;
}

void CDocTemplate::InitialUpdateFrame(CFrameWnd* pFrame, CDocument* pDoc, BOOL bMakeVisible) {
  pFrame->InitialUpdateFrame(pDoc, bMakeVisible);
}

// Looks only for a document already open under this path, ignoring case; the file's extension
// plays no part. A null path matches nothing, and rpDocMatch is set only with yesAlreadyOpen.
CDocTemplate::Confidence CDocTemplate::MatchDocType(LPCSTR lpszPathName, CDocument*& rpDocMatch) {
  rpDocMatch = nullptr;
  for (POSITION pos = GetFirstDocPosition(); pos != nullptr;) {
    CDocument* document = GetNextDoc(pos);
    if (lpszPathName != nullptr && document->GetPathName().CompareNoCase(lpszPathName) == 0) {
      rpDocMatch = document;
      return yesAlreadyOpen;
    }
  }
  return yesAttemptNative;
}

// Stops at the first document that refuses; the ones asked before it are not undone.
BOOL CDocTemplate::SaveAllModified() {
  for (POSITION pos = GetFirstDocPosition(); pos != nullptr;) {
    CDocument* document = GetNextDoc(pos);
    if (!document->SaveModified()) return FALSE;
  }
  return TRUE;
}

void CDocTemplate::CloseAllDocuments(BOOL /*bEndSession*/) {
  // Works on a copy, because closing a document can take it out of the list. Positions stand for
  // indexes, so with two documents the removal of the first would move the second to index 0 while
  // the walk goes on at 1.
  std::vector<CDocument*> documents;
  for (POSITION pos = GetFirstDocPosition(); pos != nullptr;) documents.push_back(GetNextDoc(pos));
  for (CDocument* document : documents) document->OnCloseDocument();
}

// ---- Single document ----

CSingleDocTemplate::CSingleDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                                       CRuntimeClass* pViewClass)
    : CDocTemplate(nIDResource, pDocClass, pFrameClass, pViewClass) {}

CSingleDocTemplate::~CSingleDocTemplate() {
  if (m_pOnlyDoc != nullptr) {
    CDocument* document = m_pOnlyDoc;
    // Both links are cut before the delete, so nothing that runs in the document's destructor
    // reaches this half-destroyed template.
    m_pOnlyDoc = nullptr;
    document->m_pDocTemplate = nullptr;
    document->m_bAutoDelete = FALSE;  // its views may still be closing
    delete document;
  }
}

POSITION CSingleDocTemplate::GetFirstDocPosition() const { return m_pOnlyDoc ? IndexToPosition(0) : nullptr; }

// The walk has one step at most: the position is set to null whether or not there is a document.
CDocument* CSingleDocTemplate::GetNextDoc(POSITION& rPos) const {
  CDocument* document = rPos != nullptr ? m_pOnlyDoc : nullptr;
  rPos = nullptr;
  return document;
}

void CSingleDocTemplate::AddDocument(CDocument* pDoc) {
  CDocTemplate::AddDocument(pDoc);
  m_pOnlyDoc = pDoc;
}

void CSingleDocTemplate::RemoveDocument(CDocument* pDoc) {
  CDocTemplate::RemoveDocument(pDoc);
  // Without this, OpenDocumentFile would reuse a document that has been deleted.
  if (m_pOnlyDoc == pDoc) m_pOnlyDoc = nullptr;
}

void CSingleDocTemplate::SetDefaultTitle(CDocument* pDocument) {
  CString title;
  if (!GetDocString(title, docName) || title.IsEmpty()) title = compat::frame::LoadText(AFX_IDS_UNTITLED);
  pDocument->SetTitle(title);
}

// A null path means a new, empty document. The single document and its frame are reused when they
// exist, so a second call changes the content and opens no second window. Returns null when the
// user keeps the old document or a step fails.
CDocument* CSingleDocTemplate::OpenDocumentFile(LPCSTR lpszPathName, BOOL bMakeVisible) {
  CDocument* document = m_pOnlyDoc;
  CFrameWnd* frame = nullptr;
  bool created = false;
  if (document != nullptr) {
    // The one document is reused: its changes are asked for first.
    if (!document->SaveModified()) return nullptr;
    // The frame is found through the document's first view; a document without views gets a new
    // frame below.
    POSITION pos = document->GetFirstViewPosition();
    CView* view = pos ? document->GetNextView(pos) : nullptr;
    frame = view ? view->GetParentFrame() : nullptr;
  } else {
    document = CreateNewDocument();
    if (document == nullptr) {
      AfxMessageBox(AFX_IDP_FAILED_TO_CREATE_DOC);
      return nullptr;
    }
    // Decides the clean-up: on failure only what this call has made is taken down, and a reused
    // frame stays open.
    created = true;
  }
  if (frame == nullptr) {
    BOOL autoDelete = document->m_bAutoDelete;
    document->m_bAutoDelete = FALSE;  // a failed frame must not take the document with it
    frame = CreateNewFrame(document, nullptr);
    document->m_bAutoDelete = autoDelete;
    if (frame == nullptr) {
      AfxMessageBox(AFX_IDP_FAILED_TO_CREATE_DOC);
      if (created) {
        // Unregistered before the delete, so that m_pOnlyDoc doesn't keep pointing to it.
        RemoveDocument(document);
        delete document;
      }
      return nullptr;
    }
  }
  if (lpszPathName == nullptr) {
    SetDefaultTitle(document);
    if (!document->OnNewDocument()) {
      if (created) frame->DestroyWindow();
      return nullptr;
    }
  } else {
    if (!document->OnOpenDocument(lpszPathName)) {
      if (created) {
        frame->DestroyWindow();
      } else {
        // The reused document was emptied by the failed load: it starts over as a new one.
        SetDefaultTitle(document);
        document->OnNewDocument();
      }
      return nullptr;
    }
    // The path is set only after the load has succeeded, so a failed open does not give its name
    // to the document.
    document->SetPathName(lpszPathName);
  }
  CWinApp* app = AfxGetApp();
  // The first frame becomes the main window if the application has none. This comes before the
  // first update, so views can already find it there.
  if (created && app != nullptr && app->m_pMainWnd == nullptr) app->m_pMainWnd = frame;
  InitialUpdateFrame(frame, document, bMakeVisible);
  return document;
}

// ---- Multiple documents ----

CMultiDocTemplate::CMultiDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                                     CRuntimeClass* pViewClass)
    : CDocTemplate(nIDResource, pDocClass, pFrameClass, pViewClass) {}

CMultiDocTemplate::~CMultiDocTemplate() {
  // The list is copied and emptied first, so a call back into the template during a delete finds
  // no documents to work on.
  std::vector<CDocument*> documents = m_docList;
  m_docList.clear();
  for (CDocument* document : documents) {
    document->m_pDocTemplate = nullptr;
    document->m_bAutoDelete = FALSE;
    delete document;
  }
}

POSITION CMultiDocTemplate::GetFirstDocPosition() const {
  return m_docList.empty() ? nullptr : IndexToPosition(0);
}

// Returns the document at rPos and moves rPos on. With three documents, index 2 returns the last
// and leaves null, which ends the callers' loops. A position past the end gives null for both.
CDocument* CMultiDocTemplate::GetNextDoc(POSITION& rPos) const {
  size_t index = PositionToIndex(rPos);
  if (rPos == nullptr || index >= m_docList.size()) {
    rPos = nullptr;
    return nullptr;
  }
  rPos = index + 1 < m_docList.size() ? IndexToPosition(index + 1) : nullptr;
  return m_docList[index];
}

void CMultiDocTemplate::AddDocument(CDocument* pDoc) {
  CDocTemplate::AddDocument(pDoc);
  // A document added twice is listed once, so it isn't closed or deleted twice.
  if (std::find(m_docList.begin(), m_docList.end(), pDoc) == m_docList.end()) m_docList.push_back(pDoc);
}

void CMultiDocTemplate::RemoveDocument(CDocument* pDoc) {
  CDocTemplate::RemoveDocument(pDoc);
  m_docList.erase(std::remove(m_docList.begin(), m_docList.end(), pDoc), m_docList.end());
}

// Numbers the titles from 1: a base of "Doc" gives "Doc1" while the counter is 0. The counter
// itself is raised in OpenDocumentFile.
void CMultiDocTemplate::SetDefaultTitle(CDocument* pDocument) {
  CString base;
  if (!GetDocString(base, docName) || base.IsEmpty()) base = compat::frame::LoadText(AFX_IDS_UNTITLED);
  char number[16];
  std::snprintf(number, sizeof number, "%u", m_nUntitledCount + 1);
  pDocument->SetTitle(base + number);
}

// Makes a new document and frame on each call and doesn't check whether the path is open already;
// MatchDocType answers that.
CDocument* CMultiDocTemplate::OpenDocumentFile(LPCSTR lpszPathName, BOOL bMakeVisible) {
  CDocument* document = CreateNewDocument();
  if (document == nullptr) {
    AfxMessageBox(AFX_IDP_FAILED_TO_CREATE_DOC);
    return nullptr;
  }
  BOOL autoDelete = document->m_bAutoDelete;
  // Held off during frame creation, so that if it fails the document is still there to be removed
  // and deleted below, once and not twice.
  document->m_bAutoDelete = FALSE;
  CFrameWnd* frame = CreateNewFrame(document, nullptr);
  document->m_bAutoDelete = autoDelete;
  if (frame == nullptr) {
    AfxMessageBox(AFX_IDP_FAILED_TO_CREATE_DOC);
    RemoveDocument(document);
    delete document;
    return nullptr;
  }
  if (lpszPathName == nullptr) {
    SetDefaultTitle(document);
    if (!document->OnNewDocument()) {
      frame->DestroyWindow();
      return nullptr;
    }
    // Counted only after OnNewDocument has succeeded, so a refused document leaves no gap in the
    // numbers.
    ++m_nUntitledCount;
  } else {
    if (!document->OnOpenDocument(lpszPathName)) {
      frame->DestroyWindow();
      return nullptr;
    }
    document->SetPathName(lpszPathName);
  }
  InitialUpdateFrame(frame, document, bMakeVisible);
  return document;
}
