// The per-monitor view as a class: creation and the screen index, the initial displays of a screen,
// the upkeep of the display window list, the plug-in registry, the background, the keyboard, the
// right-click menu and shut-down. Opening and navigating displays are in ViewDisplays.cpp.
#include "view/WardeckView.h"

#include <cstdio>
#include <cstring>

#include "VGInterfaceCtrl.h"
#include "compat/gbk.h"
#include "compat/profile.h"
#include "host/DialogPlacement.h"
#include "host/DisplayHost.h"
#include "host/HotRecord.h"
#include "display/GWnd.h"
#include "graph/GraphGUI.h"
#include "graph/VGGraph.h"
#include "graph/VGPlugInCore.h"

#ifndef TBN_DROPDOWN
#define TBN_DROPDOWN (0U - 710U)  // the toolbar's drop-down notification (TBN_FIRST - 10)
#endif

namespace {

// "r,g,b" scanned as three numbers, each cut to 8 bits; a text without them keeps the default.
COLORREF ReadIniColor(const char* section, const char* key, const char* def, const CString& ini) {
  char text[260] = {};
  GetPrivateProfileString(section, key, def, text, sizeof text, ini);
  int r = 0, g = 0, b = 0;
  // A short text such as "10,20" has already changed r and g when the scan fails, so the default
  // is scanned over all three. The default itself must therefore hold three numbers.
  if (std::sscanf(text, "%d,%d,%d", &r, &g, &b) != 3) std::sscanf(def, "%d,%d,%d", &r, &g, &b);
  // COLORREF keeps red in the lowest byte: "107,32,49" becomes 0x31206B. A part above 255 wraps,
  // so 300 becomes 44.
  return static_cast<COLORREF>((r & 0xFF) | (g & 0xFF) << 8 | (b & 0xFF) << 16);
}

}  // namespace

IMPLEMENT_DYNCREATE(CWardeckView, CView)

BEGIN_MESSAGE_MAP(CWardeckView, CView)
ON_WM_CREATE()
ON_WM_DESTROY()
ON_WM_ERASEBKGND()
ON_WM_KEYDOWN()
ON_WM_RBUTTONDOWN()
ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdateCmdUI)
ON_MESSAGE(WM_USER + 101, OnClearOperMode)
ON_NOTIFY(TBN_DROPDOWN, AFX_IDW_TOOLBAR, OnToolbarDropDown)
ON_NOTIFY(NM_RCLICK, AFX_IDW_TOOLBAR, OnToolbarRClick)
END_MESSAGE_MAP()

CWardeckView::CWardeckView() = default;

CWardeckView::~CWardeckView() {
  // OnDestroy clears the history too; this call also covers a view whose window was never created.
  ClearHistory();
  // Windows still listed lost their screen windows with the view; their objects go here.
  while (!m_DisplayWnds.IsEmpty()) {
    // Taken off the list before the delete, so HasDisplayWnd no longer finds a window whose
    // destructor is running.
    auto* wnd = static_cast<CGWnd*>(m_DisplayWnds.RemoveTail());
    // Reverses the sum made in CreateDisplayWnd: window id 4002 gives back slot 2. The id has to
    // be read before the object is deleted.
    DisplayHost().FreeSubscriptionSlot(wnd->GetWndId() - kDisplayWndIdBase);
    delete wnd;
  }
}

BOOL CWardeckView::PreCreateWindow(CREATESTRUCT& cs) {
  if (!CView::PreCreateWindow(cs)) return FALSE;
  // Cleared after the base call, so that a client edge the base class put in goes as well.
  cs.dwExStyle &= ~static_cast<DWORD>(WS_EX_CLIENTEDGE);
  return TRUE;
}

int CWardeckView::OnCreate(LPCREATESTRUCT lpcs) {
  if (CView::OnCreate(lpcs) == -1) return -1;
  // The position in the host's list is the zero-based screen index. It must be set before
  // OnInitialUpdate, which builds the ini section names from it.
  m_nScreen = DisplayHost().AddScreenView(this);
  return 0;
}

