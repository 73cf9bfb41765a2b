// CWnd: attaching objects to windows, creation and destruction, and the message route.
#include "compat/wnd/wnd.h"

#include <vector>

#include "compat/gdi/cdc.h"

#include "compat/wnd/message_map.h"
#include "compat/wnd/win_app.h"
#include "window_manager.h"

using namespace compat::wnd;

// Binds CWnd objects to window handles and carries window messages to them. CreateEx parks the
// object in t_creating for AttachCreatingObject, while SubclassWindow takes over an existing
// window; both put AfxWndProc in the window record and keep the earlier procedure in m_pfnSuper. A
// message then runs through AfxWndProc, AfxCallWndProc, WindowProc and OnWndMsg, and falls back to
// m_pfnSuper if unhandled. Commands and notifications are offered to the sending control before
// the parent's own map. Window records are guarded by Mutex(), a non-recursive std::mutex, so it
// must be released before calling anything that locks it again.
IMPLEMENT_DYNCREATE(CWnd, CCmdTarget)

namespace {

// The CWnd whose CreateEx is running on this thread, until its window exists.
thread_local CWnd* t_creating = nullptr;

// The message each nested window procedure call of this thread is handling (for Default()).
thread_local std::vector<MSG> t_currentMessages;

// Lets callers pass an optional parent straight through: a null object gives a null handle.
HWND SafeHandle(const CWnd* window) { return window != nullptr ? window->m_hWnd : nullptr; }

}  // namespace

namespace compat::wnd {

// Binds the object parked by CreateEx to its new window. Without a parked object it does nothing,
// so windows created by other means keep their own procedure.
void AttachCreatingObject(HWND handle) {
  CWnd* object = t_creating;
  if (object == nullptr) return;
  // Cleared before any further call, so that a window created from inside PreSubclassWindow cannot
  // claim the same object.
  t_creating = nullptr;
  {
    std::lock_guard<std::mutex> lock(Mutex());
    Window* window = FindLocked(handle);
    if (window == nullptr) return;
    window->object = object;
    // The class procedure must be saved before it is replaced, because DefWindowProc forwards
    // unhandled messages to it.
    object->m_pfnSuper = window->proc;
    window->proc = AfxWndProc;
  }
  // The handle is set before PreSubclassWindow so that an override can use the window, and the
  // lock is already released because such an override may look up windows.
  object->m_hWnd = handle;
  object->PreSubclassWindow();
}

// Cuts the objects loose from a window. The permanent object only forgets its handle and still
// belongs to its creator, while the temporary one was allocated by FromHandle and is deleted here.
// Its handle is cleared first so that the destructor returns at once without taking Mutex().
void DetachObjects(CWnd* permanent, CWnd* temporary) {
  if (permanent != nullptr) permanent->m_hWnd = nullptr;
  if (temporary != nullptr) {
    temporary->m_hWnd = nullptr;
    delete temporary;
  }
}

}  // namespace compat::wnd

// These four hold the special insert-after values of SetWindowPos, not real windows. They exist so
// that the values can be passed where a CWnd pointer is expected.
const CWnd CWnd::wndTop(HWND_TOP);
const CWnd CWnd::wndBottom(HWND_BOTTOM);
const CWnd CWnd::wndTopMost(HWND_TOPMOST);
const CWnd CWnd::wndNoTopMost(HWND_NOTOPMOST);

CWnd::CWnd() = default;

// Stores the handle only. The window record does not learn of this object, so messages do not
// reach it and its destructor does not destroy the window.
CWnd::CWnd(HWND hWnd) : m_hWnd(hWnd) {}

// Destroys the window only if its record names this very object and it belongs to the current
// thread's queue. A window of another thread is merely detached, and a plain wrapper leaves the
// window alone.
CWnd::~CWnd() {
  if (m_hWnd == nullptr) return;
  HWND handle = m_hWnd;
  bool ownsWindow = false;
  bool sameThread = false;
  {
    // The answers are copied out and the lock dropped, since Detach() takes the same mutex.
    std::lock_guard<std::mutex> lock(Mutex());
    Window* window = FindLocked(handle);
    ownsWindow = window != nullptr && window->object == this;
    sameThread = window != nullptr && window->queue == CurrentQueueLocked();
  }
  if (ownsWindow && sameThread) {
    // An object deleted with its window still alive takes the window with it; its messages
    // go to the default procedure from the moment the object is gone.
    Detach();
    ::DestroyWindow(handle);
  } else if (ownsWindow) {
    Detach();
  }
}

