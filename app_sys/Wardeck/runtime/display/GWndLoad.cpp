// Loading a display into a display window: reading the file, placing and creating the window,
// binding the view controller, plug-ins, the initial view, the load script; and the natural-scale
// view and the two companion dialogs.
#include <cstring>
#include <memory>
#include <string>

#include "afxdlg.h"
#include "compat/gbk.h"
#include "compat/paths.h"
#include "compat/wnd/input_api.h"
#include "compat/wnd/screen.h"
#include "display/DlgLayerControl.h"
#include "display/GWnd.h"
#include "display/WndSettings.h"
#include "graph/ObjectTypes.h"
#include "graph/PlugObj.h"
#include "res/display_ids.h"

namespace {

// The file name without folder and extension; folders end at '\' or '/', never inside a
// double-byte character.
std::string DisplayNameOf(const char* path) {
  std::string name = path;
  size_t start = 0;
  for (size_t i = 0; i < name.size(); ++i) {
    const auto byte = static_cast<unsigned char>(name[i]);
    if (byte >= 0x81 && byte <= 0xFE && i + 1 < name.size()) {
      ++i;
      continue;
    }
    if (byte == '\\' || byte == '/') start = i + 1;
  }
  name = name.substr(start);
  const size_t dot = name.rfind('.');
  if (dot != std::string::npos && dot > 0) name.resize(dot);
  return name;
}

// Bounded copy into a fixed field, never cutting a double-byte character.
void CopyField(char* field, size_t size, const std::string& text) {
  gbk::CopyToField(field, size, text);
}

}  // namespace

int CGWnd::LoadDisplay(const char* path, LPRECT rect, POINT* point, const char* viewMark) {
  if (!path || !*path || !compat::FileExists(path)) {
    MessageBeep(0);
    return 0;
  }
  // A display that cannot be read leaves the window as it is: the file is tried in a scratch
  // document before anything bound to the current display is let go.
  {
    auto probe = std::make_unique<CVGGraph>();
    if (probe->OpenPic(path) != OPENPIC_OK) {
      if (m_GraphGUI.hasInitMem()) m_GraphGUI.ZoomAll();
      if (GetSafeHwnd()) InvalidateRect(nullptr, TRUE);
      return 0;
    }
  }
  // Script threads keep out while the document is replaced (the mark is taken under the lock
  // they hold while they look inside); everything of the earlier display goes before its objects
  // are freed.
  const WORD mark = g_LiveWndMap.GetMark(this);
  if (mark != 0) g_LiveWndMap.SetMark(this, 0);
  ResetBeforeLoad();
  if (m_Graph.OpenPic(path) != OPENPIC_OK) {
    if (mark != 0) g_LiveWndMap.SetMark(this, mark);
    if (m_GraphGUI.hasInitMem()) m_GraphGUI.ZoomAll();
    if (GetSafeHwnd()) InvalidateRect(nullptr, TRUE);
    return 0;
  }
  {
    // Script threads read the name through the registry's lock.
    std::string name = DisplayNameOf(path);
    g_LiveWndMap.WithLock([&] {
      CopyField(m_szFilePath, sizeof m_szFilePath, path);
      CopyField(m_szDisplayName, sizeof m_szDisplayName, name);
    });
  }
  // The window type is the low byte: bit 8 of the word is the no-vertical-pan flag.
  const int style = static_cast<int>(m_Graph.GetDisplayStyle() & 0xFF);
  m_nWndType = (style >= 0 && style <= 2) ? style : 0;

  m_rcWnd = CalcWindowRect(rect, point);
  if (!CreateOrMoveWindow(m_rcWnd)) {
    if (mark != 0) g_LiveWndMap.SetMark(this, mark);
    return 0;
  }

  if (!m_GraphGUI.hasInitMem()) {
    m_GraphGUI.AttachWnd(m_hWnd);
    m_GraphGUI.SetHostsObjectWindows(true);
    m_GraphGUI.AttachMap(&m_Graph);
    m_GraphGUI.InitMemDC(nullptr);
  } else if (m_GraphGUI.GetAttachedMap() != &m_Graph) {
    // Reading a display detaches the document's views; a second load binds it again.
    m_GraphGUI.AttachMap(&m_Graph);
  }
  CreatePlugIns();

  const bool shown = viewMark && *viewMark && GotoViewMark(viewMark, 0);
  if (!shown) {
    double xScale = 1.0, yScale = 1.0;
    const bool adaptive = wardeck_display::AdaptiveScaling(&xScale, &yScale);
    if ((m_Graph.IsNoVertPan() && wardeck_display::ProportionalRoaming()) || (!m_Graph.IsMapZoomable() && !adaptive)) {
      CRect page;
      GetClientRect(&page);
      m_GraphGUI.SetPage(&page);
      ShowNaturalScale(TRUE);
    } else {
      m_GraphGUI.ZoomAll();
    }
  }
  // The tag signs come with the display, from the main frame's copy of the tag table, before its
  // first paint: left to the next tag change, a display shown again (back, forward, a link) would
  // show its tagged devices bare for a while and the signs then appear by themselves. Placed after
  // the view is set, so that a sign beside the edge does not widen what the view shows.
  ReloadTagSigns();
  BuildSubscription();
  if (m_pNaviDlg && m_pView && !m_pView->NaviClosed(m_pNaviDlg)) ShowNaviDialog(TRUE);
  if (m_pLayerDlg && !m_pLayerDlg->m_bClosed) ShowLayerDialog(TRUE);
  // Live before the load script is queued: the worker may run it at once and must find the window.
  g_LiveWndMap.SetMark(this, 1);
  if (wardeck_display::RunDisplayScripts() && m_Graph.m_ScriptLenload > 0 && m_Graph.m_ScriptDataload) {
    if (m_pView) m_pView->RunLoadScript(m_Graph.m_ScriptDataload, this);
  }
  return 1;
}

