// CView: painting through OnPrepareDC/OnDraw, activation in its frame, and its place on the route.
#include "compat/frame/view.h"

#include "compat/frame/frame_wnd.h"
#include "compat/gdi/cdc.h"
#include "compat/wnd/message_map.h"
#include "compat/wnd/win_app.h"
#include "compat/wnd/window_dc.h"

IMPLEMENT_DYNAMIC(CView, CWnd)

BEGIN_MESSAGE_MAP(CView, CWnd)
ON_WM_CREATE()
ON_WM_DESTROY()
ON_WM_PAINT()
ON_WM_MOUSEACTIVATE()
ON_MESSAGE(WM_INITIALUPDATE, OnInitialUpdateMessage)
END_MESSAGE_MAP()

CView::CView() = default;

CView::~CView() {
  if (m_pDocument != nullptr) m_pDocument->RemoveView(this);
}

BOOL CView::PreCreateWindow(CREATESTRUCT& cs) {
  if (cs.lpszClass == nullptr) cs.lpszClass = AFX_WNDFRAMEORVIEW_CLASS;
  cs.style |= WS_CLIPSIBLINGS;
  // A view's border is drawn as the sunken client edge (its frame then drops its own).
  if (cs.style & WS_BORDER) {
    cs.dwExStyle |= WS_EX_CLIENTEDGE;
    cs.style &= ~static_cast<LONG>(WS_BORDER);
  }
  return CWnd::PreCreateWindow(cs);
}

int CView::OnCreate(LPCREATESTRUCT lpcs) {
  if (CWnd::OnCreate(lpcs) == -1) return -1;
  auto* context = static_cast<CCreateContext*>(lpcs->lpCreateParams);
  if (context != nullptr && context->m_pCurrentDoc != nullptr) context->m_pCurrentDoc->AddView(this);
  return 0;
}

void CView::OnDestroy() {
  // No frame keeps a view that is going: its own, and the main frame (a view in a bar can be the
  // main frame's active view while its window lies in a floating frame).
  CFrameWnd* frame = GetParentFrame();
  if (frame != nullptr && frame->GetActiveView() == this) frame->SetActiveView(nullptr, FALSE);
  CWnd* main = AfxGetMainWnd();
  if (main != nullptr && main != frame && main->IsFrameWnd()) {
    auto* mainFrame = reinterpret_cast<CFrameWnd*>(main);
    if (mainFrame->GetActiveView() == this) mainFrame->SetActiveView(nullptr, FALSE);
  }
  CWnd::OnDestroy();
}

void CView::PostNcDestroy() {
  // The document may close itself when its last view goes (RemoveView in the destructor).
  delete this;
}

void CView::OnPaint() {
  CPaintDC dc(this);
  OnPrepareDC(&dc);
  OnDraw(&dc);
}

void CView::OnPrepareDC(CDC* pDC, CPrintInfo* /*pInfo*/) {
  static_cast<void>(pDC);
}

void CView::OnInitialUpdate() { OnUpdate(nullptr, 0, nullptr); }

void CView::OnUpdate(CView* pSender, LPARAM /*lHint*/, CObject* /*pHint*/) {
  static_cast<void>(pSender);
  Invalidate(TRUE);
}

void CView::OnActivateView(BOOL bActivate, CView* pActivateView, CView* /*pDeactiveView*/) {
  if (bActivate && pActivateView == this) {
    CFrameWnd* frame = GetParentFrame();
    // The view takes the focus when its frame is the active one.
    if (frame != nullptr && ::GetFocus() != m_hWnd && !::IsChild(m_hWnd, ::GetFocus())) SetFocus();
  }
}

void CView::OnActivateFrame(UINT /*nState*/, CFrameWnd* /*pFrameWnd*/) {}

BOOL CView::IsSelected(const CObject* /*pDocItem*/) const { return FALSE; }

int CView::OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message) {
  // The frames above answer first (an MDI child frame becomes the active child there).
  int result = CWnd::OnMouseActivate(pDesktopWnd, nHitTest, message);
  if (result == MA_NOACTIVATE || result == MA_NOACTIVATEANDEAT) return result;
  CFrameWnd* frame = GetParentFrame();
  if (frame == nullptr) return result;
  // A click in the frame's active view that lost the focus gives the focus back to it; a click in
  // any other view makes that view the active one, which takes the focus.
  HWND focus = ::GetFocus();
  if (frame->GetActiveView() == this && focus != m_hWnd && !::IsChild(m_hWnd, focus)) {
    OnActivateView(TRUE, this, this);
  } else {
    frame->SetActiveView(this);
  }
  return result;
}

LRESULT CView::OnInitialUpdateMessage(WPARAM, LPARAM) {
  OnInitialUpdate();
  return 0;
}

BOOL CView::PreTranslateMessage(MSG* pMsg) { return CWnd::PreTranslateMessage(pMsg); }

BOOL CView::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
  // Commands only (not control notifications) go on to the document.
  if (m_pDocument != nullptr && (nCode == CN_COMMAND || nCode == static_cast<int>(CN_UPDATE_COMMAND_UI))) {
    return m_pDocument->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
  }
  return FALSE;
}