HWND CWnd::GetSafeHwnd() const { return SafeHandle(this); }

// Returns only an object bound by creation, Attach or subclassing, and never makes a wrapper. Null
// therefore means either an unknown window or one without an object of its own.
CWnd* CWnd::FromHandlePermanent(HWND hWnd) {
  std::lock_guard<std::mutex> lock(Mutex());
  Window* window = FindLocked(hWnd);
  return window ? window->object : nullptr;
}

// Prefers the permanent object, then the window's single temporary wrapper, made on first use. The
// temporary is owned by the window record, so callers must not delete it or keep it beyond the
// window's life.
CWnd* CWnd::FromHandle(HWND hWnd) {
  if (hWnd == nullptr) return nullptr;
  std::lock_guard<std::mutex> lock(Mutex());
  Window* window = FindLocked(hWnd);
  if (window == nullptr) {
    // Not a window (the desktop or a stale handle): a wrapper that lives as long as the process.
    static std::mutex wrappersMutex;
    static auto* wrappers = new std::vector<std::unique_ptr<CWnd>>;
    std::lock_guard<std::mutex> wrappersLock(wrappersMutex);
    for (auto& wrapper : *wrappers) {
      if (wrapper->m_hWnd == hWnd) return wrapper.get();
    }
    // Only the desktop gets a lasting wrapper; another handle without a window record yields null.
    if (hWnd != ::GetDesktopWindow()) return nullptr;
    wrappers->push_back(std::make_unique<CWnd>(hWnd));
    return wrappers->back().get();
  }
  if (window->object != nullptr) return window->object;
  if (window->temporary == nullptr) window->temporary = new CWnd(hWnd);
  return window->temporary;
}

// Links object and window without touching the window procedure, so messages still bypass the
// object; SubclassWindow adds that step. Fails for a null or unknown handle and for a window that
// already has an object.
BOOL CWnd::Attach(HWND hWndNew) {
  if (hWndNew == nullptr) return FALSE;
  std::lock_guard<std::mutex> lock(Mutex());
  Window* window = FindLocked(hWndNew);
  if (window == nullptr || window->object != nullptr) return FALSE;
  window->object = this;
  m_hWnd = hWndNew;
  return TRUE;
}

// Undoes Attach or subclassing and returns the handle, leaving the window alive.
HWND CWnd::Detach() {
  HWND handle = m_hWnd;
  if (handle == nullptr) return nullptr;
  {
    std::lock_guard<std::mutex> lock(Mutex());
    if (Window* window = FindLocked(handle); window && window->object == this) {
      window->object = nullptr;
      // The procedure is restored only while AfxWndProc is still on top. If other code has put its
      // own procedure over it, that one stays, and AfxWndProc passes later messages to
      // ::DefWindowProc because it finds no object.
      if (window->proc == AfxWndProc) window->proc = m_pfnSuper ? m_pfnSuper : ::DefWindowProc;
    }
  }
  m_hWnd = nullptr;
  return handle;
}

BOOL CWnd::SubclassWindow(HWND hWnd) {
  // Attach comes first so that AfxWndProc finds the object from its first message on. It also
  // refuses a window that already has one, which keeps AfxWndProc from being saved as its own
  // predecessor.
  if (!Attach(hWnd)) return FALSE;
  {
    std::lock_guard<std::mutex> lock(Mutex());
    Window* window = FindLocked(hWnd);
    m_pfnSuper = window->proc;
    window->proc = AfxWndProc;
  }
  PreSubclassWindow();
  return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT nID, CWnd* pParent) {
  if (pParent == nullptr) return FALSE;
  HWND control = ::GetDlgItem(pParent->m_hWnd, static_cast<int>(nID));
  return control != nullptr && SubclassWindow(control);
}

HWND CWnd::UnsubclassWindow() { return Detach(); }

