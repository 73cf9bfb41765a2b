// Multiple-document frames: the MDI client ("MDICLIENT"), the active child frame first on the
// route, child activation and arrangement, and the mini frame of floating bars.
#include <algorithm>
#include <cstdint>
#include <mutex>
#include <vector>

#include "compat/frame/frame_wnd.h"
#include "compat/gdi/icons.h"
#include "compat/gdi/object_functions.h"
#include "compat/menu/cmenu.h"
#include "compat/res/resources.h"
#include "compat/wnd/message_map.h"
#include "compat/wnd/win_app.h"
#include "frame_strings.h"

// Runs a main frame whose child frames live inside a client window: the main frame is the parent
// of the client, and the client the parent of the children. The main frame holds the state in
// m_hWndMDIClient and m_hWndActiveChild, and messages to the client are turned into calls on it.
// Changes of the active child go through CMDIFrameWnd::MDIActivate, which tells both children,
// swaps the menu and refreshes the title. Children can be created only once the client exists.
// CMiniFrameWnd stands apart as a small frame without the menu and resource steps.
IMPLEMENT_DYNCREATE(CMDIFrameWnd, CFrameWnd)
IMPLEMENT_DYNCREATE(CMDIChildWnd, CFrameWnd)
IMPLEMENT_DYNCREATE(CMiniFrameWnd, CFrameWnd)

namespace {

constexpr char kMdiClientClass[] = "MDICLIENT";

// Gives null when the parent has no registered object or is another kind of window; the window
// procedure then falls back to default handling.
CMDIFrameWnd* FrameOfClient(HWND client) {
  CWnd* parent = CWnd::FromHandlePermanent(::GetParent(client));
  return parent != nullptr && parent->IsKindOf(RUNTIME_CLASS(CMDIFrameWnd)) ? static_cast<CMDIFrameWnd*>(parent)
                                                                              : nullptr;
}

// The MDI client passes the MDI messages to its frame, which keeps the state.
LRESULT CALLBACK MdiClientProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
  CMDIFrameWnd* frame = FrameOfClient(hWnd);
  if (frame != nullptr) {
    switch (message) {
      case WM_MDIGETACTIVE: {
        BOOL maximized = FALSE;
        CMDIChildWnd* active = frame->MDIGetActive(&maximized);
        // The caller may pass a pointer to a BOOL in lParam to learn the maximized state as well;
        // zero means it does not want it.
        if (lParam != 0) *reinterpret_cast<BOOL*>(lParam) = maximized;
        return reinterpret_cast<LRESULT>(active != nullptr ? active->m_hWnd : nullptr);
      }
      case WM_MDIACTIVATE:
        frame->MDIActivate(CWnd::FromHandle(reinterpret_cast<HWND>(wParam)));
        return 0;
      case WM_MDINEXT:
        // A nonzero lParam asks for the previous child, zero for the next.
        if (lParam != 0) {
          frame->MDIPrev();
        } else {
          frame->MDINext();
        }
        return 0;
      case WM_MDIMAXIMIZE:
        frame->MDIMaximize(CWnd::FromHandle(reinterpret_cast<HWND>(wParam)));
        return 0;
      case WM_MDIRESTORE:
        frame->MDIRestore(CWnd::FromHandle(reinterpret_cast<HWND>(wParam)));
        return 0;
      case WM_MDICASCADE:
        frame->MDICascade();
        return TRUE;
      case WM_MDITILE:
        frame->MDITile();
        return TRUE;
      case WM_MDIICONARRANGE:
        frame->MDIIconArrange();
        return 0;
      case WM_MDIDESTROY:
        ::DestroyWindow(reinterpret_cast<HWND>(wParam));
        return 0;
      default:
        break;
    }
  }
  return ::DefWindowProc(hWnd, message, wParam, lParam);
}

// The class is registered once per process, however many main frames are created.
void RegisterMdiClientClass() {
  static std::once_flag once;
  std::call_once(once, [] {
  WNDCLASS info{};
  info.style = CS_DBLCLKS;
  info.lpfnWndProc = MdiClientProc;
  // Windows takes a system colour index plus one in place of a brush handle.
  info.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<std::uintptr_t>(COLOR_APPWORKSPACE + 1));
  info.hCursor = ::LoadCursor(nullptr, IDC_ARROW);
  info.lpszClassName = kMdiClientClass;
  ::RegisterClass(&info);
  });
}

