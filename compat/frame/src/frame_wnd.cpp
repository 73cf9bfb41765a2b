// CFrameWnd: creation from a resource number, the client and its view, layout of bars and client,
// the command route, menus' update walk, the message pane and closing.
#include "compat/frame/frame_wnd.h"

#include <vector>

#include "compat/frame/app_support.h"
#include "compat/gdi/icons.h"
#include "compat/menu/cmenu.h"
#include "compat/res/resources.h"
#include "compat/wnd/message_map.h"
#include "frame_strings.h"

// Builds a top-level frame around a client view and keeps its layout, title, message pane and
// menus current. LoadFrame calls Create, and window creation comes back through OnCreate and
// OnCreateClient to make the view, so members those handlers read must be set beforehand.
// m_pViewActive is the shared link: commands, focus, activation and the title all start from it.
// Layout requests are either done at once or noted in m_nIdleFlags for the idle pass. The object
// deletes itself after its window is gone.
IMPLEMENT_DYNCREATE(CFrameWnd, CWnd)

const CRect CFrameWnd::rectDefault(CW_USEDEFAULT, CW_USEDEFAULT, 0, 0);

BEGIN_MESSAGE_MAP(CFrameWnd, CWnd)
ON_WM_CREATE()
ON_WM_DESTROY()
ON_WM_CLOSE()
ON_WM_SIZE()
ON_WM_SETFOCUS()
ON_WM_ACTIVATE()
ON_WM_INITMENUPOPUP()
ON_WM_MENUSELECT()
ON_MESSAGE(WM_SETMESSAGESTRING, OnSetMessageString)
ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdateCmdUI)
// ---- Bar commands (dock_frame.cpp) ----
ON_COMMAND_EX(ID_VIEW_STATUS_BAR, OnBarCheck)
ON_UPDATE_COMMAND_UI(ID_VIEW_STATUS_BAR, OnUpdateControlBarMenu)
ON_COMMAND_EX(ID_VIEW_TOOLBAR, OnBarCheck)
ON_UPDATE_COMMAND_UI(ID_VIEW_TOOLBAR, OnUpdateControlBarMenu)
END_MESSAGE_MAP()

namespace {

// These bits travel in the window style argument but belong to the frame; Create moves them to
// m_dwFrameStyle and strips them before the window is made.
constexpr DWORD kFrameStyleBits = FWS_ADDTOTITLE | FWS_PREFIXTITLE | FWS_SNAPTOBARS;

// The first view below window (depth first, z-order) showing doc (any document when doc is null).
CView* FindFirstView(HWND window, CDocument* doc) {
  for (HWND child = ::GetWindow(window, GW_CHILD); child != nullptr; child = ::GetWindow(child, GW_HWNDNEXT)) {
    // Windows without a registered object give null here but are still searched, since a view may
    // sit below them.
    CWnd* object = CWnd::FromHandlePermanent(child);
    if (object != nullptr && object->IsKindOf(RUNTIME_CLASS(CView))) {
      auto* view = static_cast<CView*>(object);
      if (doc == nullptr || view->GetDocument() == doc) return view;
    }
    if (object != nullptr && object->IsFrameWnd()) continue;  // another frame's views are its own
    if (CView* deeper = FindFirstView(child, doc)) return deeper;
  }
  return nullptr;
}

bool HasMenuResource(UINT id) { return compat::res::FindMenu(compat::res::ResName(id)) != nullptr; }
bool HasAcceleratorResource(UINT id) {
  return compat::res::FindAccelerators(compat::res::ResName(id)) != nullptr;
}

}  // namespace

CFrameWnd::CFrameWnd() = default;

// m_ownsAccelTable is set only where CreateFrameResources loads the table itself.
CFrameWnd::~CFrameWnd() {
  // Tables shared with a document template stay with the template.
  if (m_ownsAccelTable && m_hAccelTable != nullptr) ::DestroyAcceleratorTable(m_hAccelTable);
}

