// The canvas window: construction, binding to a display, painting with the editing grid, grid
// snap and focus.
#include "Drafton/ViewWnd.h"

#include <cmath>
#include <cstring>

#include "CanvasTool.h"
#include "ToolSide.h"
#include "select/SelectTool.h"
#include "select/TemplateArea.h"
#include "Drafton/CanvasHost.h"
#include "Drafton/CanvasStep.h"
#include "Drafton/EditorDefaults.h"
#include "Drafton/URCommand.h"
#include "canvas_ids.h"
#include "compat/gbk.h"
#include "graph/BaseObj.h"
#include "graph/Global.h"
#include "graph/VGGraph.h"
#include "memdc.h"

namespace {

CCanvasHost* g_pCanvasHost = nullptr;

// The multiple of width at or toward zero from v: the integer part, divided with truncation.
double GridMultiple(double v, int width) {
  const double whole = std::trunc(v);
  if (!(std::fabs(whole) < 9.0e18)) return whole;
  const long long w = width;
  return static_cast<double>(static_cast<long long>(whole) / w * w);
}

// Grid positions from low while below high + width; at most a screen's worth, whatever the range.
long long GridSteps(double low, double high, int width) {
  const double steps = std::ceil((high + width - low) / width);
  if (!(steps > 0)) return 0;
  return steps > 100000 ? 100000 : static_cast<long long>(steps);
}

int GridWidth() {
  g_EditorDefaults.m_nGridWidth = g_EditorDefaults.GridWidthInUse();
  return g_EditorDefaults.m_nGridWidth;
}

}  // namespace

void SetCanvasHost(CCanvasHost* host) { g_pCanvasHost = host; }
CCanvasHost* GetCanvasHost() { return g_pCanvasHost; }

IMPLEMENT_DYNCREATE(CViewWnd, CWnd)

BEGIN_MESSAGE_MAP(CViewWnd, CWnd)
  ON_WM_PAINT()
  ON_WM_ERASEBKGND()
  ON_WM_SETFOCUS()
  ON_WM_KILLFOCUS()
  ON_MESSAGE(WM_APP + 12, OnTextBoxEnded)
  // Mouse, keys, the context menu and the view commands.
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONUP()
  ON_WM_LBUTTONDBLCLK()
  ON_WM_RBUTTONDOWN()
  ON_WM_MOUSEMOVE()
  ON_WM_MOUSEWHEEL()
  ON_WM_KEYDOWN()
  ON_WM_SETCURSOR()
  ON_COMMAND(32999, OnEditOptions)
  ON_COMMAND(33105, OnNamedViews)
  ON_COMMAND(32943, OnDrawStyle)
  ON_COMMAND(33071, OnSubDisplays)
  ON_COMMAND(32774, OnZoomWindow)
  ON_UPDATE_COMMAND_UI(32774, OnUpdateZoomWindow)
  ON_COMMAND(32775, OnZoomIn)
  ON_UPDATE_COMMAND_UI(32775, OnUpdateZoomIn)
  ON_COMMAND(32776, OnZoomOut)
  ON_UPDATE_COMMAND_UI(32776, OnUpdateZoomOut)
  ON_COMMAND(32777, OnZoomAll)
  ON_COMMAND(32778, OnZoomActual)
  ON_COMMAND_RANGE(32858, 32861, OnPanStep)
  ON_COMMAND(32779, OnPanMode)
  ON_UPDATE_COMMAND_UI(32779, OnUpdatePanMode)
  ON_COMMAND(32780, OnFullScreen)
  ON_COMMAND(32857, OnPropertyBar)
  ON_COMMAND_RANGE(33060, 33062, OnEditWindowScript)
  ON_COMMAND(57636, OnFind)
  ON_COMMAND(ID_CANVAS_ACTIONS, OnActionSettings)
  ON_COMMAND(32826, OnNewGroup)
  ON_UPDATE_COMMAND_UI(32826, OnUpdateNewGroup)
  ON_MESSAGE(WM_USER + 0x1F5, OnAtsLinkMessage)
END_MESSAGE_MAP()

CViewWnd::CViewWnd()
    : m_URCmdStack(50),
      m_pToolSide(std::make_unique<CToolSide>(*this)),
      m_pSelectTool(std::make_unique<CSelectTool>(*m_pToolSide)),
      m_RubberColor(::GetSysColor(COLOR_WINDOW)),
      m_pTemplateArea(std::make_unique<CTemplateArea>()) {
  CGlobal::scaleStep = 1.25;
  g_EditorDefaults.m_nNudgeStep = 1;
  g_EditorDefaults.m_bContinuousCreate = 0;
  g_EditorDefaults.m_bLinkDataDirect = 0;
  SetTemplateMode(0);
}

