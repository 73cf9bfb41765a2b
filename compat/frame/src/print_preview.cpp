// Print preview: the window that takes the frame's client place, its button bar, and the pages
// drawn by the view's OnPrint on the printer's page and shown scaled to fit.
#include <algorithm>

#include "afxframe.h"
#include "compat/frame/print_preview.h"
#include "compat/gdi/object_functions.h"
#include "compat/wnd/window_dc.h"

// Shows a print job on screen by running the view's own printing code on the printer DC and
// scaling the result into a child window of the frame. Start expects a job that is already
// prepared and begun, and swaps child ids so that the preview takes the client window's place.
// Button clicks reach OnCommand, which changes the current page, page count or zoom and
// invalidates, and OnPaint then draws from that state. Close goes through the view's
// OnEndPrintPreview to RestoreFrame, which undoes Start and deletes both the job and the preview.
IMPLEMENT_DYNAMIC(CPreviewView, CWnd)

BEGIN_MESSAGE_MAP(CPreviewView, CWnd)
  ON_WM_PAINT()
  ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

namespace {

constexpr int kMargin = 8;
constexpr int kPageGap = 8;
// Zoom doubles and halves, so with this limit the steps are 1, 2 and 4.
constexpr int kMaxZoom = 4;

// The bar of push buttons above the preview; its buttons' commands go to the preview window.
class PreviewButtonBar : public CControlBar {
 public:
  CPreviewView* preview = nullptr;
  static constexpr int kButtonWidth = 64;
  static constexpr int kButtonHeight = 22;

  BOOL Make(CWnd* frame) {
    m_dwStyle = CBRS_TOP | CBRS_BORDER_BOTTOM;
    m_cxLeftBorder = m_cxRightBorder = 4;
    m_cyTopBorder = m_cyBottomBorder = 3;
    if (!CWnd::Create(AFX_WNDCONTROLBAR_CLASS, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), frame,
                      AFX_IDW_PREVIEW_BAR)) {
      return FALSE;
    }
    struct Item {
      UINT id;
      const char* text;
    };
    static const Item kItems[] = {{AFX_ID_PREVIEW_PRINT, "打印"},    {AFX_ID_PREVIEW_NEXT, "下一页"},
                                  {AFX_ID_PREVIEW_PREV, "上一页"},   {AFX_ID_PREVIEW_NUMPAGE, "两页"},
                                  {AFX_ID_PREVIEW_ZOOMIN, "放大"},   {AFX_ID_PREVIEW_ZOOMOUT, "缩小"},
                                  {AFX_ID_PREVIEW_CLOSE, "关闭"}};
    int x = m_cxLeftBorder;
    for (const Item& item : kItems) {
      HWND button = ::CreateWindowEx(0, "BUTTON", item.text, WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, x, m_cyTopBorder,
                                     kButtonWidth, kButtonHeight, m_hWnd,
                                     reinterpret_cast<HMENU>(static_cast<UINT_PTR>(item.id)), nullptr, nullptr);
      if (button == nullptr) return FALSE;
      x += kButtonWidth + 4;
    }
    return TRUE;
  }
  // The 7 must match the number of entries in kItems. Unstretched, the width is 7 * (64 + 4) + 4 +
  // 4 = 484 and the height is 22 + 3 + 3 + 1 = 29.
  CSize CalcFixedLayout(BOOL bStretch, BOOL) override {
    return CSize(bStretch ? 32767 : 7 * (kButtonWidth + 4) + m_cxLeftBorder + m_cxRightBorder,
                 kButtonHeight + m_cyTopBorder + m_cyBottomBorder + 1);
  }
  void OnUpdateCmdUI(CFrameWnd*, BOOL) override {
    if (preview == nullptr || preview->GetPrintInfo() == nullptr) return;
    CPrintInfo* info = preview->GetPrintInfo();
    auto enable = [this](UINT id, BOOL on) {
      if (CWnd* button = GetDlgItem(static_cast<int>(id))) button->EnableWindow(on);
    };
    // The last page on show is current + shown - 1. With pages 1 to 5, two shown and page 4
    // current, that is 5, so Next is disabled. OnNextPage makes the same test.
    enable(AFX_ID_PREVIEW_NEXT, info->m_nCurPage + info->m_nNumPreviewPages - 1 < info->GetMaxPage());
    enable(AFX_ID_PREVIEW_PREV, info->m_nCurPage > info->GetMinPage());
    enable(AFX_ID_PREVIEW_ZOOMIN, preview->GetZoom() < kMaxZoom);
    enable(AFX_ID_PREVIEW_ZOOMOUT, preview->GetZoom() > 1);
    // The label names what the next press will do, not the present state.
    if (CWnd* pages = GetDlgItem(AFX_ID_PREVIEW_NUMPAGE)) pages->SetWindowText(info->m_nNumPreviewPages == 2 ? "一页" : "两页");
  }
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
    // A nonzero lParam means the command came from a child control, here one of the buttons.
    if (preview != nullptr && lParam != 0) {
      // For the print and close commands this bar is destroyed and deleted before SendMessage
      // returns, so no member may be used afterwards.
      preview->SendMessage(WM_COMMAND, LOWORD(wParam), 0);
      return TRUE;
    }
    return CControlBar::OnCommand(wParam, lParam);
  }
  // The bar is made with new in Start and frees itself with its window, so DestroyWindow ends its
  // life.
  void PostNcDestroy() override { delete this; }
};

}  // namespace