void CWardeckView::OnDraw(CDC* pDC) {
  (void)pDC;
  (void)GetDocument();
}

void CWardeckView::OnInitialUpdate() {
  CView::OnInitialUpdate();
  CDisplayHost& host = DisplayHost();
  CString ini = host.IniPath();
  // Colours and group code are read before any display is opened, because display windows ask the
  // view for them.
  m_crBackground = ReadIniColor("全局定义", "画面背景色", "192,192,192", ini);
  m_bSelTextColor = static_cast<int>(GetPrivateProfileInt("全局定义", "选中文字变色", 1, ini));
  m_crSelText = ReadIniColor("全局定义", "文字选中色", "107,32,49", ini);
  char text[260] = {};
  GetPrivateProfileString("画面变量定义", "%Group%", "OCC", text, sizeof text, ini);
  m_strGroupCode = text;

  // Cleared here so that the test after the loop sees only a base display set by the displays
  // opened below.
  m_pBaseWnd = nullptr;
  m_nHistoryIndex = -1;

  CString role = host.RoleDescription();
  char section[300];
  // Screens count from 1 in the ini: role X on screen index 1 reads section "X_屏2_初始画面".
  std::snprintf(section, sizeof section, "%s_屏%d_初始画面", static_cast<const char*>(role), m_nScreen + 1);
  int count = static_cast<int>(GetPrivateProfileInt(section, "画面个数", 0, ini));
  // A role without displays of its own falls back to the 默认角色 section of the same screen. With an
  // empty role there is no second try, and a count of 0 opens nothing.
  if (count == 0 && !role.IsEmpty()) {
    std::snprintf(section, sizeof section, "默认角色_屏%d_初始画面", m_nScreen + 1);
    count = static_cast<int>(GetPrivateProfileInt(section, "画面个数", 0, ini));
  }
  const int wait = host.GlobalSwitch(wardeck::kShowWaitWindow, 0);
  for (int i = 1; i <= count; ++i) {
    char key[32];
    std::snprintf(key, sizeof key, "画面%d", i);
    char value[260] = {};
    GetPrivateProfileString(section, key, "", value, sizeof value, ini);
    if (wait) {
      CString note;
      note.Format("正在打开图形文件：%s，请稍候 ...", value);
      host.SplashText(note);
    }
    // Opened with record 0; the one history entry for the start is made after the loop, from the
    // base display alone.
    OpenDisplayCommand(value, 0);
  }
  if (m_pBaseWnd != nullptr) {
    CStringArray first;
    first.Add(m_pBaseWnd->GetFilePath());
    RecordDisplayHistory(first);
  }
  // Null closes the splash; it is sent under the same switch that put the notes up.
  if (wait) host.SplashText(nullptr);
}

// ---- display windows ----

CGWnd* CWardeckView::CreateDisplayWnd() {
  // The slot is taken first because the window id is made from it: slots 2 to 127 give ids 4002 to
  // 4127. With no slot left nothing is created and the caller gets null.
  int slot = DisplayHost().AllocSubscriptionSlot();
  if (slot < 0) return nullptr;
  auto* wnd = new CGWnd(slot + kDisplayWndIdBase, this);
  // From here the view owns the window; RemoveDisplayWnd or the destructor deletes it and frees
  // its slot. Adding at the tail keeps the list in creation order.
  m_DisplayWnds.AddTail(wnd);
  return wnd;
}

// Takes the window off the list, clears the base pointer if it was the base, frees the slot and
// deletes the object, in that order, so that nothing in the view still points at it when it goes.
// A pointer that is not listed is ignored, which makes a second call for the same window do
// nothing.
void CWardeckView::RemoveDisplayWnd(CGWnd* wnd) {
  POSITION pos = m_DisplayWnds.Find(wnd);
  if (pos == nullptr) return;
  m_DisplayWnds.RemoveAt(pos);
  if (m_pBaseWnd == wnd) m_pBaseWnd = nullptr;
  DisplayHost().FreeSubscriptionSlot(wnd->GetWndId() - kDisplayWndIdBase);
  delete wnd;
}

