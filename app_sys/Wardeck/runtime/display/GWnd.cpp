// The display window's life cycle, registry of live windows, painting, keys, object notifications,
// view marks and lookups. Loading a display is in GWndLoad.cpp.
#include "display/GWnd.h"

#include <cstdio>
#include <algorithm>
#include <atomic>
#include <cstring>

#include "Kestane/RdbSubScibe.h"
#include "Wardeck/Settings.h"
#include "afxgdi.h"
#include "compat/gbk.h"
#include "curves/CurveSupport.h"
#include "compat/menu/cmenu.h"
#include "compat/menu/menu_api.h"
#include "compat/profile.h"
#include "compat/wnd/hook_api.h"
#include "compat/wnd/screen.h"
#include "display/DlgLayerControl.h"
#include "display/MouseSupport.h"
#include "display/WndSettings.h"
#include "graph/AtsTrain.h"
#include "graph/FeatureLayer.h"
#include "graph/ImageObj.h"
#include "graph/ObjectTypes.h"
#include "graph/PointObj.h"
#include "graph/PointDevice.h"
#include "graph/ViewMark.h"

CLiveWndMap g_LiveWndMap;

void CLiveWndMap::SetMark(const CGWnd* wnd, WORD mark) {
  std::lock_guard<std::recursive_mutex> hold(m_Lock);
  m_Marks.SetAt(const_cast<CGWnd*>(wnd), mark);
}

void CLiveWndMap::Forget(const CGWnd* wnd) {
  std::lock_guard<std::recursive_mutex> hold(m_Lock);
  m_Marks.RemoveKey(const_cast<CGWnd*>(wnd));
}

WORD CLiveWndMap::GetMark(const CGWnd* wnd) const {
  std::lock_guard<std::recursive_mutex> hold(m_Lock);
  WORD mark = 0;
  return m_Marks.Lookup(const_cast<CGWnd*>(wnd), mark) ? mark : 0;
}

bool CLiveWndMap::IsLive(const CGWnd* wnd) const { return wnd && GetMark(wnd) == 1; }

INT_PTR CLiveWndMap::GetCount() const {
  std::lock_guard<std::recursive_mutex> hold(m_Lock);
  return m_Marks.GetCount();
}

CGWnd* CLiveWndMap::FindLive(const DisplayOwner* view, const char* displayName) const {
  std::lock_guard<std::recursive_mutex> hold(m_Lock);
  CGWnd* found = nullptr;
  for (POSITION pos = m_Marks.GetStartPosition(); pos != nullptr;) {
    void* key = nullptr;
    WORD mark = 0;
    m_Marks.GetNextAssoc(pos, key, mark);
    auto* wnd = static_cast<CGWnd*>(key);
    // The newest window of that name wins, as in the view's own search.
    if (mark == 1 && wnd->GetView() == view && gbk::CompareNoCase(wnd->GetDisplayName(), displayName) == 0) {
      found = wnd;
    }
  }
  return found;
}