CPreviewView::CPreviewView() = default;

// Destroyed with its frame before it was closed: the job it held goes with it.
CPreviewView::~CPreviewView() { delete m_pInfo; }

BOOL CPreviewView::Start(CView* pPrintView, CPrintInfo* pInfo, HDC hPrinterDC) {
  CFrameWnd* frame = pPrintView != nullptr ? pPrintView->GetParentFrame() : nullptr;
  if (frame == nullptr || pInfo == nullptr || hPrinterDC == nullptr) return FALSE;
  m_pPrintView = pPrintView;
  m_pInfo = pInfo;
  m_hPrinterDC = hPrinterDC;
  // For a printer these are the printable area in device pixels, not the full sheet.
  m_sizePaper = CSize(::GetDeviceCaps(hPrinterDC, HORZRES), ::GetDeviceCaps(hPrinterDC, VERTRES));
  // GetPageRect divides by both sizes, so neither may be zero.
  if (m_sizePaper.cx <= 0 || m_sizePaper.cy <= 0) return FALSE;
  m_pInfo->m_nCurPage = m_pInfo->GetMinPage();

  // The frame's client window steps aside under another id; the bars hide while previewing.
  m_pHiddenClient = frame->GetDlgItem(AFX_IDW_PANE_FIRST);
  if (!CWnd::Create(AFX_WNDFRAMEORVIEW_CLASS, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), frame,
                    AFX_IDW_PANE_LAST)) {
    m_pHiddenClient = nullptr;
    return FALSE;
  }
  if (m_pHiddenClient != nullptr) {
    m_pHiddenClient->SetDlgCtrlID(AFX_IDW_PANE_LAST - 1);
    m_pHiddenClient->ShowWindow(SW_HIDE);
  }
  // The frame's layout gives the main area to the child with this id. The old client has already
  // given it up, so two children never hold it together.
  SetDlgCtrlID(AFX_IDW_PANE_FIRST);
  for (CControlBar* bar : frame->m_listControlBars) {
    // Only bars visible now are remembered, so one the user had already hidden stays hidden after
    // the preview.
    if (bar->m_hWnd == nullptr || !bar->IsVisible()) continue;
    m_hiddenBars.push_back(bar);
  }
  for (CControlBar* bar : m_hiddenBars) frame->ShowControlBar(bar, FALSE, TRUE);
  auto* buttons = new PreviewButtonBar;
  buttons->preview = this;
  if (!buttons->Make(frame)) {
    if (buttons->m_hWnd != nullptr) {
      buttons->DestroyWindow();
    } else {
      delete buttons;
    }
    RestoreFrame();
    return FALSE;
  }
  m_pButtonBar = buttons;
  frame->RecalcLayout();
  buttons->OnUpdateCmdUI(frame, FALSE);
  Invalidate();
  return TRUE;
}

// Both axes use the smaller scale, which keeps the page's proportions. For a client of 824 x 616,
// two pages and a 1600 x 2000 page, the room is 400 x 600 per page, the scales are 0.25 and 0.3,
// and each page becomes 400 x 500, with the second starting at 8 + 408 = 416. At zoom 2 the pages
// are 800 x 1000 and run past the window.
CRect CPreviewView::GetPageRect(int index) const {
  CRect client;
  GetClientRect(&client);
  int pages = m_pInfo != nullptr ? static_cast<int>(m_pInfo->m_nNumPreviewPages) : 1;
  int availWidth = std::max(1, (client.Width() - 2 * kMargin - (pages - 1) * kPageGap) / pages);
  int availHeight = std::max(1, client.Height() - 2 * kMargin);
  // Fitted to the window, then enlarged by the zoom.
  double scale = std::min(static_cast<double>(availWidth) / m_sizePaper.cx,
                          static_cast<double>(availHeight) / m_sizePaper.cy) * m_nZoom;
  int width = std::max(1, static_cast<int>(m_sizePaper.cx * scale));
  int height = std::max(1, static_cast<int>(m_sizePaper.cy * scale));
  int left = kMargin + index * (width + kPageGap);
  return CRect(left, kMargin, left + width, kMargin + height);
}