// Compares pointer values without touching the window, so it can be asked about a pointer from an
// older copy of the list whose window may have been deleted since.
bool CWardeckView::HasDisplayWnd(CGWnd* wnd) const { return m_DisplayWnds.Find(wnd) != nullptr; }

// Index 0 is the oldest window. A negative index or one past the end gives null.
CGWnd* CWardeckView::GetDisplayWnd(int index) const {
  if (index < 0) return nullptr;
  POSITION pos = m_DisplayWnds.GetHeadPosition();
  while (pos != nullptr) {
    void* wnd = m_DisplayWnds.GetNext(pos);
    // The index counts down as the list is walked: for 2 the tests see 2, 1, 0 and the third
    // window is returned.
    if (index-- == 0) return static_cast<CGWnd*>(wnd);
  }
  return nullptr;
}

// Returns a copy, so callers may close windows while they loop over it. The pointers in the copy
// can go stale that way; a loop that may delete windows checks each with HasDisplayWnd first.
std::vector<CGWnd*> CWardeckView::DisplayWndsNewestFirst() const {
  std::vector<CGWnd*> list;
  POSITION pos = m_DisplayWnds.GetTailPosition();
  while (pos != nullptr) list.push_back(static_cast<CGWnd*>(m_DisplayWnds.GetPrev(pos)));
  return list;
}

CGWnd* CWardeckView::FindDisplayWnd(const char* name, int byTitle) {
  if (name == nullptr) return nullptr;
  // When several windows share a title, the newest one is found.
  for (CGWnd* wnd : DisplayWndsNewestFirst()) {
    const char* key = byTitle ? wnd->GetDisplayName() : wnd->GetFilePath();
    if (gbk::CompareNoCase(key, name) == 0) return wnd;
  }
  return nullptr;
}

CVGGraph* CWardeckView::GetBaseGraph() { return m_pBaseWnd != nullptr ? m_pBaseWnd->GetGraph() : nullptr; }

CGraphGUI* CWardeckView::GetBaseGraphGUI() {
  return m_pBaseWnd != nullptr ? m_pBaseWnd->GetGraphGUI() : nullptr;
}

void CWardeckView::AddTagSign(const char* code, int type, int value) {
  std::vector<CGWnd*> list = DisplayWndsNewestFirst();
  // Walking the newest-first copy backwards gives creation order. Each window is looked up again
  // in case the call on an earlier one removed it.
  for (auto it = list.rbegin(); it != list.rend(); ++it) {
    if (HasDisplayWnd(*it)) (*it)->AddTagSign(code, type, value);
  }
}

void CWardeckView::RemoveTagSign(const char* code, int type) {
  std::vector<CGWnd*> list = DisplayWndsNewestFirst();
  for (auto it = list.rbegin(); it != list.rend(); ++it) {
    if (HasDisplayWnd(*it)) (*it)->RemoveTagSign(code, type);
  }
}

// ---- group code and plug-ins ----

void CWardeckView::SetGroupCode(const char* code) {
  m_strGroupCode = code != nullptr ? code : "";
  // Sent after the code is stored, so a plug-in that asks the view back during the call gets the
  // new group. A null code is stored and sent as empty text.
  NotifyPlugIns(1, m_strGroupCode);
}

void CWardeckView::RegisterPlugIn(CGWnd* ownerWnd, CVGPlugInCore* plugin, const char* name) {
  if (plugin == nullptr) return;
  STRUCT_PLUGINREG entry{};
  // An entry without an owner handle does not last: IsWindow is false for null, so the next
  // ForEachLivePlugIn drops it.
  entry.hOwner = ownerWnd != nullptr ? ownerWnd->GetSafeHwnd() : nullptr;
  // Cut on a whole character: a name cut inside a double-byte character would never match again.
  gbk::CopyToField(entry.name, sizeof entry.name, name != nullptr ? name : "");
  // The plug-in pointer is the key, so registering the same plug-in again replaces its owner and
  // name.
  m_PlugIns.SetAt(plugin, entry);
}