BOOL CFrameWnd::PreCreateWindow(CREATESTRUCT& cs) {
  if (cs.lpszClass == nullptr) cs.lpszClass = AFX_WNDFRAMEORVIEW_CLASS;
  // The sunken edge goes to the client area; a view or MDI client with its own edge takes it off.
  cs.dwExStyle |= WS_EX_CLIENTEDGE;
  return TRUE;
}

BOOL CFrameWnd::Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                       CWnd* pParentWnd, LPCSTR lpszMenuName, DWORD dwExStyle, CCreateContext* pContext) {
  m_dwFrameStyle |= dwStyle & kFrameStyleBits;
  // A frame that shows its document's name shows it first ("plan.prj - Program").
  if (m_dwFrameStyle & FWS_ADDTOTITLE) m_dwFrameStyle |= FWS_PREFIXTITLE;
  dwStyle &= ~kFrameStyleBits;
  // A title that is already set wins over the window name; the caption itself still starts as
  // lpszWindowName.
  if (lpszWindowName != nullptr && m_strTitle.IsEmpty()) m_strTitle = lpszWindowName;
  HMENU menu = nullptr;
  // A child window cannot have a menu bar, so the name is ignored for one. For other windows a
  // menu that fails to load stops the creation.
  if (lpszMenuName != nullptr && (dwStyle & WS_CHILD) == 0) {
    menu = ::LoadMenu(nullptr, lpszMenuName);
    if (menu == nullptr) return FALSE;
  }
  // Set before CreateEx because the client is created inside that call, and
  // CMDIFrameWnd::OnCreateClient reads this menu.
  m_hMenuDefault = menu;
  // The default rectangle lets the window layer choose place and size.
  int x = rect.left;
  int y = rect.top;
  // Only rect.left is tested. With rectDefault, right minus left would be 0 minus CW_USEDEFAULT,
  // no usable width, so the marker is passed through; a rectangle of 10, 20, 310, 220 gives 300 by
  // 200.
  int cx = rect.left == CW_USEDEFAULT ? CW_USEDEFAULT : rect.right - rect.left;
  int cy = rect.left == CW_USEDEFAULT ? CW_USEDEFAULT : rect.bottom - rect.top;
  HWND parent = pParentWnd != nullptr ? pParentWnd->GetSafeHwnd() : nullptr;
  if (!CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, x, y, cx, cy, parent, menu, pContext)) {
    if (menu != nullptr) ::DestroyMenu(menu);
    return FALSE;
  }
  return TRUE;
}

// Accelerators and icon are both optional, so the result is TRUE even when neither exists. A table
// set earlier is kept and not replaced.
BOOL CFrameWnd::CreateFrameResources(UINT nIDResource) {
  if (HasAcceleratorResource(nIDResource) && m_hAccelTable == nullptr) {
    m_hAccelTable = ::LoadAccelerators(nullptr, MAKEINTRESOURCE(nIDResource));
    m_ownsAccelTable = m_hAccelTable != nullptr;
  }
  if (compat::res::FindIcon(compat::res::ResName(nIDResource)) != nullptr) {
    HICON icon = ::LoadIcon(AfxGetInstanceHandle(), MAKEINTRESOURCE(nIDResource));
    if (icon != nullptr) SetIcon(icon, TRUE);
  }
  return TRUE;
}

// One resource number serves the title, menu, accelerators, icon and help. The title is the first
// line of the string resource.
BOOL CFrameWnd::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd, CCreateContext* pContext) {
  m_nIDHelp = nIDResource;
  CString text = compat::frame::LoadText(nIDResource);
  m_strTitle = compat::frame::SubString(text, 0);
  // Create fails on a menu name that does not load, so a name is passed only when the resource
  // exists.
  LPCSTR menuName = HasMenuResource(nIDResource) ? MAKEINTRESOURCE(nIDResource) : nullptr;
  if (!Create(nullptr, m_strTitle, dwDefaultStyle, rectDefault, pParentWnd, menuName, 0, pContext)) return FALSE;
  CreateFrameResources(nIDResource);
  // Without a context nobody else will run the views' first update.
  if (pContext == nullptr) SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, TRUE, TRUE);
  return TRUE;
}