BEGIN_MESSAGE_MAP(CGWnd, CWnd)
  ON_WM_CREATE()
  ON_WM_DESTROY()
  ON_WM_PAINT()
  ON_WM_ERASEBKGND()
  ON_WM_SIZE()
  ON_WM_KEYDOWN()
  ON_WM_TIMER()
  ON_MESSAGE(WM_GWND_REALDATA_NEWS, OnRealDataNews)
  ON_MESSAGE(WM_GWND_OBJECT_NOTIFY, OnObjectNotify)
  // Mouse, hit and context menus.
  ON_WM_MOUSEMOVE()
  ON_MESSAGE(WM_MOUSELEAVE, OnMouseLeave)
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONUP()
  ON_WM_LBUTTONDBLCLK()
  ON_WM_RBUTTONDOWN()
  ON_UPDATE_COMMAND_UI_RANGE(wardeck::command::kFirstPointRow, wardeck::command::kLastPointRow, OnUpdatePointCommand)
  ON_UPDATE_COMMAND_UI_RANGE(wardeck::command::IdOf(wardeck::command::OperatorCommand::ReadProtection), wardeck::command::IdOf(wardeck::command::OperatorCommand::QueryProtection), OnUpdateProtectionCommand)
  ON_COMMAND(wardeck::command::IdOf(wardeck::command::OperatorCommand::QueryProtection), OnProtectionQuery)
  ON_COMMAND_RANGE(40960, 41983, OnConfigMenuCommand)
  ON_WM_INITMENUPOPUP()
  ON_WM_RBUTTONUP()
  ON_WM_SETCURSOR()
  ON_COMMAND_RANGE(wardeck::command::kFirstDisplayViewCommand, wardeck::command::kLastDisplayViewCommand, OnViewCommand)
  // Operator commands: routed to the window's command unit (display/CommandWindow.cpp).
  ON_COMMAND_RANGE(wardeck::command::kFirstPointRow, wardeck::command::kLastPointRow, OnPointCommand)
  ON_COMMAND_EX_RANGE(wardeck::command::kFirstPickMode, wardeck::command::kLastPickMode, OnPointMenuPick)
  ON_UPDATE_COMMAND_UI_RANGE(wardeck::command::kFirstPickMode, wardeck::command::kLastPickMode, OnUpdatePointMenuPick)
  ON_COMMAND_RANGE(wardeck::command::IdOf(wardeck::command::OperatorCommand::ReadProtection), wardeck::command::IdOf(wardeck::command::OperatorCommand::ResetProtection), OnProtectionCommand)
  ON_COMMAND(wardeck::command::IdOf(wardeck::command::OperatorCommand::QueryDevicePoints), OnQueryDevicePoints)
  ON_COMMAND(wardeck::command::IdOf(wardeck::command::OperatorCommand::QueryHistory), OnQueryHistory)
  // Curve and device data windows.
  ON_COMMAND(wardeck::command::IdOf(wardeck::command::OperatorCommand::DeviceRealData), OnDeviceRealData)
  ON_UPDATE_COMMAND_UI_RANGE(wardeck::command::kFirstDisplayViewCommand, wardeck::command::kLastDisplayViewCommand, OnUpdateViewCommand)
END_MESSAGE_MAP()

namespace {
std::atomic<uint64_t> g_lastWndSerial{0};
}  // namespace

CGWnd::CGWnd(int id, DisplayOwner* view)
    : m_pView(view), m_nWndId(id), m_nSerial(++g_lastWndSerial), m_TeacherMenu("普通右键菜单_教员", nullptr), m_GeneralMenu("普通右键菜单", nullptr) {
  m_ObjTable.SetUnitSize(static_cast<int>(sizeof(SRDB_PARAINFO)), 100);
  m_ValueCache.SetUnitSize(static_cast<int>(sizeof(STRUCT_LIVEVALUE)), 100);
}

CGWnd::~CGWnd() {
  CancelSubscription();
  DeleteTagSigns();
  m_ShapeList.RemoveAll();
  m_FlashList.RemoveAll();
  if (m_pView) m_pView->DeleteNaviDialog(m_pNaviDlg);
  m_pNaviDlg = nullptr;
  if (m_pLayerDlg) {
    if (m_pLayerDlg->GetSafeHwnd()) m_pLayerDlg->DestroyWindow();
    delete m_pLayerDlg;
    m_pLayerDlg = nullptr;
  }
  m_Graph.ClosePic();
  ClearCheckMarks();
  g_LiveWndMap.Forget(this);
}

// Life cycle -----------------------------------------------------------------------------------------

BOOL CGWnd::PreCreateWindow(CREATESTRUCT& cs) { return CWnd::PreCreateWindow(cs); }

int CGWnd::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  if (CWnd::OnCreate(lpCreateStruct) == -1) return -1;
  SetTimer(kSecondTimer, 1000, nullptr);
  SetTimer(kAnimationTimer, static_cast<UINT>(wardeck_display::AnimationInterval()), nullptr);
  // The device window alone sets and clears its busy flag: a display opened meanwhile (by a
  // script or by navigation) must not let the next click take an open device window.
  return 0;
}

void CGWnd::OnDestroy() {
  CWnd::OnDestroy();
  // Curve and device data windows opened from this window close with it.
  wardeck_curves::CloseWindowsOpenedBy(GetSafeHwnd());
  KillTimer(kSecondTimer);
  KillTimer(kAnimationTimer);
  if (m_pView) m_pView->ForgetBase(this);
  // The close script runs now, while the window is still live, so that it can address it.
  if (wardeck_display::RunDisplayScripts() && m_Graph.m_ScriptLenclose > 0 && m_Graph.m_ScriptDataclose) {
    if (m_pView) m_pView->RunCloseScript(m_Graph.m_ScriptDataclose, this);
  }
  UnregisterPlugIns();
  g_LiveWndMap.SetMark(this, 0);
  // Only this window's requests: another window's queued load script must still run.
  if (m_pView) m_pView->RemoveScriptRequests(this);
}