CRect CGWnd::CalcWindowRect(LPRECT rect, POINT* point) {
  // (0,0,0,0) counts as no rectangle.
  const bool given = rect && (rect->left | rect->top | rect->right | rect->bottom) != 0;
  CRect result = given ? CRect(*rect) : m_Graph.GetClientRect();
  double xScale = 1.0, yScale = 1.0;
  if (wardeck_display::AdaptiveScaling(&xScale, &yScale)) {
    result.left = static_cast<LONG>(result.left * xScale);
    result.right = static_cast<LONG>(result.right * xScale);
    result.top = static_cast<LONG>(result.top * yScale);
    result.bottom = static_cast<LONG>(result.bottom * yScale);
  }
  if ((m_nWndType == 1 || m_nWndType == 2) && point) {
    const int width = result.Width();
    const int height = result.Height();
    const int caption = GetSystemMetrics(SM_CYCAPTION) + 2 * GetSystemMetrics(SM_CYFIXEDFRAME);
    const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
    result.left = point->x;
    result.right = point->x + width;
    if (point->y + height + caption < screenHeight) {
      result.top = point->y;
      result.bottom = point->y + height;
    } else {
      result.bottom = screenHeight - caption;
      result.top = result.bottom - height;
    }
  }
  return result;
}

BOOL CGWnd::CreateOrMoveWindow(const CRect& rect) {
  const bool popup = m_nWndType == 1 || m_nWndType == 2;
  if (!GetSafeHwnd()) {
    CWnd* host = nullptr;
    CWnd* parent = nullptr;
    CRect placed = rect;
    if (popup) {
      host = m_pView ? m_pView->CreatePopupHost(m_nWndType) : nullptr;
      if (!host) return FALSE;
      parent = host;
      placed = CRect(0, 0, rect.Width(), rect.Height());
    } else {
      parent = m_pView ? m_pView->OwnerWnd() : nullptr;
    }
    const DWORD style = WS_VISIBLE | (parent ? WS_CHILD : WS_POPUP);
    if (!Create(nullptr, nullptr, style, placed, parent, static_cast<UINT>(m_nWndId))) {
      if (host) m_pView->DestroyPopupHost(host);
      return FALSE;
    }
    if (host) m_pView->PlaceInPopupHost(host, this, rect);
    return TRUE;
  }
  // Inside a pop-up the window fills the dialog from its corner; a second load never makes a new
  // pop-up.
  CWnd* parent = GetParent();
  const bool hosted = parent && parent != (m_pView ? m_pView->OwnerWnd() : nullptr);
  if (hosted) {
    MoveWindow(0, 0, rect.Width(), rect.Height(), TRUE);
  } else {
    MoveWindow(&rect, TRUE);
  }
  return TRUE;
}

void CGWnd::CreatePlugIns() {
  const std::string group = m_pView ? std::string(m_pView->GroupCode()) : std::string();
  CArray<CBaseObj*, CBaseObj*>& plugs = GetObjectsByShape(SHAPE_PLUGIN);
  for (INT_PTR i = 0; i < plugs.GetSize(); ++i) {
    auto* plug = static_cast<CPlugObj*>(plugs[i]);
    plug->SetParentWnd(this);
    plug->SetRunType(1);
    char parameter[256] = {};
    std::snprintf(parameter, sizeof parameter, "%s", group.c_str());
    if (CVGPlugInCore* core = plug->CreatePlug(parameter)) {
      m_PlugIns.Add(core);
      if (m_pView) m_pView->RegisterPlugIn(this, core, plug->GetPlugObjName());
    }
  }
}

void CGWnd::ShowNaturalScale(BOOL redraw) {
  CRect client;
  GetClientRect(&client);
  m_GraphGUI.SetPara(CFPoint(client.Width() / 2.0, client.Height() / 2.0), 1.0);
  if (redraw) {
    m_GraphGUI.Draw(client);
  } else {
    m_GraphGUI.ReDraw(0);
  }
}

void CGWnd::ShowNaviDialog(BOOL show) {
  // The navigation window is the view's kind: a window of no view has none.
  if (!m_pView) return;
  if (show) {
    m_pView->DeleteNaviDialog(m_pNaviDlg);
    m_pNaviDlg = m_pView->CreateNaviDialog(&m_Graph);
    if (!m_pNaviDlg) return;
    m_pView->ShowNaviDialog(m_pNaviDlg, TRUE);
  } else if (m_pNaviDlg) {
    m_pView->ShowNaviDialog(m_pNaviDlg, FALSE);
  }
}

void CGWnd::ShowLayerDialog(BOOL show) {
  if (show) {
    if (m_pLayerDlg) {
      if (m_pLayerDlg->GetSafeHwnd()) m_pLayerDlg->DestroyWindow();
      delete m_pLayerDlg;
      m_pLayerDlg = nullptr;
    }
    CWnd* frame = wardeck_display::MainFrameWnd();
    auto dialog = std::make_unique<CDlgLayerControl>(&m_Graph, frame);
    if (!dialog->Create(IDD_LAYER_CONTROL, frame)) return;
    m_pLayerDlg = dialog.release();
    m_pLayerDlg->SetView(m_pView);
    CWnd* over = m_pView ? m_pView->OwnerWnd() : nullptr;
    m_pLayerDlg->CenterWindow(over ? over : this);
    m_pLayerDlg->ShowWindow(SW_SHOW);
  } else if (m_pLayerDlg) {
    m_pLayerDlg->SetView(m_pView);
    m_pLayerDlg->ShowWindow(SW_HIDE);
  }
}