// Returning -1 makes the window creation fail. The context is the last argument given to CreateEx
// and may be null.
int CFrameWnd::OnCreate(LPCREATESTRUCT lpcs) {
  if (CWnd::OnCreate(lpcs) == -1) return -1;
  auto* context = static_cast<CCreateContext*>(lpcs->lpCreateParams);
  if (!OnCreateClient(lpcs, context)) return -1;
  // The message pane starts with the idle text once the bars exist.
  PostMessage(WM_SETMESSAGESTRING, AFX_IDS_IDLEMESSAGE, 0);
  // The client was created with an empty rectangle; this first layout gives it its size.
  RecalcLayout();
  return 0;
}

// A frame without a context or view class is valid and simply starts without a view.
BOOL CFrameWnd::OnCreateClient(LPCREATESTRUCT /*lpcs*/, CCreateContext* pContext) {
  if (pContext != nullptr && pContext->m_pNewViewClass != nullptr) {
    if (CreateView(pContext, AFX_IDW_PANE_FIRST) == nullptr) return FALSE;
  }
  return TRUE;
}

// The view class is known only at run time, so the new object is checked to be a CWnd before use
// and deleted if it is not. Null means that no view exists.
CWnd* CFrameWnd::CreateView(CCreateContext* pContext, UINT nID) {
  if (pContext == nullptr || pContext->m_pNewViewClass == nullptr) return nullptr;
  CObject* object = pContext->m_pNewViewClass->CreateObject();
  auto* view = static_cast<CWnd*>(compat::DynamicDowncast(RUNTIME_CLASS(CWnd), object));
  if (view == nullptr) {
    delete object;
    return nullptr;
  }
  // A failed creation has deleted the view already (views delete themselves with their window).
  if (!view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(0, 0, 0, 0), this, nID, pContext)) {
    return nullptr;
  }
  // Only one sunken edge should show: when the view has its own, the frame gives up the one added
  // in PreCreateWindow.
  if (view->GetExStyle() & WS_EX_CLIENTEDGE) ModifyStyleEx(WS_EX_CLIENTEDGE, 0, SWP_FRAMECHANGED);
  return view;
}

void CFrameWnd::SetActiveView(CView* pViewNew, BOOL bNotify) {
  CView* old = m_pViewActive;
  if (old == pViewNew) return;
  // Cleared before the old view is told, so that a nested SetActiveView call from its handler can
  // be recognised below. In that case the nested choice stands and pViewNew is dropped.
  m_pViewActive = nullptr;
  if (old != nullptr && bNotify) old->OnActivateView(FALSE, pViewNew, old);
  if (m_pViewActive != nullptr) return;  // a view set another one while it was told
  m_pViewActive = pViewNew;
  if (pViewNew != nullptr && bNotify) pViewNew->OnActivateView(TRUE, pViewNew, old);
}

CDocument* CFrameWnd::GetActiveDocument() {
  CView* view = GetActiveView();
  return view != nullptr ? view->GetDocument() : nullptr;
}

CFrameWnd* CFrameWnd::GetActiveFrame() { return this; }

// For -1 the command depends on the state: a hidden main window uses the program's m_nCmdShow,
// other hidden frames SW_SHOWNORMAL, a minimized one SW_RESTORE. A frame already visible at normal
// size gets no ShowWindow call and is only raised.
void CFrameWnd::ActivateFrame(int nCmdShow) {
  if (nCmdShow == -1) {
    if (!IsWindowVisible()) {
      CWinApp* app = AfxGetApp();
      nCmdShow = (app != nullptr && app->m_pMainWnd == this) ? app->m_nCmdShow : SW_SHOWNORMAL;
    } else if (IsIconic()) {
      nCmdShow = SW_RESTORE;
    }
  }
  if (nCmdShow != -1) ShowWindow(nCmdShow);
  if ((GetStyle() & WS_CHILD) == 0) BringWindowToTop();
}