BOOL CPreviewView::RenderPage(UINT nPage, HDC target, const CRect& rect) {
  if (m_pPrintView == nullptr || m_pInfo == nullptr) return FALSE;
  HDC page = m_hPrinterDC;
  // The page is blanked and read back in its own pixels, whatever mapping the view's printing left
  // on the printer's DC (a view that maps inches reads its page from a rectangle larger than the paper).
  const int outer = ::SaveDC(page);
  ::SetMapMode(page, MM_TEXT);
  ::SetWindowOrgEx(page, 0, 0, nullptr);
  ::SetViewportOrgEx(page, 0, 0, nullptr);
  // This second save holds the plain pixel mapping. Restoring it after the view has printed lets
  // StretchBlt read the page in pixels, while the outer save brings back the mapping found on
  // entry.
  int saved = ::SaveDC(page);
  ::PatBlt(page, 0, 0, m_sizePaper.cx, m_sizePaper.cy, WHITENESS);
  CDC dc;
  dc.Attach(page);
  // The view learns which page to draw from m_nCurPage, so it is lent to the page being drawn and
  // put back afterwards; otherwise showing a second page would move the preview on.
  UINT keep = m_pInfo->m_nCurPage;
  m_pInfo->m_nCurPage = nPage;
  m_pInfo->m_bContinuePrinting = TRUE;
  m_pPrintView->OnPrepareDC(&dc, m_pInfo);
  // Set after OnPrepareDC, because DPtoLP must convert with the mapping the view has just chosen.
  m_pInfo->m_rectDraw.SetRect(0, 0, m_sizePaper.cx, m_sizePaper.cy);
  dc.DPtoLP(&m_pInfo->m_rectDraw);
  m_pPrintView->OnPrint(&dc, m_pInfo);
  m_pInfo->m_nCurPage = keep;
  // The DC belongs to the job's print dialog, so it is detached before the local CDC goes and
  // would delete it.
  dc.Detach();
  ::RestoreDC(page, saved);
  ::SetStretchBltMode(target, HALFTONE);
  ::StretchBlt(target, rect.left, rect.top, rect.Width(), rect.Height(), page, 0, 0, m_sizePaper.cx, m_sizePaper.cy,
               SRCCOPY);
  ::RestoreDC(page, outer);
  return TRUE;
}

BOOL CPreviewView::OnEraseBkgnd(CDC* pDC) {
  CRect client;
  GetClientRect(&client);
  pDC->FillSolidRect(&client, ::GetSysColor(COLOR_APPWORKSPACE));
  // TRUE tells Windows that the background is done.
  return TRUE;
}

void CPreviewView::OnPaint() {
  CPaintDC dc(this);
  if (m_pInfo == nullptr || m_bClosing) return;
  for (UINT i = 0; i < m_pInfo->m_nNumPreviewPages; ++i) {
    UINT page = m_pInfo->m_nCurPage + i;
    // With two pages shown and the last page current, the second place stays empty.
    if (page > m_pInfo->GetMaxPage()) break;
    CRect rect = GetPageRect(static_cast<int>(i));
    // The paper's outline and shadow, then the page.
    dc.FillSolidRect(rect.left + 3, rect.top + 3, rect.Width(), rect.Height(), RGB(0, 0, 0));
    RenderPage(page, dc.m_hDC, rect);
    dc.Draw3dRect(rect.left - 1, rect.top - 1, rect.Width() + 2, rect.Height() + 2, RGB(0, 0, 0), RGB(0, 0, 0));
  }
}

void CPreviewView::OnNextPage() {
  if (m_pInfo->m_nCurPage + m_pInfo->m_nNumPreviewPages - 1 >= m_pInfo->GetMaxPage()) return;
  // Moves by one page even when two are shown, so pages 1 and 2 are followed by 2 and 3.
  ++m_pInfo->m_nCurPage;
  Invalidate();
}

void CPreviewView::OnPrevPage() {
  if (m_pInfo->m_nCurPage <= m_pInfo->GetMinPage()) return;
  --m_pInfo->m_nCurPage;
  Invalidate();
}