// The child frames of an MDI client, top of the z-order first.
std::vector<CMDIChildWnd*> ChildFrames(HWND client) {
  std::vector<CMDIChildWnd*> children;
  if (client == nullptr) return children;
  for (HWND child = ::GetWindow(client, GW_CHILD); child != nullptr; child = ::GetWindow(child, GW_HWNDNEXT)) {
    // The list is a snapshot, so callers can reorder or activate the windows while they walk it.
    // Direct children of other kinds are left out.
    CWnd* object = CWnd::FromHandlePermanent(child);
    if (object != nullptr && object->IsKindOf(RUNTIME_CLASS(CMDIChildWnd))) {
      children.push_back(static_cast<CMDIChildWnd*>(object));
    }
  }
  return children;
}

}  // namespace

// ---- CMDIFrameWnd ----

BEGIN_MESSAGE_MAP(CMDIFrameWnd, CFrameWnd)
ON_WM_DESTROY()
ON_COMMAND(ID_WINDOW_NEW, OnWindowNew)
ON_UPDATE_COMMAND_UI(ID_WINDOW_NEW, OnUpdateMDIWindowCmd)
ON_UPDATE_COMMAND_UI(ID_WINDOW_ARRANGE, OnUpdateMDIWindowCmd)
ON_UPDATE_COMMAND_UI(ID_WINDOW_CASCADE, OnUpdateMDIWindowCmd)
ON_UPDATE_COMMAND_UI(ID_WINDOW_TILE_HORZ, OnUpdateMDIWindowCmd)
ON_UPDATE_COMMAND_UI(ID_WINDOW_TILE_VERT, OnUpdateMDIWindowCmd)
ON_COMMAND_EX(ID_WINDOW_ARRANGE, OnMDIWindowCmd)
ON_COMMAND_EX(ID_WINDOW_CASCADE, OnMDIWindowCmd)
ON_COMMAND_EX(ID_WINDOW_TILE_HORZ, OnMDIWindowCmd)
ON_COMMAND_EX(ID_WINDOW_TILE_VERT, OnMDIWindowCmd)
END_MESSAGE_MAP()

CMDIFrameWnd::CMDIFrameWnd() = default;

BOOL CMDIFrameWnd::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd, CCreateContext* pContext) {
  return CFrameWnd::LoadFrame(nIDResource, dwDefaultStyle, pParentWnd, pContext);
}

// Searches the menu bar from right to left and returns the first popup that directly holds a
// window command; deeper submenus are not searched. Null means there is none.
HMENU CMDIFrameWnd::GetWindowMenuPopup(HMENU hMenuBar) {
  if (hMenuBar == nullptr) return nullptr;
  int count = ::GetMenuItemCount(hMenuBar);
  for (int i = count - 1; i >= 0; --i) {
    HMENU popup = ::GetSubMenu(hMenuBar, i);
    if (popup == nullptr) continue;
    int items = ::GetMenuItemCount(popup);
    for (int k = 0; k < items; ++k) {
      UINT id = ::GetMenuItemID(popup, k);
      if (id == ID_WINDOW_NEW || (id >= ID_WINDOW_ARRANGE && id <= ID_WINDOW_TILE_VERT)) return popup;
    }
  }
  return nullptr;
}

BOOL CMDIFrameWnd::OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* /*pContext*/) {
  HMENU popup = GetWindowMenuPopup(m_hMenuDefault);
  return CreateClient(lpcs, popup != nullptr ? CMenu::FromHandle(popup) : nullptr);
}

// The client takes the id AFX_IDW_PANE_FIRST, which makes CFrameWnd's layout give it the space
// left by the bars. It can start with zero size because OnCreate lays out right afterwards.
BOOL CMDIFrameWnd::CreateClient(LPCREATESTRUCT /*lpCreateStruct*/, CMenu* /*pWindowMenu*/) {
  RegisterMdiClientClass();
  HWND client = ::CreateWindowEx(WS_EX_CLIENTEDGE, kMdiClientClass, nullptr,
                                 WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, 0, 0, 0, 0, m_hWnd,
                                 reinterpret_cast<HMENU>(static_cast<UINT_PTR>(AFX_IDW_PANE_FIRST)),
                                 AfxGetInstanceHandle(), nullptr);
  if (client == nullptr) return FALSE;
  m_hWndMDIClient = client;
  // The client shows the sunken edge; the frame keeps none of its own.
  ModifyStyleEx(WS_EX_CLIENTEDGE, 0, SWP_FRAMECHANGED);
  return TRUE;
}