// Picks an active view if there is none, then runs the first updates, shows the frame and tells
// the view. With bMakeVisible FALSE only the choice of view and the title are done.
void CFrameWnd::InitialUpdateFrame(CDocument* pDoc, BOOL bMakeVisible) {
  CView* view = GetActiveView();
  if (view == nullptr) {
    CWnd* pane = GetDescendantWindow(AFX_IDW_PANE_FIRST, TRUE);
    if (pane != nullptr && pane->IsKindOf(RUNTIME_CLASS(CView))) {
      view = static_cast<CView*>(pane);
    } else {
      // A client of its own (a splitter, a pane) holds the view deeper down.
      view = FindFirstView(m_hWnd, pDoc);
    }
    // Set without notice, because the views have not had their first update yet; the activation
    // call follows after ActivateFrame.
    if (view != nullptr) SetActiveView(view, FALSE);
  }
  if (bMakeVisible) {
    SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, TRUE, TRUE);
    // The frame may have been closed by a view's first update.
    if (m_hWnd == nullptr) return;
    ActivateFrame();
    // Read again, since the updates or the activation may have changed the active view.
    view = GetActiveView();
    if (view != nullptr) view->OnActivateView(TRUE, view, view);
  }
  OnUpdateFrameTitle(TRUE);
}

// ---- Layout ----

void CFrameWnd::RecalcLayout(BOOL /*bNotify*/) {
  // Moving the bars can lead back here through size messages; the flag stops that recursion.
  if (m_bInRecalcLayout || m_hWnd == nullptr) return;
  m_bInRecalcLayout = TRUE;
  // This layout satisfies any delayed request, so the next idle pass need not repeat it.
  m_nIdleFlags &= ~(idleLayout | idleNotify);
  // The id range covers all bars; the window with id AFX_IDW_PANE_FIRST, a view or an MDI client,
  // receives the space they leave.
  RepositionBars(0, 0xFFFF, AFX_IDW_PANE_FIRST, reposExtra, &m_rectBorder);
  m_bInRecalcLayout = FALSE;
}

// Requests only add flags, so several before the next idle pass cost one layout in
// OnIdleUpdateCmdUI.
void CFrameWnd::DelayRecalcLayout(BOOL bNotify) { m_nIdleFlags |= idleLayout | (bNotify ? idleNotify : 0); }

void CFrameWnd::OnSize(UINT nType, int cx, int cy) {
  CWnd::OnSize(nType, cx, cy);
  // A minimized frame has no useful client area, so the bars keep their places until it is
  // restored.
  if (nType != SIZE_MINIMIZED) RecalcLayout();
}

LRESULT CFrameWnd::OnIdleUpdateCmdUI(WPARAM, LPARAM) {
  if (m_nIdleFlags & idleLayout) RecalcLayout((m_nIdleFlags & idleNotify) != 0);
  if (m_nIdleFlags & idleTitle) OnUpdateFrameTitle(TRUE);
  m_nIdleFlags = 0;
  // Floating bars live in frames of their own, outside this window's descendants.
  UpdateFloatingControlBars();
  return 0;
}

// ---- Title ----

void CFrameWnd::OnUpdateFrameTitle(BOOL bAddToTitle) {
  // Without FWS_ADDTOTITLE the caption is left exactly as the program set it.
  if ((m_dwFrameStyle & FWS_ADDTOTITLE) == 0) return;
  CDocument* document = GetActiveDocument();
  if (bAddToTitle && document != nullptr) {
    UpdateFrameTitleForDocument(document->GetTitle());
  } else {
    UpdateFrameTitleForDocument(nullptr);
  }
}