// Runs before the window exists. An override may edit the structure, whose fields CreateEx then
// uses, or return FALSE to cancel the creation.
BOOL CWnd::PreCreateWindow(CREATESTRUCT& cs) {
  if (cs.lpszClass == nullptr) cs.lpszClass = AFX_WND_CLASS;
  return TRUE;
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, int x, int y,
                    int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu, LPVOID lpParam) {
  CREATESTRUCT cs{};
  cs.dwExStyle = dwExStyle;
  cs.lpszClass = lpszClassName;
  cs.lpszName = lpszWindowName;
  cs.style = static_cast<LONG>(dwStyle);
  cs.x = x;
  cs.y = y;
  cs.cx = nWidth;
  cs.cy = nHeight;
  cs.hwndParent = hWndParent;
  cs.hMenu = nIDorHMenu;
  cs.hInstance = AfxGetInstanceHandle();
  cs.lpCreateParams = lpParam;
  if (!PreCreateWindow(cs)) {
    // No window will come to send WM_NCDESTROY, so the final notification is given here. An
    // override may delete the object, hence the immediate return.
    PostNcDestroy();
    return FALSE;
  }
  // Parked only after PreCreateWindow, so a window made inside an override of it does not take
  // this object.
  t_creating = this;
  HWND handle = ::CreateWindowEx(cs.dwExStyle, cs.lpszClass, cs.lpszName, static_cast<DWORD>(cs.style), cs.x, cs.y,
                                 cs.cx, cs.cy, cs.hwndParent, cs.hMenu, cs.hInstance, cs.lpCreateParams);
  if (t_creating == this) t_creating = nullptr;  // the class was unknown: nothing was attached
  // Members are not read after the creation call, because a creation that fails midway may already
  // have destroyed the window and, through PostNcDestroy, the object.
  return handle != nullptr ? TRUE : FALSE;
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                    CWnd* pParentWnd, UINT nID, LPVOID lpParam) {
  // Turns corners into position and size: a rectangle of 10, 20, 110, 70 becomes x 10, y 20, width
  // 100, height 50. The control id travels in the menu argument, as Win32 does for child windows.
  return CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, rect.left, rect.top, rect.right - rect.left,
                  rect.bottom - rect.top, SafeHandle(pParentWnd),
                  reinterpret_cast<HMENU>(static_cast<UINT_PTR>(nID)), lpParam);
}

BOOL CWnd::Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                  UINT nID, CCreateContext* pContext) {
  // WS_CHILD is added whatever the caller passes, and the context arrives as the creation
  // parameter.
  return CreateEx(0, lpszClassName, lpszWindowName, dwStyle | WS_CHILD, rect, pParentWnd, nID, pContext);
}

BOOL CWnd::DestroyWindow() {
  if (m_hWnd == nullptr) return FALSE;
  // The object may be gone when this returns, if its PostNcDestroy deletes it.
  return ::DestroyWindow(m_hWnd);
}

// ---- The route of a message ----

LRESULT CALLBACK AfxWndProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam) {
  CWnd* object = CWnd::FromHandlePermanent(hWnd);
  if (object == nullptr) return ::DefWindowProc(hWnd, nMsg, wParam, lParam);
  return AfxCallWndProc(object, hWnd, nMsg, wParam, lParam);
}

// Keeps the message on this thread's stack while the object handles it. A handler that sends
// another message gets its own entry back afterwards, so Default() still refers to the outer
// message.
LRESULT AfxCallWndProc(CWnd* pWnd, HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam) {
  MSG current{};
  current.hwnd = hWnd;
  current.message = nMsg;
  current.wParam = wParam;
  current.lParam = lParam;
  t_currentMessages.push_back(current);
  LRESULT result = pWnd->WindowProc(nMsg, wParam, lParam);
  t_currentMessages.pop_back();
  // The object may have deleted itself by now, so only its address is compared. After the base
  // OnNcDestroy the window has no object, and PostNcDestroy is not run twice.
  if (nMsg == WM_NCDESTROY && CWnd::FromHandlePermanent(hWnd) == pWnd) {
    // The class handled WM_NCDESTROY without the base: the object still lets go of the window.
    pWnd->Detach();
    pWnd->PostNcDestroy();
  }
  return result;
}

// The pointer is good only until this thread dispatches another message, because the vector may
// then move its entries. Outside a message it points to a zeroed one.
const MSG* CWnd::GetCurrentMessage() {
  static thread_local MSG empty{};
  return t_currentMessages.empty() ? &empty : &t_currentMessages.back();
}