CViewWnd::CToolSide& CViewWnd::Tools() { return *m_pToolSide; }

CViewWnd::~CViewWnd() {
  // A step still open on the canvas records nothing once it has gone.
  if (m_pOpenStep) m_pOpenStep->CanvasGone();
  m_SelList.DelAll(nullptr);
  // The connection-check dialog is told and closes, whether or not its pick is on.
  CloseTopoCheckDialog();
  // Objects the canvas still owns: copies of an unrecorded attribute change, removals not yet
  // recorded and objects dropped within the action.
  for (int i = 0; i < m_AttrCopyList.GetListLen(); ++i) static_cast<CBaseObj*>(m_AttrCopyList.GetNth(i))->Delete();
  for (int i = 0; i < m_PendingRemoveList.GetListLen(); ++i) {
    static_cast<CBaseObj*>(m_PendingRemoveList.GetNth(i))->Delete();
  }
  for (CBaseObj* obj : m_Dropped) obj->Delete();
  m_Dropped.clear();
  m_PendingPlaces.clear();
  m_AttrCopyList.DelAll(nullptr);
  m_ChangedList.DelAll(nullptr);
  m_PendingRemoveList.DelAll(nullptr);
  m_PendingAddList.DelAll(nullptr);
  m_HitList.DelAll(nullptr);
  m_CycleList.DelAll(nullptr);
  // A text still being typed ends with its box; nothing of it is added now.
  if (m_hTextBox != nullptr && ::IsWindow(m_hTextBox)) ::DestroyWindow(m_hTextBox);
  m_hTextBox = nullptr;
  DropEndedTexts();
  m_GraphGUI.Close();
  if (m_hWnd && ::IsWindow(m_hWnd)) DestroyWindow();
}

BOOL CViewWnd::Create(const char* name, const RECT& rect, CWnd* parent, int windowIndex) {
  return CWnd::Create(nullptr, name, WS_CHILD | WS_VISIBLE, rect, parent, 1000 + windowIndex);
}

CVGGraph* CViewWnd::GetWndMap() {
  if (g_pCanvasHost) {
    if (CVGGraph* graph = g_pCanvasHost->GetGraph(m_WndIndex)) return graph;
  }
  return m_pDisplay;
}

int CViewWnd::AttachWndMap(int index) {
  m_WndIndex = index;
  CVGGraph* graph = GetWndMap();
  {
    CClientDC dc(this);
    m_GraphGUI.InitMemDC(&dc);
  }
  m_GraphGUI.AttachMap(graph);
  m_GraphGUI.AttachWnd(m_hWnd);
  m_GraphGUI.SetHostsObjectWindows(true);
  m_GraphGUI.SetPage(nullptr);
  CRect client;
  GetClientRect(&client);
  m_GraphGUI.SetPara(CFPoint(client.Width() / 2.0, client.Height() / 2.0), 1.0);
  m_GraphGUI.SetScale(1.0);
  CRgn region;
  region.CreateRectRgnIndirect(&client);
  m_GraphGUI.Draw(region);
  if (graph) {
    m_MapZoomable = graph->GetZoomMoveFlag();
    m_MapPanOnly = graph->IsNoVertPan();
  }
  if (g_pCanvasHost) g_pCanvasHost->SetZoomText(m_GraphGUI.GetCurScale());
  m_RubberColor = RGB(255, 255, 255);
  return 1;
}

void CViewWnd::SetWndName(const char* name) {
  if (!name) return;
  std::memset(m_szWndName, 0, sizeof m_szWndName);
  gbk::CopyToField(m_szWndName, kWndNameSize, name);
}