// With the title "Program" and the document "plan.prj", the prefix style gives "plan.prj -
// Program" and the other "Program - plan.prj". With no document the title stands alone.
void CFrameWnd::UpdateFrameTitleForDocument(LPCSTR lpszDocName) {
  std::string title = static_cast<LPCSTR>(m_strTitle);
  std::string document = lpszDocName ? lpszDocName : "";
  if (!document.empty()) {
    if (m_dwFrameStyle & FWS_PREFIXTITLE) {
      title = title.empty() ? document : document + " - " + title;
    } else {
      title = title.empty() ? document : title + " - " + document;
    }
  }
  CString now;
  GetWindowText(now);
  // Setting the caption only on a change avoids needless repainting when the title is refreshed
  // repeatedly.
  if (now != title.c_str()) SetWindowText(title.c_str());
}

// ---- Message pane ----

void CFrameWnd::GetMessageString(UINT nID, CString& rMessage) const {
  CString text = compat::frame::LoadText(nID);
  rMessage = compat::frame::SubString(text, 0);
}

CWnd* CFrameWnd::GetMessageBar() { return GetDescendantWindow(AFX_IDW_STATUS_BAR, TRUE); }

// The text travels as a pointer in lParam. SendMessage returns only after the handler has run, so
// the string need last no longer than this call.
void CFrameWnd::SetMessageText(LPCSTR lpszText) { SendMessage(WM_SETMESSAGESTRING, 0, reinterpret_cast<LPARAM>(lpszText)); }

void CFrameWnd::SetMessageText(UINT nID) { SendMessage(WM_SETMESSAGESTRING, nID, 0); }

// Text in lParam wins over a string number in wParam, and with both zero the pane is emptied. The
// numbers are recorded even when there is no status bar, and the previous one is returned.
LRESULT CFrameWnd::OnSetMessageString(WPARAM wParam, LPARAM lParam) {
  UINT previous = m_nIDLastMessage;
  CWnd* bar = GetMessageBar();
  if (bar != nullptr) {
    CString text;
    if (lParam != 0) {
      text = reinterpret_cast<LPCSTR>(lParam);
    } else if (wParam != 0) {
      UINT id = static_cast<UINT>(wParam);
      // The idle text is taken whole, whereas other strings go through GetMessageString, which
      // keeps their first line only.
      if (id == AFX_IDS_IDLEMESSAGE) {
        text = compat::frame::LoadText(AFX_IDS_IDLEMESSAGE);
      } else {
        GetMessageString(id, text);
      }
    }
    bar->SetWindowText(text);
  }
  m_nIDLastMessage = static_cast<UINT>(wParam);
  m_nIDTracking = static_cast<UINT>(wParam);
  return previous;
}

void CFrameWnd::OnMenuSelect(UINT nItemID, UINT nFlags, HMENU /*hSysMenu*/) {
  UINT id = 0;
  if (nFlags == 0xFFFF) {
    id = AFX_IDS_IDLEMESSAGE;  // the menu closed
  } else if (nItemID == 0 || (nFlags & (MF_SEPARATOR | MF_POPUP)) != 0) {
    id = 0;
  } else {
    id = nItemID;
  }
  // Moving within one item sends nothing new. The idle message is sent regardless, so the pane is
  // restored when the menu closes.
  if (id != m_nIDTracking || id == AFX_IDS_IDLEMESSAGE) SendMessage(WM_SETMESSAGESTRING, id, 0);
}

void CFrameWnd::OnExitMenuLoop(BOOL bIsTrackPopupMenu) { CWnd::OnExitMenuLoop(bIsTrackPopupMenu); }

BOOL CFrameWnd::OnEraseBkgnd(CDC* pDC) { return CWnd::OnEraseBkgnd(pDC); }

// ---- Menus and the route ----

void CFrameWnd::OnInitMenuPopup(CMenu* pPopupMenu, UINT /*nIndex*/, BOOL bSysMenu) {
  // The system menu holds window commands rather than program commands, so it takes no part in the
  // update walk.
  if (bSysMenu || pPopupMenu == nullptr) return;
  compat::UpdateMenuCommands(this, pPopupMenu, m_bAutoMenuEnable);
}