// Checks the stored handle before use, so a stale one gives null instead of a bad pointer. The
// maximized state is FALSE when no child is active.
CMDIChildWnd* CMDIFrameWnd::MDIGetActive(BOOL* pbMaximized) const {
  CMDIChildWnd* active = nullptr;
  if (m_hWndActiveChild != nullptr && ::IsWindow(m_hWndActiveChild)) {
    CWnd* object = CWnd::FromHandlePermanent(m_hWndActiveChild);
    if (object != nullptr && object->IsKindOf(RUNTIME_CLASS(CMDIChildWnd))) {
      active = static_cast<CMDIChildWnd*>(object);
    }
  }
  if (pbMaximized != nullptr) *pbMaximized = active != nullptr && active->IsZoomed();
  return active;
}

// Makes pWndActivate the active child, or leaves none active when it is null. Asking for the child
// that is already active does nothing, so repeated calls from clicks and ActivateFrame send no
// extra messages.
void CMDIFrameWnd::MDIActivate(CWnd* pWndActivate) {
  HWND next = pWndActivate != nullptr ? pWndActivate->m_hWnd : nullptr;
  CMDIChildWnd* current = MDIGetActive();
  HWND previous = current != nullptr ? current->m_hWnd : nullptr;
  if (next == previous) return;
  // Stored before the messages go out, so handlers that call MDIGetActive already see the new
  // child.
  m_hWndActiveChild = next;
  if (previous != nullptr) ::SendMessage(previous, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(previous),
                                         reinterpret_cast<LPARAM>(next));
  if (next != nullptr) {
    ::SetWindowPos(next, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    ::SendMessage(next, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(previous), reinterpret_cast<LPARAM>(next));
  }
  // A child of a template with a menu shows that menu while it is active.
  CMDIChildWnd* active = MDIGetActive();
  // A child with m_hMenuShared brings its own menu; otherwise the frame's menu returns. The child
  // is read again above because a message handler may have changed it.
  HMENU wanted = active != nullptr && active->m_hMenuShared != nullptr ? active->m_hMenuShared : m_hMenuDefault;
  if (wanted != nullptr && ::GetMenu(m_hWnd) != wanted) {
    ::SetMenu(m_hWnd, wanted);
    ::DrawMenuBar(m_hWnd);
  }
  OnUpdateFrameTitle(TRUE);
}

// Called from the child's OnDestroy while its window is still in the client's list, hence the
// comparison below. Losing a child that was not active changes nothing.
void CMDIFrameWnd::OnChildDestroyed(CMDIChildWnd* pChild) {
  if (pChild == nullptr || pChild->m_hWnd != m_hWndActiveChild) return;
  // Cleared first so that MDIActivate finds no previous child and sends no deactivation to the
  // window being destroyed.
  m_hWndActiveChild = nullptr;
  for (CMDIChildWnd* child : ChildFrames(m_hWndMDIClient)) {
    if (child != pChild) {
      // The list runs from the top of the z-order, so the child directly beneath the lost one
      // takes over.
      MDIActivate(child);
      return;
    }
  }
  // No child is left, so the menu of the last one gives way to the frame's own.
  if (m_hMenuDefault != nullptr && ::GetMenu(m_hWnd) != m_hMenuDefault) {
    ::SetMenu(m_hWnd, m_hMenuDefault);
    ::DrawMenuBar(m_hWnd);
  }
  OnUpdateFrameTitle(TRUE);
}

// The list is taken before the active child is moved, so its index still refers to the old order.
// With A, B, C and A active, A goes to the bottom and B is raised, giving B, C, A.
void CMDIFrameWnd::MDINext() {
  std::vector<CMDIChildWnd*> children = ChildFrames(m_hWndMDIClient);
  if (children.size() < 2) return;
  CMDIChildWnd* active = MDIGetActive();
  // The active one goes to the bottom; the next in line comes up.
  if (active != nullptr) ::SetWindowPos(active->m_hWnd, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  auto it = std::find(children.begin(), children.end(), active);
  size_t index = it == children.end() ? 0 : static_cast<size_t>(it - children.begin());
  MDIActivate(children[(index + 1) % children.size()]);
}

void CMDIFrameWnd::MDIPrev() {
  std::vector<CMDIChildWnd*> children = ChildFrames(m_hWndMDIClient);
  if (children.size() < 2) return;
  // The bottom child is raised, which undoes MDINext: from B, C, A it activates A and gives A, B,
  // C.
  MDIActivate(children.back());
}

void CMDIFrameWnd::MDIMaximize(CWnd* pWnd) {
  if (pWnd == nullptr || m_hWndMDIClient == nullptr) return;
  RECT area{};
  ::GetClientRect(m_hWndMDIClient, &area);
  ::SetWindowPos(pWnd->m_hWnd, nullptr, area.left, area.top, area.right - area.left, area.bottom - area.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

void CMDIFrameWnd::MDIRestore(CWnd* pWnd) {
  if (pWnd != nullptr) pWnd->ShowWindow(SW_RESTORE);
}

void CMDIFrameWnd::MDICascade() {
  std::vector<CMDIChildWnd*> children = ChildFrames(m_hWndMDIClient);
  RECT area{};
  ::GetClientRect(m_hWndMDIClient, &area);
  // Each child gets three quarters of the client: 600 by 450 in an area of 800 by 600.
  int width = (area.right - area.left) * 3 / 4;
  int height = (area.bottom - area.top) * 3 / 4;
  int step = 0;
  // Bottom of the z-order first, so the active child ends on top at the last place.
  for (auto it = children.rbegin(); it != children.rend(); ++it, ++step) {
    // The offset runs from 0 to 182 in steps of 26 and starts again with the ninth child, so a
    // long cascade does not wander off the client.
    int offset = 26 * (step % 8);
    ::SetWindowPos((*it)->m_hWnd, nullptr, offset, offset, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

// Uses the smallest column count whose square holds all children. Five children give 3 columns and
// (5 + 2) / 3 = 2 rows, so index 4 lands in column 1, row 1 and the last cell stays empty. In 800
// by 600 each is 266 by 300.
void CMDIFrameWnd::MDITile() {
  std::vector<CMDIChildWnd*> children = ChildFrames(m_hWndMDIClient);
  if (children.empty()) return;
  RECT area{};
  ::GetClientRect(m_hWndMDIClient, &area);
  int n = static_cast<int>(children.size());
  int columns = 1;
  while (columns * columns < n) ++columns;
  int rows = (n + columns - 1) / columns;
  int width = (area.right - area.left) / columns;
  int height = (area.bottom - area.top) / rows;
  for (int i = 0; i < n; ++i) {
    ::SetWindowPos(children[static_cast<size_t>(i)]->m_hWnd, nullptr, (i % columns) * width, (i / columns) * height,
                   width, height, SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

void CMDIFrameWnd::MDIIconArrange() {}

// Lets code in CFrameWnd, such as OnActivate, reach the active child's view without knowing about
// MDI.
CFrameWnd* CMDIFrameWnd::GetActiveFrame() {
  CMDIChildWnd* active = MDIGetActive();
  return active != nullptr ? static_cast<CFrameWnd*>(active) : this;
}

// The main frame falls back on its own view's document only when no child is active.
CDocument* CMDIFrameWnd::GetActiveDocument() {
  CMDIChildWnd* active = MDIGetActive();
  if (active != nullptr) return active->GetActiveDocument();
  return CFrameWnd::GetActiveDocument();
}

void CMDIFrameWnd::OnUpdateFrameTitle(BOOL bAddToTitle) {
  if ((m_dwFrameStyle & FWS_ADDTOTITLE) == 0) return;
  CDocument* document = GetActiveDocument();
  UpdateFrameTitleForDocument(bAddToTitle && document != nullptr ? static_cast<LPCSTR>(document->GetTitle())
                                                                 : nullptr);
}

BOOL CMDIFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  // The active child frame (its view and document) comes before the main frame.
  CMDIChildWnd* active = MDIGetActive();
  // A command handled by the child goes no further; the rest reach the main frame and then the
  // program through CFrameWnd.
  if (active != nullptr && active->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
  return CFrameWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

BOOL CMDIFrameWnd::PreTranslateMessage(MSG* pMsg) {
  // Keys can arrive while the focus is outside the child, in a bar for instance; the child's
  // accelerators are then tried before the main frame's.
  if (pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST) {
    CMDIChildWnd* active = MDIGetActive();
    // Keys already on their way through the child were offered to it by the walk up the tree.
    if (active != nullptr && pMsg->hwnd != active->m_hWnd && !::IsChild(active->m_hWnd, pMsg->hwnd) &&
        active->PreTranslateMessage(pMsg)) {
      return TRUE;
    }
  }
  return CFrameWnd::PreTranslateMessage(pMsg);
}

// Opens a second frame on the active child's document through its template, and does nothing
// without a child, document or template. InitialUpdateFrame must follow to give the new views
// their first update and show the frame.
void CMDIFrameWnd::OnWindowNew() {
  CMDIChildWnd* active = MDIGetActive();
  CDocument* document = active != nullptr ? active->GetActiveDocument() : nullptr;
  CDocTemplate* docTemplate = document != nullptr ? document->GetDocTemplate() : nullptr;
  if (docTemplate == nullptr) return;
  CFrameWnd* frame = docTemplate->CreateNewFrame(document, active);
  if (frame == nullptr) {
    AfxMessageBox(AFX_IDP_FAILED_TO_CREATE_DOC);
    return;
  }
  docTemplate->InitialUpdateFrame(frame, document);
}

// The window commands need a child to act on, so their menu items are disabled while none is
// active.
void CMDIFrameWnd::OnUpdateMDIWindowCmd(CCmdUI* pCmdUI) { pCmdUI->Enable(MDIGetActive() != nullptr); }

BOOL CMDIFrameWnd::OnMDIWindowCmd(UINT nID) {
  switch (nID) {
    case ID_WINDOW_ARRANGE: MDIIconArrange(); return TRUE;
    case ID_WINDOW_CASCADE: MDICascade(); return TRUE;
    // Both tile commands produce the same grid.
    case ID_WINDOW_TILE_HORZ:
    case ID_WINDOW_TILE_VERT: MDITile(); return TRUE;
    // FALSE reports the command as not handled, so the route continues.
    default: return FALSE;
  }
}

void CMDIFrameWnd::OnDestroy() {
  // Cleared before the children are destroyed: OnChildDestroyed then finds no match and does not
  // activate one sibling after another during the teardown.
  m_hWndActiveChild = nullptr;
  CFrameWnd::OnDestroy();
  m_hWndMDIClient = nullptr;
}

// ---- CMDIChildWnd ----

BEGIN_MESSAGE_MAP(CMDIChildWnd, CFrameWnd)
ON_WM_MOUSEACTIVATE()
ON_WM_DESTROY()
ON_MESSAGE(WM_MDIACTIVATE, OnMDIActivateMessage)
END_MESSAGE_MAP()

CMDIChildWnd::CMDIChildWnd() = default;

// Two steps up, since the direct parent is the client and not the frame. It needs a live window,
// so it is of no use before creation.
CMDIFrameWnd* CMDIChildWnd::GetMDIFrame() const {
  HWND client = ::GetParent(m_hWnd);
  return client != nullptr ? FrameOfClient(client) : nullptr;
}

BOOL CMDIChildWnd::PreCreateWindow(CREATESTRUCT& cs) {
  if (!CFrameWnd::PreCreateWindow(cs)) return FALSE;
  cs.style |= WS_CHILD;
  return TRUE;
}

// Without a parent the program's main window is used if it is an MDI frame. The window is made
// inside the client, and creation fails when there is no client yet.
BOOL CMDIChildWnd::Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                          CMDIFrameWnd* pParentWnd, CCreateContext* pContext) {
  if (pParentWnd == nullptr) {
    CWnd* main = AfxGetMainWnd();
    if (main != nullptr && main->IsKindOf(RUNTIME_CLASS(CMDIFrameWnd))) pParentWnd = static_cast<CMDIFrameWnd*>(main);
  }
  if (pParentWnd == nullptr || pParentWnd->m_hWndMDIClient == nullptr) return FALSE;
  HWND client = pParentWnd->m_hWndMDIClient;
  m_dwFrameStyle |= dwStyle & (FWS_ADDTOTITLE | FWS_PREFIXTITLE | FWS_SNAPTOBARS);
  dwStyle &= ~static_cast<DWORD>(FWS_ADDTOTITLE | FWS_PREFIXTITLE | FWS_SNAPTOBARS);
  int x = rect.left;
  int y = rect.top;
  int cx = rect.right - (rect.left == CW_USEDEFAULT ? 0 : rect.left);
  int cy = rect.bottom - (rect.left == CW_USEDEFAULT ? 0 : rect.top);
  // Counted before the new child exists, so the first child gets offset 0 and the third, with a
  // count of 2, gets 52.
  size_t count = ChildFrames(client).size();
  if (rect.left == CW_USEDEFAULT) {
    // Children without a place are cascaded over three quarters of the client.
    RECT area{};
    ::GetClientRect(client, &area);
    x = y = 26 * static_cast<int>(count % 8);
    cx = (area.right - area.left) * 3 / 4;
    cy = (area.bottom - area.top) * 3 / 4;
  }
  UINT id = AFX_IDM_FIRST_MDICHILD + static_cast<UINT>(count);
  if (!CreateEx(0, lpszClassName, lpszWindowName, dwStyle | WS_CHILD, x, y, cx, cy, client,
                reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), pContext)) {
    return FALSE;
  }
  // A new child becomes active at once, and the one before it is told.
  pParentWnd->MDIActivate(this);
  return TRUE;
}

BOOL CMDIChildWnd::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd, CCreateContext* pContext) {
  m_nIDHelp = nIDResource;
  // Set before Create, which receives the title as the window name.
  m_strTitle = compat::frame::SubString(compat::frame::LoadText(nIDResource), 0);
  CMDIFrameWnd* parent = nullptr;
  if (pParentWnd != nullptr && pParentWnd->IsKindOf(RUNTIME_CLASS(CMDIFrameWnd))) {
    parent = static_cast<CMDIFrameWnd*>(pParentWnd);
  }
  if (pContext != nullptr && pContext->m_pNewDocTemplate != nullptr) {
    // The template's menu and accelerators serve its child frames.
    m_hMenuShared = pContext->m_pNewDocTemplate->m_hMenuShared;
    // The template keeps ownership: m_ownsAccelTable is not set here. Both handles must be in
    // place before Create, because it ends in MDIActivate, which reads m_hMenuShared.
    m_hAccelTable = pContext->m_pNewDocTemplate->m_hAccelTable;
  }
  if (!Create(nullptr, m_strTitle, dwDefaultStyle, rectDefault, parent, pContext)) return FALSE;
  if (compat::res::FindIcon(compat::res::ResName(nIDResource)) != nullptr) {
    HICON icon = ::LoadIcon(AfxGetInstanceHandle(), MAKEINTRESOURCE(nIDResource));
    if (icon != nullptr) SetIcon(icon, TRUE);
  }
  if (pContext == nullptr) SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, TRUE, TRUE);
  return TRUE;
}

BOOL CMDIChildWnd::DestroyWindow() { return CFrameWnd::DestroyWindow(); }

void CMDIChildWnd::OnDestroy() {
  CMDIFrameWnd* frame = GetMDIFrame();
  // The main frame must be told first, while the window still has its parent and handle, so that
  // it can pick the next active child.
  if (frame != nullptr) frame->OnChildDestroyed(this);
  CFrameWnd::OnDestroy();
}

void CMDIChildWnd::ActivateFrame(int nCmdShow) {
  // A hidden child is shown, and a visible one keeps its state; either way it then becomes the
  // active child.
  if (nCmdShow == -1) nCmdShow = IsWindowVisible() ? -1 : SW_SHOW;
  if (nCmdShow != -1) ShowWindow(nCmdShow);
  MDIActivate();
}

void CMDIChildWnd::MDIActivate() {
  CMDIFrameWnd* frame = GetMDIFrame();
  if (frame != nullptr) frame->MDIActivate(this);
}

void CMDIChildWnd::MDIDestroy() { DestroyWindow(); }

void CMDIChildWnd::MDIMaximize() {
  CMDIFrameWnd* frame = GetMDIFrame();
  if (frame != nullptr) frame->MDIMaximize(this);
}

void CMDIChildWnd::MDIRestore() {
  CMDIFrameWnd* frame = GetMDIFrame();
  if (frame != nullptr) frame->MDIRestore(this);
}

int CMDIChildWnd::OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message) {
  int result = CFrameWnd::OnMouseActivate(pDesktopWnd, nHitTest, message);
  // A window that declined activation must not bring its frame forward, so the active child stays
  // as it is.
  if (result == MA_NOACTIVATE || result == MA_NOACTIVATEANDEAT) return result;
  MDIActivate();
  return result;
}

// Both children receive the handle of the new one in lParam. On a change from A to B, A finds a
// handle that is not its own and deactivates its view, while B finds its own and activates.
LRESULT CMDIChildWnd::OnMDIActivateMessage(WPARAM /*wParam*/, LPARAM lParam) {
  BOOL activate = reinterpret_cast<HWND>(lParam) == m_hWnd;
  CView* view = GetActiveView();
  if (view != nullptr) view->OnActivateView(activate, view, view);
  return 0;
}

// The child's caption shows the document title alone; the main frame then rebuilds its own, since
// it may include the same document.
void CMDIChildWnd::OnUpdateFrameTitle(BOOL bAddToTitle) {
  CDocument* document = GetActiveDocument();
  if ((m_dwFrameStyle & FWS_ADDTOTITLE) != 0 && bAddToTitle && document != nullptr) {
    CString now;
    GetWindowText(now);
    if (now != document->GetTitle()) SetWindowText(document->GetTitle());
  }
  CMDIFrameWnd* frame = GetMDIFrame();
  if (frame != nullptr) frame->OnUpdateFrameTitle(bAddToTitle);
}

BOOL CMDIChildWnd::PreTranslateMessage(MSG* pMsg) {
  // The child's table is tried before the general handling. A null table, or a key for which
  // IsFocusedEditKey is true, goes straight on to CWnd.
  if (pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST && m_hAccelTable != nullptr &&
      !compat::frame::IsFocusedEditKey(*pMsg) && ::TranslateAccelerator(m_hWnd, m_hAccelTable, pMsg)) {
    return TRUE;
  }
  return CWnd::PreTranslateMessage(pMsg);
}

// ---- CMiniFrameWnd ----

BEGIN_MESSAGE_MAP(CMiniFrameWnd, CFrameWnd)
END_MESSAGE_MAP()

CMiniFrameWnd::CMiniFrameWnd() = default;

// Does not call CFrameWnd's version, which would add the sunken edge removed here.
BOOL CMiniFrameWnd::PreCreateWindow(CREATESTRUCT& cs) {
  if (cs.lpszClass == nullptr) cs.lpszClass = AFX_WNDFRAMEORVIEW_CLASS;
  cs.dwExStyle |= WS_EX_TOOLWINDOW;
  cs.dwExStyle &= ~static_cast<DWORD>(WS_EX_CLIENTEDGE);
  return TRUE;
}

BOOL CMiniFrameWnd::Create(LPCSTR lpClassName, LPCSTR lpWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                           UINT nID) {
  return CreateEx(0, lpClassName, lpWindowName, dwStyle, rect, pParentWnd, nID);
}

// Goes straight to CWnd with a null context, so OnCreate makes no view. Width and height come from
// plain subtraction, so the rectangle must hold real coordinates.
BOOL CMiniFrameWnd::CreateEx(DWORD dwExStyle, LPCSTR lpClassName, LPCSTR lpWindowName, DWORD dwStyle, const RECT& rect,
                             CWnd* pParentWnd, UINT nID) {
  m_strTitle = lpWindowName ? lpWindowName : "";
  HWND parent = pParentWnd != nullptr ? pParentWnd->GetSafeHwnd() : nullptr;
  // Window creation uses one argument for a child's id or a top-level window's menu, so nID counts
  // only with WS_CHILD and is otherwise dropped.
  HMENU menuOrId = (dwStyle & WS_CHILD) ? reinterpret_cast<HMENU>(static_cast<UINT_PTR>(nID)) : nullptr;
  return CWnd::CreateEx(dwExStyle, lpClassName, lpWindowName, dwStyle, rect.left, rect.top, rect.right - rect.left,
                        rect.bottom - rect.top, parent, menuOrId, nullptr);
}