// Replays the message with its original parameters, so arguments changed by a handler do not reach
// the default procedure.
LRESULT CWnd::Default() {
  const MSG* current = GetCurrentMessage();
  return DefWindowProc(current->message, current->wParam, current->lParam);
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  if (!OnWndMsg(message, wParam, lParam, &result)) result = DefWindowProc(message, wParam, lParam);
  return result;
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // The second test prevents endless recursion, should the saved procedure be AfxWndProc itself.
  if (m_pfnSuper != nullptr && m_pfnSuper != AfxWndProc) {
    return ::CallWindowProc(m_pfnSuper, m_hWnd, message, wParam, lParam);
  }
  return ::DefWindowProc(m_hWnd, message, wParam, lParam);
}

// Returns FALSE when nobody handled the message, and leaves *pResult untouched in that case, so
// WindowProc goes on to the default procedure.
BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  LRESULT result = 0;
  if (message == WM_COMMAND) {
    if (!OnCommand(wParam, lParam)) return FALSE;
    result = 1;
  } else if (message == WM_NOTIFY) {
    auto* header = reinterpret_cast<NMHDR*>(lParam);
    // This check lets OnNotify use the header and its sender without testing them.
    if (header == nullptr || header->hwndFrom == nullptr || !OnNotify(wParam, lParam, &result)) return FALSE;
  } else {
    const AFX_MSGMAP_ENTRY* entry = FindMessageEntry(GetMessageMap(), message);
    if (entry == nullptr) return FALSE;
    compat::MessageCall call;
    call.message = message;
    call.wParam = wParam;
    call.lParam = lParam;
    // A map entry may decline the message, which then counts as unhandled.
    if (!entry->pfn(this, call)) return FALSE;
    result = call.result;
  }
  if (pResult != nullptr) *pResult = result;
  return TRUE;
}

// Splits the id from the notification code: a wParam of 0x030003E9 from a control means id 1001
// and code 0x300.
BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
  UINT id = LOWORD(wParam);
  auto control = reinterpret_cast<HWND>(lParam);
  int code = HIWORD(wParam);
  if (control == nullptr) {
    // A menu item or accelerator: a command that its update handler disabled is not carried out.
    if (id == 0) return FALSE;
    CCmdUI state;
    state.m_nID = id;
    OnCmdMsg(id, static_cast<int>(CN_UPDATE_COMMAND_UI), &state, nullptr);
    // Returning TRUE swallows the disabled command, so it does not travel on to the default
    // procedure.
    if (!state.m_bEnabled) return TRUE;
    // Accelerators carry 1 in the high word, so the code is replaced to let both sources match the
    // same command entries.
    code = CN_COMMAND;
  } else {
    CWnd* child = FromHandlePermanent(control);
    LRESULT ignored = 0;
    // The control sees its own notification first and may end the route here. This comes before
    // the id test, so a control with id 0 can still handle its notifications.
    if (child != nullptr && child->OnChildNotify(WM_COMMAND, wParam, lParam, &ignored)) return TRUE;
    if (id == 0) return FALSE;
  }
  return OnCmdMsg(id, code, nullptr, nullptr);
}

BOOL CWnd::OnNotify(WPARAM /*wParam*/, LPARAM lParam, LRESULT* pResult) {
  auto* header = reinterpret_cast<NMHDR*>(lParam);
  CWnd* child = FromHandlePermanent(header->hwndFrom);
  // The sender is skipped when it is this window, whose own map is searched below anyway.
  if (child != nullptr && child != this && child->OnChildNotify(WM_NOTIFY, header->idFrom, lParam, pResult)) {
    return TRUE;
  }
  AFX_NOTIFY notify{pResult, header};
  // Code and message share one number: code -2 keeps its low 16 bits, 0xFFFE, and with WM_NOTIFY
  // (0x4E) above them gives 0x004EFFFE.
  return OnCmdMsg(static_cast<UINT>(header->idFrom), static_cast<int>(MAKELONG(header->code, WM_NOTIFY)), &notify,
                  nullptr);
}

BOOL CWnd::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  return ReflectChildNotify(message, wParam, lParam, pResult);
}