void CPreviewView::OnNumPageChange() {
  m_pInfo->m_nNumPreviewPages = m_pInfo->m_nNumPreviewPages == 1 ? 2 : 1;
  // Back to fitting the window, since the room for each page has changed.
  m_nZoom = 1;
  Invalidate();
}

void CPreviewView::OnZoomIn() {
  if (m_nZoom < kMaxZoom) m_nZoom *= 2;
  Invalidate();
}

void CPreviewView::OnZoomOut() {
  if (m_nZoom > 1) m_nZoom /= 2;
  Invalidate();
}

void CPreviewView::OnPreviewPrint() {
  // Kept in a local because Close can delete this object, and the print command is sent after it.
  CView* view = m_pPrintView;
  Close();
  // The real job runs with the print dialog, as the print command does.
  if (view != nullptr && view->m_hWnd != nullptr) view->SendMessage(WM_COMMAND, ID_FILE_PRINT);
}

BOOL CPreviewView::OnCommand(WPARAM wParam, LPARAM lParam) {
  switch (LOWORD(wParam)) {
    case AFX_ID_PREVIEW_NEXT:
      OnNextPage();
      break;
    case AFX_ID_PREVIEW_PREV:
      OnPrevPage();
      break;
    case AFX_ID_PREVIEW_NUMPAGE:
      OnNumPageChange();
      break;
    case AFX_ID_PREVIEW_ZOOMIN:
      OnZoomIn();
      break;
    case AFX_ID_PREVIEW_ZOOMOUT:
      OnZoomOut();
      break;
    case AFX_ID_PREVIEW_PRINT:
      OnPreviewPrint();
      // Returns at once, as the preview and its bar may be gone; the other commands break out to
      // refresh the buttons.
      return TRUE;
    case AFX_ID_PREVIEW_CLOSE:
      Close();
      return TRUE;
    default:
      return CWnd::OnCommand(wParam, lParam);
  }
  if (m_pButtonBar != nullptr) {
    CFrameWnd* frame = GetParentFrame();
    m_pButtonBar->OnUpdateCmdUI(frame, FALSE);
  }
  return TRUE;
}

void CPreviewView::Close() {
  if (m_bClosing || m_pPrintView == nullptr) return;
  // Blocks a second Close and stops OnPaint from using the job while it is being ended.
  m_bClosing = TRUE;
  CDC dc;
  dc.Attach(m_hPrinterDC);
  // The default handler calls OnEndPrinting and then RestoreFrame, which deletes the job, its
  // printer DC and this object. An override must still lead to RestoreFrame, or the preview stays
  // up with m_bClosing set.
  m_pPrintView->OnEndPrintPreview(&dc, m_pInfo, CPoint(0, 0), this);
  // Uses only the local CDC, since members may be gone. The handle may already be deleted, and
  // detaching keeps the CDC from deleting it again.
  dc.Detach();
}

void CPreviewView::RestoreFrame() {
  CFrameWnd* frame = m_pPrintView != nullptr ? m_pPrintView->GetParentFrame() : nullptr;
  CPrintInfo* info = m_pInfo;
  // Cleared first, so that a paint during the teardown finds no job and the destructor does not
  // delete it a second time.
  m_pInfo = nullptr;
  if (m_pButtonBar != nullptr) {
    m_pButtonBar->DestroyWindow();
    m_pButtonBar = nullptr;
  }
  // Gives up the client id before the old client takes it back, so that RecalcLayout finds one
  // window under it.
  if (m_hWnd != nullptr) SetDlgCtrlID(AFX_IDW_PANE_LAST);
  if (m_pHiddenClient != nullptr && m_pHiddenClient->m_hWnd != nullptr) {
    m_pHiddenClient->SetDlgCtrlID(AFX_IDW_PANE_FIRST);
    m_pHiddenClient->ShowWindow(SW_SHOW);
  }
  m_pHiddenClient = nullptr;
  if (frame != nullptr) {
    for (CControlBar* bar : m_hiddenBars) {
      if (bar->m_hWnd != nullptr) frame->ShowControlBar(bar, TRUE, TRUE);
    }
    m_hiddenBars.clear();
    frame->RecalcLayout();
    if (m_pPrintView != nullptr && m_pPrintView->m_hWnd != nullptr) frame->SetActiveView(m_pPrintView);
  }
  // The job (and its printer DC, which the dialog holds) ends with the preview.
  delete info;
  if (m_hWnd != nullptr) {
    DestroyWindow();  // PostNcDestroy deletes this
  } else {
    delete this;
  }
}

// Also runs when the frame destroys the preview without Close; the destructor then frees the job
// still held in m_pInfo.
void CPreviewView::PostNcDestroy() { delete this; }