void CGWnd::PostNcDestroy() {
  CWnd::PostNcDestroy();
  // The view owns the window and deletes it; `this` is gone afterwards.
  if (m_pView) m_pView->RemoveDisplayWnd(this);
}

// Painting and size ----------------------------------------------------------------------------------

void CGWnd::OnPaint() {
  CPaintDC dc(this);
  CRect clip;
  dc.GetClipBox(&clip);
  if (m_GraphGUI.hasInitMem()) m_GraphGUI.BitBlt2DC(&dc, clip);
  if (m_bCheckMode) {
    // Written over the picture as painted, in the font of the picture's own text, and never into
    // the picture: a part the view controller does not compose again would keep every line
    // written before, one over the other, and the last one after the check ends.
    CDC* popup = m_GraphGUI.GetPopupDC();
    CFont* font = popup && popup->GetSafeHdc() ? popup->GetCurrentFont() : nullptr;
    CFont* oldFont = font ? dc.SelectObject(font) : nullptr;
    dc.SetTextColor(RGB(255, 0, 0));
    dc.SetBkMode(TRANSPARENT);
    dc.TextOut(10, 0, m_strCheckResult);
    if (oldFont) dc.SelectObject(oldFont);
  }
  if (m_bButtonHeld && m_nMouseMode == 3) {
    CRect box(m_ptPress, m_ptCurrent);
    box.NormalizeRect();
    CBrush* oldBrush = static_cast<CBrush*>(dc.SelectStockObject(NULL_BRUSH));
    dc.Rectangle(&box);
    dc.SelectObject(oldBrush);
  }
}

BOOL CGWnd::OnEraseBkgnd(CDC* pDC) {
  if (m_Graph.hasOpened()) return TRUE;
  return CWnd::OnEraseBkgnd(pDC);
}

void CGWnd::OnSize(UINT nType, int cx, int cy) {
  CWnd::OnSize(nType, cx, cy);
  if (m_GraphGUI.hasInitMem()) m_GraphGUI.ReSize(cx, cy);
}

// Keys -------------------------------------------------------------------------------------------------

void CGWnd::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
  CWnd::OnKeyDown(nChar, nRepCnt, nFlags);
  const std::string bound = wardeck_display::FindHotKeyDisplay(nChar);
  if (!bound.empty()) {
    LoadDisplay(bound.c_str());
    return;
  }
  if (!m_Graph.IsMapMovable()) return;
  const int step = wardeck_display::MoveStep();
  if (step == 0) return;
  CPoint to;
  switch (nChar) {
    case VK_LEFT: to = CPoint(-step, 0); break;
    case VK_UP: to = CPoint(0, -step); break;
    case VK_RIGHT: to = CPoint(step, 0); break;
    case VK_DOWN: to = CPoint(0, step); break;
    default: return;
  }
  CPoint from(0, 0);
  m_GraphGUI.Pan(from, to, 1);
}

// Messages before dispatch -------------------------------------------------------------------------

BOOL CGWnd::PreTranslateMessage(MSG* pMsg) {
  wardeck_display::RelayToTip(pMsg);
  return CWnd::PreTranslateMessage(pMsg);
}

LRESULT CGWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // Display scripts: a synchronous script of this window waiting in pause or a box.
  if (m_pView && m_pView->HoldForScript(this, message)) return 0;
  if (message == WM_MEASUREITEM) {
    // Owner-drawn context menus are measured by the menu the thread is tracking.
    if (HMENU tracked = compat::menu::TrackedMenu()) {
      if (CMenu* menu = CMenu::FromHandlePermanent(tracked)) {
        menu->MeasureItem(reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam));
      }
    }
    return 0;
  }
  return CWnd::WindowProc(message, wParam, lParam);
}

// Object notifications -------------------------------------------------------------------------------