// Runs on the control, not the parent. The reflected code differs from the ordinary one by
// WM_REFLECT_BASE, and id 0 is used because the control answers for itself.
BOOL CWnd::ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  if (message == WM_COMMAND) {
    int code = HIWORD(wParam);
    return OnCmdMsg(0, static_cast<int>(MAKELONG(code, WM_REFLECT_BASE + WM_COMMAND)), nullptr, nullptr);
  }
  if (message == WM_NOTIFY) {
    auto* header = reinterpret_cast<NMHDR*>(lParam);
    LRESULT ignored = 0;
    // The handler needs somewhere to write its result even if the caller does not want it.
    AFX_NOTIFY notify{pResult ? pResult : &ignored, header};
    return OnCmdMsg(0, static_cast<int>(MAKELONG(header->code, WM_REFLECT_BASE + WM_NOTIFY)), &notify, nullptr);
  }
  // Other messages (owner drawing, colours) are reflected as WM_REFLECT_BASE + message.
  const AFX_MSGMAP_ENTRY* entry = FindMessageEntry(GetMessageMap(), WM_REFLECT_BASE + message);
  if (entry == nullptr) return FALSE;
  compat::MessageCall call;
  call.message = WM_REFLECT_BASE + message;
  call.wParam = wParam;
  call.lParam = lParam;
  if (!entry->pfn(this, call)) return FALSE;
  if (pResult) *pResult = call.result;
  return TRUE;
}

// Works only while the parent is handling the message to be reflected, since it is taken from the
// top of the message stack. FALSE means the control has no permanent object or declined.
BOOL CWnd::ReflectLastMsg(HWND hWndChild, LRESULT* pResult) {
  CWnd* child = FromHandlePermanent(hWndChild);
  if (child == nullptr) return FALSE;
  const MSG* current = GetCurrentMessage();
  return child->OnChildNotify(current->message, current->wParam, current->lParam, pResult);
}

BOOL CWnd::PreTranslateMessage(MSG* /*pMsg*/) { return FALSE; }

// Offers the message to the target and then to its ancestors until one consumes it. hWndStop still
// gets its turn before the walk ends.
BOOL CWnd::WalkPreTranslateTree(HWND hWndStop, MSG* pMsg) {
  for (HWND handle = pMsg->hwnd; handle != nullptr; handle = ::GetParent(handle)) {
    CWnd* window = FromHandlePermanent(handle);
    if (window != nullptr && window->PreTranslateMessage(pMsg)) return TRUE;
    if (handle == hWndStop) break;
    // A window without WS_CHILD ends the walk, because ::GetParent would return its owner next.
    if ((::GetWindowLongPtr(handle, GWL_STYLE) & WS_CHILD) == 0) break;
  }
  return FALSE;
}

void CWnd::SendMessageToDescendants(UINT message, WPARAM wParam, LPARAM lParam, BOOL bDeep, BOOL bOnlyPerm) {
  // The children as they are now: a receiver may create or destroy windows (a view's first
  // update opening its displays), which must neither cut the walk short nor lead it astray.
  std::vector<HWND> children;
  for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child != nullptr; child = ::GetWindow(child, GW_HWNDNEXT)) {
    children.push_back(child);
  }
  for (HWND child : children) {
    // An earlier receiver may have destroyed this window since the list was made.
    if (!::IsWindow(child)) continue;
    CWnd* object = bOnlyPerm ? FromHandlePermanent(child) : FromHandle(child);
    if (object != nullptr) {
      if (bOnlyPerm) {
        // Calls the object directly, past any procedure installed over AfxWndProc; the other
        // branch goes through the window's current procedure.
        AfxCallWndProc(object, child, message, wParam, lParam);
      } else {
        ::SendMessage(child, message, wParam, lParam);
      }
    }
    if (bDeep && ::IsWindow(child) && ::GetWindow(child, GW_CHILD) != nullptr) {
      CWnd wrapper(child);
      wrapper.SendMessageToDescendants(message, wParam, lParam, bDeep, bOnlyPerm);
      // With a null handle the wrapper's destructor returns without looking the window up.
      wrapper.m_hWnd = nullptr;
    }
  }
}

// The base handlers that reflect control messages back to the controls.
BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
ON_WM_NCDESTROY()
ON_WM_CTLCOLOR()
ON_WM_DRAWITEM()
ON_WM_MEASUREITEM()
ON_WM_HSCROLL()
ON_WM_VSCROLL()
END_MESSAGE_MAP()