// The active view comes first, then the frame's own handlers, then the program; the first to
// return TRUE ends the route. A view can therefore override a command that the frame also handles.
BOOL CFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  CView* view = GetActiveView();
  if (view != nullptr && view->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
  if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
  CWinApp* app = AfxGetApp();
  return app != nullptr && app->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

BOOL CFrameWnd::OnCommand(WPARAM wParam, LPARAM lParam) { return CWnd::OnCommand(wParam, lParam); }

HACCEL CFrameWnd::GetDefaultAccelerator() { return m_hAccelTable; }

BOOL CFrameWnd::PreTranslateMessage(MSG* pMsg) {
  if (CWnd::PreTranslateMessage(pMsg)) return TRUE;
  if (pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST) {
    // Returning FALSE lets such a key go on to the edit control as normal input instead of firing
    // an accelerator.
    if (compat::frame::IsFocusedEditKey(*pMsg)) return FALSE;
    HACCEL accelerators = GetDefaultAccelerator();
    return accelerators != nullptr && ::TranslateAccelerator(m_hWnd, accelerators, pMsg);
  }
  return FALSE;
}

// ---- Focus, activation, closing ----

void CFrameWnd::OnSetFocus(CWnd* pOldWnd) {
  CView* view = GetActiveView();
  // Focus given to the frame is passed on so that typing reaches the active view; the frame keeps
  // it only when there is no view with a window.
  if (view != nullptr && view->m_hWnd != nullptr) {
    view->SetFocus();
  } else {
    CWnd::OnSetFocus(pOldWnd);
  }
}

void CFrameWnd::OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized) {
  CWnd::OnActivate(nState, pWndOther, bMinimized);
  // In an MDI main frame this is the active child, so the view told about the activation is the
  // child's.
  CFrameWnd* active = GetActiveFrame();
  CView* view = active != nullptr ? active->GetActiveView() : nullptr;
  if (view != nullptr && !bMinimized) view->OnActivateFrame(nState, this);
}

// The main window saves and closes all documents before destroying itself. Another frame asks its
// own document, and closes that document too when no other frame shows it. A refusal at either
// question leaves everything open.
void CFrameWnd::OnClose() {
  CWinApp* app = AfxGetApp();
  if (app != nullptr && app->m_pMainWnd == this) {
    // The main window asks about every document before anything closes.
    if (!app->SaveAllModified()) return;
    app->CloseAllDocuments(FALSE);
    // Closing the documents may have closed this frame already (a single-document frame).
    if (app->m_pMainWnd == nullptr) return;
  } else {
    CDocument* document = GetActiveDocument();
    if (document != nullptr && !document->CanCloseFrame(this)) return;
    if (document != nullptr && document->m_bAutoDelete) {
      // The last frame of a document closes the document, which closes the frame.
      bool otherFrame = false;
      // One view in another frame is enough to keep the document alive; then only this window is
      // destroyed.
      for (POSITION pos = document->GetFirstViewPosition(); pos != nullptr;) {
        CView* view = document->GetNextView(pos);
        if (view->GetParentFrame() != this) otherFrame = true;
      }
      if (!otherFrame) {
        document->PreCloseFrame(this);
        document->OnCloseDocument();
        // The document has closed the frame by now, and the frame deletes itself with its window,
        // so no member may be touched here.
        return;
      }
    }
  }
  DestroyWindow();
}

void CFrameWnd::OnDestroy() {
  // The view's window goes with the frame, so the pointer is dropped before it can dangle.
  m_pViewActive = nullptr;
  // The frame's own menu goes with it; a template's shared menu stays with the template.
  if (m_hMenuDefault != nullptr) {
    // Detached first so that the window is not left holding a destroyed menu.
    if (::GetMenu(m_hWnd) == m_hMenuDefault) ::SetMenu(m_hWnd, nullptr);
    ::DestroyMenu(m_hMenuDefault);
    m_hMenuDefault = nullptr;
  }
  CWnd::OnDestroy();
}

// The frame must therefore be created with new, and callers may not use the pointer once its
// window is destroyed.
void CFrameWnd::PostNcDestroy() { delete this; }