void CViewWnd::ShowWnd(BOOL show) {
  m_bShown = show;
  if (!m_hWnd) return;
  if (!show) {
    ShowWindow(SW_HIDE);
    return;
  }
  ShowWindow(SW_SHOW);
  SetWindowPos(&CWnd::wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  SetFocus();
}

void CViewWnd::UpdateOverview() {
  if (g_pCanvasHost) g_pCanvasHost->UpdateOverview(static_cast<COLORREF>(-1));
}

void CViewWnd::RefreshPropertyView() {
  if (g_pCanvasHost) g_pCanvasHost->RefreshPropertyView();
}

void CViewWnd::UpdateOverviewBkColor(COLORREF colour) {
  if (g_pCanvasHost) g_pCanvasHost->UpdateOverview(colour);
}

void CViewWnd::ShowInfo(const char* text) { AfxMessageBox(text, MB_OK | MB_ICONINFORMATION); }

// Painting -------------------------------------------------------------------------------------------

BOOL CViewWnd::OnEraseBkgnd(CDC*) { return TRUE; }

void CViewWnd::OnPaint() {
  CPaintDC dc(this);
  GetClientRect(&m_ClientRect);
  CRect clip;
  dc.GetClipBox(&clip);
  {
    CMemDC memory(&dc, &m_ClientRect);
    m_GraphGUI.BitBlt2DC(&memory, clip);
    if (m_ShowGrid) DrawGrid(&memory);
  }
  // The frame goes on top of the copied picture, which would otherwise cover it.
  m_pTemplateArea->DrawFrame(*this);
  // The copy wiped the XOR feedback inside clip: put it back, so the next erase finds it.
  RedrawFeedback(clip);
}

void CViewWnd::DrawGrid(CDC* dc) {
  if (!m_ShowGrid || !dc || !m_GraphGUI.GetAttachedMap()) return;
  const int width = GridWidth();
  // A step under two pixels would set every pixel of the window and more: no grid then.
  double step = width;
  m_GraphGUI.MapToClient(&step);
  if (!(std::fabs(step) >= kMinGridPixels)) return;
  CRect client;
  GetClientRect(&client);
  CFRect map;
  m_GraphGUI.ClientToMap(&client, &map);
  map.NormalizeRect();
  // Positions are counted, not summed: far from the origin adding a width may not move a double.
  const long long columns = GridSteps(map.left, map.right, width);
  const long long rows = GridSteps(map.top, map.bottom, width);
  const int oldMode = dc->SetBkMode(TRANSPARENT);
  if (!g_EditorDefaults.m_bGridLines) {
    for (long long i = 0; i < columns; ++i) {
      const double x = GridMultiple(map.left + static_cast<double>(i) * width, width);
      for (long long j = 0; j < rows; ++j) {
        CFPoint p(x, GridMultiple(map.top + static_cast<double>(j) * width, width));
        CPoint at;
        m_GraphGUI.MapToClient(&p, &at);
        dc->SetPixel(at.x, at.y, RGB(0, 0, 0));
      }
    }
  } else {
    auto line = [&](CFPoint a, CFPoint b) {
      CPoint ends[2];
      CFPoint points[2] = {a, b};
      m_GraphGUI.MapToClient(points, ends, 2);
      CPen pen(PS_DOT, 1, RGB(192, 192, 192));
      CPen* old = dc->SelectObject(&pen);
      dc->MoveTo(ends[0]);
      dc->LineTo(ends[1]);
      dc->SelectObject(old);
    };
    const double top = GridMultiple(map.top - width, width), bottom = GridMultiple(map.bottom + width, width);
    const double left = GridMultiple(map.left - width, width), right = GridMultiple(map.right + width, width);
    for (long long i = 0; i < columns; ++i) {
      const double x = GridMultiple(map.left + static_cast<double>(i) * width, width);
      line(CFPoint(x, top), CFPoint(x, bottom));
    }
    for (long long j = 0; j < rows; ++j) {
      const double y = GridMultiple(map.top + static_cast<double>(j) * width, width);
      line(CFPoint(left, y), CFPoint(right, y));
    }
  }
  dc->SetBkMode(oldMode);
}

void CViewWnd::SnapToGrid(CPoint* pt) {
  if (!pt || !m_ShowGrid || !g_EditorDefaults.m_bGridSnap || !m_GraphGUI.GetAttachedMap()) return;
  const int width = GridWidth();
  CFPoint map;
  m_GraphGUI.ClientToMap(pt, &map);
  map = CFPoint(GridMultiple(map.x, width), GridMultiple(map.y, width));
  m_GraphGUI.MapToClient(&map, pt);
}

// Focus ----------------------------------------------------------------------------------------------

void CViewWnd::OnSetFocus(CWnd* oldWnd) {
  CWnd::OnSetFocus(oldWnd);
  SetActiveWindow();
  if (g_pCanvasHost) g_pCanvasHost->CanvasFocused(this);
}

void CViewWnd::OnKillFocus(CWnd* newWnd) {
  CWnd::OnKillFocus(newWnd);
  RedrawAll();
}