void CWardeckView::UnregisterPlugIns(CGWnd* ownerWnd) {
  if (ownerWnd == nullptr) return;
  // Entries are matched by handle, so this has to be called while the owner still has its window.
  HWND owner = ownerWnd->GetSafeHwnd();
  std::vector<CVGPlugInCore*> gone;
  POSITION pos = m_PlugIns.GetStartPosition();
  while (pos != nullptr) {
    CVGPlugInCore* plugin = nullptr;
    STRUCT_PLUGINREG entry{};
    m_PlugIns.GetNextAssoc(pos, plugin, entry);
    if (entry.hOwner == owner) gone.push_back(plugin);
  }
  // Removed in a second pass, so that the map does not change while GetNextAssoc is walking it.
  for (CVGPlugInCore* plugin : gone) m_PlugIns.RemoveKey(plugin);
}

template <typename Visit>
void CWardeckView::ForEachLivePlugIn(Visit visit) {
  // A plug-in may call back into the view: walk a copy and look each entry up again; entries whose
  // owner window is gone are dropped.
  std::vector<CVGPlugInCore*> keys;
  POSITION pos = m_PlugIns.GetStartPosition();
  while (pos != nullptr) {
    CVGPlugInCore* plugin = nullptr;
    STRUCT_PLUGINREG entry{};
    m_PlugIns.GetNextAssoc(pos, plugin, entry);
    keys.push_back(plugin);
  }
  for (CVGPlugInCore* plugin : keys) {
    STRUCT_PLUGINREG entry{};
    // An earlier visit may have unregistered this plug-in; its pointer may then be dead and must
    // not be used.
    if (!m_PlugIns.Lookup(plugin, entry)) continue;
    if (!::IsWindow(entry.hOwner)) {
      m_PlugIns.RemoveKey(plugin);
      continue;
    }
    // The visitor gets the local copy of the entry, which stays valid even if the visit changes
    // the map.
    visit(plugin, entry);
  }
}

void CWardeckView::NotifyPlugIns(int code, const char* text) {
  ForEachLivePlugIn([&](CVGPlugInCore* plugin, const STRUCT_PLUGINREG&) {
    // A plug-in that has no window at the moment is skipped but stays registered.
    if (plugin->GetSafeHwnd() != nullptr) plugin->HostNotify(code, text);
  });
}

void CWardeckView::SetPlugInParam(const char* name, int code, const char* text, int ignored) {
  (void)ignored;
  ForEachLivePlugIn([&](CVGPlugInCore* plugin, const STRUCT_PLUGINREG& entry) {
    // Names must match exactly, case included, and every plug-in with that name is notified. A
    // null name reaches none, though the walk still drops entries with dead owners.
    if (name != nullptr && std::strcmp(entry.name, name) == 0) plugin->HostNotify(code, text);
  });
}

// ---- messages ----

BOOL CWardeckView::OnEraseBkgnd(CDC* pDC) {
  CRect clip;
  pDC->GetClipBox(&clip);
  CBrush brush(m_crBackground);
  CBrush* old = pDC->SelectObject(&brush);
  pDC->PatBlt(clip.left, clip.top, clip.Width(), clip.Height(), PATCOPY);
  // The local brush is destroyed on return and must not still be selected in the DC then.
  pDC->SelectObject(old);
  // Tells Windows that the background is done, so it does not erase it again.
  return TRUE;
}

BOOL CWardeckView::PreTranslateMessage(MSG* pMsg) {
  if (pMsg->message == WM_KEYDOWN && m_pBaseWnd != nullptr) {
    // GetKeyState sets the high bit while the key is down, which makes the result negative.
    const bool ctrlF5 = pMsg->wParam == VK_F5 && ::GetKeyState(VK_CONTROL) < 0;
    if (ctrlF5 || pMsg->wParam == VK_INSERT || pMsg->wParam == VK_DELETE) {
      m_pBaseWnd->CheckDataSource(pMsg->wParam == VK_DELETE ? 0 : 1);
      // Consumes the key: it reaches neither OnKeyDown nor its hot-key lookup. Without a base
      // display the same keys take the ordinary way.
      return TRUE;
    }
  }
  return CView::PreTranslateMessage(pMsg);
}