LRESULT CGWnd::OnObjectNotify(WPARAM wParam, LPARAM lParam) {
  const auto* record = reinterpret_cast<const STRUCT_OBJNOTIFY*>(lParam);
  if (!record) return 0;
  switch (record->kind) {
    case 1: {
      auto* obj = reinterpret_cast<CBaseObj*>(wParam);
      if (!obj) break;
      if (record->value == 0 && obj->GetObjectShape() == SHAPE_IMAGE) {
        auto* image = static_cast<CImageObj*>(obj);
        if (image->IsGif()) image->SetGifVisible(1);
      }
      CFRect rect = obj->GetObjectRect();
      InvalidateMapRect(&rect);
      break;
    }
    case 2: {
      auto* obj = reinterpret_cast<CBaseObj*>(wParam);
      if (!obj || obj->GetObjectShape() != SHAPE_POINTDEVICE) break;
      auto* symbol = static_cast<CPointObj*>(obj);
      if (symbol->GetFlashType() != 3) break;
      symbol->SetExprStatus(record->value);
      SetFlashing(obj, record->value == 1);
      break;
    }
    case 3: {
      auto* rects = reinterpret_cast<CFRect*>(wParam);
      if (rects) InvalidateMapRect(&rects[0], &rects[1]);
      break;
    }
    case 4: {
      CArray<CBaseObj*, CBaseObj*>& trains = GetObjectsByShape(SHAPE_ATSTRAIN);
      for (INT_PTR i = 0; i < trains.GetSize(); ++i) static_cast<CAtsTrain*>(trains[i])->ShowID(record->value);
      break;
    }
    default:
      break;
  }
  return 0;
}

// Lookups ------------------------------------------------------------------------------------------------

void CGWnd::GetWndRect(LPRECT rect) const {
  if (rect) *rect = m_rcWnd;
}

DisplayOwner* CGWnd::GetLiveView() {
  DisplayOwner* view = nullptr;
  g_LiveWndMap.WithLive(this, [&] { view = m_pView; });
  return view;
}

CBaseObj* CGWnd::FindScriptObject(const char* name, CGWnd** wnd) {
  if (wnd) *wnd = nullptr;
  CBaseObj* found = nullptr;
  // The registry's lock is held for the whole lookup: a window cannot leave it meanwhile.
  g_LiveWndMap.WithLive(this, [&] {
    if (!name || !*name) {
      if (wnd) *wnd = this;
      found = m_pScriptObj;
      return;
    }
    CGWnd* target = this;
    const char* objectName = name;
    // '.' is never the second byte of a double-byte character, so a byte search is safe.
    if (const char* dot = std::strchr(name, '.')) {
      const size_t length = static_cast<size_t>(dot - name);
      char display[260];
      if (length >= sizeof display) return;
      std::memcpy(display, name, length);
      display[length] = '\0';
      target = g_LiveWndMap.FindLive(m_pView, display);
      if (!target) return;
      objectName = dot + 1;
    }
    if (wnd) *wnd = target;
    found = target->m_Graph.GetObjectbyname(objectName);
  });
  return found;
}

CArray<CBaseObj*, CBaseObj*>& CGWnd::GetObjectsByShape(int shape) {
  m_ShapeList.RemoveAll();
  CEasyList* layers = m_Graph.GetAllFeatureLayers();
  for (int i = 0; layers && i < layers->GetListLen(); ++i) {
    auto* layer = static_cast<CFeatureLayer*>(layers->GetNth(i));
    const CEasyList* objects = layer ? layer->GetObjects() : nullptr;
    for (int j = 0; objects && j < objects->GetListLen(); ++j) {
      auto* obj = static_cast<CBaseObj*>(objects->GetNth(j));
      if (obj && obj->GetObjectShape() == shape) m_ShapeList.Add(obj);
    }
  }
  return m_ShapeList;
}

int CGWnd::GotoViewMark(const char* name, int index) {
  CEasyList* marks = m_Graph.GetViewMarkList();
  CViewMark* found = nullptr;
  if (name) {
    for (int i = 0; !found && i < marks->GetListLen(); ++i) {
      auto* mark = static_cast<CViewMark*>(marks->GetNth(i));
      if (mark && std::strcmp(mark->Name(), name) == 0) found = mark;
    }
  } else {
    found = static_cast<CViewMark*>(marks->GetNth(index));
  }
  if (!found) return 0;
  m_GraphGUI.DrawMapExtent(found->GetViewRect());
  return 1;
}

void CGWnd::OnViewMarkCommand(UINT id) { GotoViewMark(nullptr, static_cast<int>(id) - static_cast<int>(ID_VIEWMARK_FIRST)); }

void CGWnd::MarkScriptFrame(CBaseObj* obj, BOOL on) {
  if (!obj) return;
  if (on) {
    m_ScriptFrames.SetAt(obj, 1);
  } else {
    m_ScriptFrames.RemoveKey(obj);
  }
}

