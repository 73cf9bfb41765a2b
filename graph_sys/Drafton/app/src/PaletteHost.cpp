// The palette's host view.
#include "Drafton/MetaBoxView.h"

#include "Drafton/DraftonView.h"
#include "Drafton/MainFrm.h"

#include "graph/FeatureManage.h"

// Hosts the palette control inside a view and gives the editing view access to it. The control is
// created as a child, filled with folders and stretched over the client area on each resize.
// CDraftonView finds it through the main frame, asks it for the chosen symbol and passes back
// which drawing tool is in use.
IMPLEMENT_DYNCREATE(CMetaBoxView, CView)

BEGIN_MESSAGE_MAP(CMetaBoxView, CView)
ON_WM_CREATE()
ON_WM_SIZE()
ON_WM_MOUSEACTIVATE()
END_MESSAGE_MAP()

int CMetaBoxView::OnCreate(LPCREATESTRUCT lpcs) {
  if (CView::OnCreate(lpcs) == -1) return -1;
  if (!m_wndPalette.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), this, IDC_PALETTE, 0x3FC)) return -1;
  m_wndPalette.SetOwner(this);
  // The two fixed folders must come first: the palette finds a toolbox by subtracting two from the
  // folder index.
  m_wndPalette.AddFolder("一般图元", PALETTE_GENERAL);
  m_wndPalette.AddFolder("复合图元", PALETTE_COMPOUND);
  for (int i = 0; i < g_FeatureMan.m_nToolBoxNum; ++i) {
    if (S_ToolBox* box = g_FeatureMan.GetToolBoxInfo(static_cast<short>(i))) m_wndPalette.AddFolder(box->szName, i);
  }
  // Selecting a folder notifies the owner, so SetOwner has to come earlier.
  m_wndPalette.SetSelFolder(0);
  return 0;
}

void CMetaBoxView::OnSize(UINT type, int cx, int cy) {
  CView::OnSize(type, cx, cy);
  // WM_SIZE can arrive before the palette window exists.
  if (m_wndPalette.m_hWnd != nullptr) m_wndPalette.MoveWindow(0, 0, cx, cy, TRUE);
}

int CMetaBoxView::OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message) {
  // Calling CWnd's handler bypasses CView's, which would make this view the frame's active view.
  return CWnd::OnMouseActivate(pDesktopWnd, nHitTest, message);
}

int CMetaBoxView::GetCurSymbol(short& symClass, short& symId, short& state) {
  return m_wndPalette.GetCurSymbol(&symClass, &symId, &state);
}

int CMetaBoxView::GetCurSymbolClass() { return m_wndPalette.GetCurSymbolClass(); }

namespace {

CMetaBoxView* FramePalette() {
  CWnd* main = AfxGetMainWnd();
  if (main == nullptr || !main->IsKindOf(RUNTIME_CLASS(CMainFrame))) return nullptr;
  return static_cast<CMainFrame*>(main)->GetMetaBoxView();
}

}  // namespace

// The canvases reach the palette through the editing view, their host, and the main frame.
void CDraftonView::GetCurSymbol(short* classId, short* symbolId, short* status) {
  CMetaBoxView* palette = FramePalette();
  short c = -1, s = -1, t = -1;
  // On failure the caller's variables stay unchanged, so they need values beforehand.
  if (palette == nullptr || !palette->GetCurSymbol(c, s, t)) return;
  *classId = c;
  *symbolId = s;
  *status = t;
}

short CDraftonView::GetCurSymbolClass() {
  CMetaBoxView* palette = FramePalette();
  return palette != nullptr ? static_cast<short>(palette->GetCurSymbolClass()) : 0;
}

void CDraftonView::DrawToolChanged(CViewWnd* canvas, int code) {
  CMetaBoxView* palette = FramePalette();
  // Reports from a canvas other than the current one are ignored.
  if (palette != nullptr && canvas == CurrentCanvas()) palette->Palette().ShowToolInUse(code);
}