void CWardeckView::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
  CView::OnKeyDown(nChar, nRepCnt, nFlags);
  // A bound key wins over everything below, so an arrow key with a binding opens its display
  // instead of panning.
  const char* bound = DisplayHost().HotKeyDisplay(static_cast<int>(nChar));
  if (bound != nullptr) {
    OpenDisplay(bound, 1, 0, nullptr, nullptr, nullptr);
    return;
  }
  CVGGraph* graph = GetBaseGraph();
  CGraphGUI* gui = GetBaseGraphGUI();
  if (graph == nullptr || gui == nullptr || !graph->IsMapMovable()) return;
  const int step = DisplayHost().MoveStep();
  CPoint to;
  // The pan goes from the origin to this point, so the point is the distance itself: with a step
  // of 20, left is (-20, 0). Other keys leave without panning.
  switch (nChar) {
    case VK_LEFT: to = CPoint(-step, 0); break;
    case VK_UP: to = CPoint(0, -step); break;
    case VK_RIGHT: to = CPoint(step, 0); break;
    case VK_DOWN: to = CPoint(0, step); break;
    default: return;
  }
  CPoint from(0, 0);
  gui->Pan(from, to, 1);
}

void CWardeckView::OnRButtonDown(UINT nFlags, CPoint point) {
  CView::OnRButtonDown(nFlags, point);
  // The base class has had the client point by now; both click records and the menu need the
  // screen point.
  ClientToScreen(&point);
  // What the menu's commands open and say goes beside this click, as for the display's own
  // background menu, not where an earlier click on a display was.
  HotRecord click;
  click.onScreen = true;
  click.screenPoint = point;
  DisplayHost().NoteClick(point, false);
  wardeck::host::NoteClick(click);
  CVGInterfaceCtrl menu("普通右键菜单", this);
  menu.BuildFromConfig();
  menu.TrackPopupMenu(point, GetParentFrame());
}

LRESULT CWardeckView::OnIdleUpdateCmdUI(WPARAM wParam, LPARAM lParam) {
  (void)wParam;
  (void)lParam;
  for (CGWnd* wnd : DisplayWndsNewestFirst()) {
    // Pop-up display windows (type not 0) sit in top-level dialogs, outside the frame's own
    // windows, so the view passes the idle update on to them.
    if (wnd->GetWndType() != 0 && wnd->GetSafeHwnd() != nullptr) {
      wnd->SendMessageToDescendants(WM_IDLEUPDATECMDUI, 1, 0, TRUE, TRUE);
    }
  }
  return 0;
}

LRESULT CWardeckView::OnClearOperMode(WPARAM wParam, LPARAM lParam) {
  (void)wParam;
  (void)lParam;
  m_nOperMode = 0;
  return 0;
}

void CWardeckView::OnToolbarDropDown(NMHDR* pNotify, LRESULT* pResult) {
  (void)pNotify;
  *pResult = 0;
}

void CWardeckView::OnToolbarRClick(NMHDR* pNotify, LRESULT* pResult) {
  (void)pNotify;
  *pResult = 0;
}

void CWardeckView::OnDestroy() {
  CView::OnDestroy();
  // Pop-ups are top-level dialogs: closing the dialog takes its display window down first.
  for (CGWnd* wnd : DisplayWndsNewestFirst()) {
    // Closing one dialog may take other display windows with it, so each is looked up again before
    // it is touched. Type 0 windows are left alone here; those still listed are deleted by the
    // destructor.
    if (!HasDisplayWnd(wnd) || wnd->GetWndType() == 0) continue;
    CWnd* host = wnd->GetParent();
    if (host != nullptr && host->GetSafeHwnd() != nullptr) {
      host->DestroyWindow();
    } else if (wnd->GetSafeHwnd() != nullptr) {
      wnd->DestroyWindow();
    }
  }
  ClearHistory();
}