void CGWnd::ClearCheckMarks() {
  for (INT_PTR i = 0; i < m_CheckTips.GetSize(); ++i) {
    auto* tip = static_cast<CWnd*>(m_CheckTips[i]);
    if (!tip) continue;
    if (tip->GetSafeHwnd()) tip->DestroyWindow();
    delete tip;
  }
  m_CheckTips.RemoveAll();
  m_CheckObjects.RemoveAll();
  m_CheckCodes.RemoveAll();
  m_CheckKinds.RemoveAll();
  m_CheckResults.RemoveAll();
}

namespace {
COLORREF ReadTipColour(const char* key, const char* fallback) {
  char text[64] = {};
  GetPrivateProfileString("界面设置", key, fallback, text, sizeof text, wardeck_display::IniPath().c_str());
  COLORREF colour = wardeck::ParseTipColor(text, wardeck::ParseTipColor(fallback, 0));
  return colour;
}
}  // namespace

COLORREF CGWnd::GetTipBorderColor() { return ReadTipColour("Tip边框颜色", "255,255,255"); }
COLORREF CGWnd::GetTipTextColor() { return ReadTipColour("Tip文字颜色", "0,0,0"); }

void CGWnd::InvalidateMapRect(CFRect* rect, CFRect* second) {
  if (!rect || !m_GraphGUI.hasInitMem() || !GetSafeHwnd()) return;
  CFRect world = *rect;
  if (second) {
    // Either rectangle may come with its y edges either way round: the union spans all four.
    world.left = std::min({rect->left, rect->right, second->left, second->right});
    world.right = std::max({rect->left, rect->right, second->left, second->right});
    world.top = std::max({rect->top, rect->bottom, second->top, second->bottom});
    world.bottom = std::min({rect->top, rect->bottom, second->top, second->bottom});
  }
  CRect client;
  m_GraphGUI.MapToClient(&world, &client);
  client.NormalizeRect();
  client.InflateRect(2, 2);
  m_GraphGUI.Draw(client);
}

// Hooks of the live-data, tag, recall and data-source parts ------------------------------------------

// Live data, tag signs, flashing, timers and recall are in LiveSubscription.cpp, LiveAppliers.cpp,
// WndTimers.cpp and TagSigns.cpp; the data-source check in DataSourceCheck.cpp.

// Resetting before another display is read -----------------------------------------------------------

void CGWnd::DeleteTagSigns() {
  for (INT_PTR i = 0; i < m_TagSigns.GetSize(); ++i) {
    STRUCT_TAGSIGN& entry = m_TagSigns[i];
    if (!entry.sign) continue;
    if (entry.layer) entry.layer->RemoveObject(entry.sign);
    delete entry.sign;
    entry.sign = nullptr;
  }
  m_TagSigns.RemoveAll();
}

void CGWnd::UnregisterPlugIns() {
  if (m_pView) m_pView->UnregisterPlugIns(this);
  m_PlugIns.RemoveAll();
}

void CGWnd::CancelSubscription() {
  // Only a display window's own slot: another id may stand for other holders, or for all of them.
  const int slot = m_nWndId - kDisplayWndIdBase;
  if (slot < 2 || slot > 127) return;
  if (CRdbSubScibe* subscription = wardeck_display::Subscription()) subscription->CancelSubScibe(slot);
}

void CGWnd::ResetBeforeLoad() {
  CancelSubscription();
  DeleteTagSigns();
  m_ObjTable.Empty();
  m_ValueCache.Empty();
  m_ShapeList.RemoveAll();
  m_FlashList.RemoveAll();
  m_TimedObjects = TimedObjects();
  m_ExprLinkMap.RemoveAll();
  m_ExprLinkIndexes.RemoveAll();
  m_ScriptLinkMap.RemoveAll();
  m_ScriptLinkNames.RemoveAll();
  m_ScriptLinkIndexes.RemoveAll();
  m_MetaLinkMap.RemoveAll();
  m_MetaLinks.RemoveAll();
  m_ScriptFrames.RemoveAll();
  // The hot record and every pointer into the old document.
  ForgetKeptHits();
  m_pScriptObj = nullptr;
  m_pPressedObj = nullptr;
  m_pHoverButton = nullptr;
  m_pHoverText = nullptr;
  m_crHoverText = 0;
  m_bButtonHeld = 0;
  UnregisterPlugIns();
  ClearCheckMarks();
  m_bCheckMode = 0;
  m_strCheckResult.Empty();
}
