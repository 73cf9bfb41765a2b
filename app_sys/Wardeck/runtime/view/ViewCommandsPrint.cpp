// Printing the base display: the window's current image cut into page-wide slices side by side,
// 800 x 600 logical units to a screen-sized page, every slice shown in the preview at once; the
// print dialog is moved onto the monitor under the cursor.
#include <algorithm>

#include "afxgdi.h"
#include "compat/frame/print_info.h"
#include "compat/wnd/hook_api.h"
#include "display/GWnd.h"
#include "graph/GraphGUI.h"
#include "view/WardeckView.h"

namespace {

// Set by a print command until the first window it activates has been moved.
bool g_centreNextDialog = false;
HHOOK g_centreHook = nullptr;

LRESULT CALLBACK CenterDialogHook(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HCBT_ACTIVATE && g_centreNextDialog) {
    HDC screen = ::GetDC(nullptr);
    const int cx = ::GetDeviceCaps(screen, HORZRES);
    const int cy = ::GetDeviceCaps(screen, VERTRES);
    ::ReleaseDC(nullptr, screen);
    POINT cursor{0, 0};
    ::GetCursorPos(&cursor);
    if (cx > 0) {
      const int k = (cursor.x + cx - 1) / cx - 1;
      int left = static_cast<int>(cx * k + cx / 2.0 - 305.0);
      int top = cy / 2 - 215;
      if (left <= 0) left = 0;
      if (top <= 0) top = 0;
      ::SetWindowPos(reinterpret_cast<HWND>(wParam), nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    }
    g_centreNextDialog = false;
  }
  return ::CallNextHookEx(g_centreHook, code, wParam, lParam);
}

void SetPrintMapping(CDC* dc) {
  dc->SetMapMode(MM_ANISOTROPIC);
  dc->SetWindowExt(800, 600);
  dc->SetViewportExt(dc->GetDeviceCaps(LOGPIXELSX) * 800 / 96, dc->GetDeviceCaps(LOGPIXELSY) * 600 / 96);
}

// The printer's page in logical units.
CSize PageSize(CDC* dc) {
  POINT corner{dc->GetDeviceCaps(HORZRES), dc->GetDeviceCaps(VERTRES)};
  ::DPtoLP(dc->GetSafeHdc(), &corner, 1);
  return CSize(corner.x, corner.y);
}

}  // namespace

void CWardeckView::PrintCommand(UINT id) {
  g_centreNextDialog = true;
  g_centreHook = ::SetWindowsHookEx(WH_CBT, CenterDialogHook, nullptr, ::GetCurrentThreadId());
  if (id == 57609) {
    OnFilePrintPreview();
  } else {
    OnFilePrint();
  }
  if (g_centreHook != nullptr) ::UnhookWindowsHookEx(g_centreHook);
  g_centreHook = nullptr;
  g_centreNextDialog = false;
}

BOOL CWardeckView::OnPreparePrinting(CPrintInfo* pInfo) { return DoPreparePrinting(pInfo); }

void CWardeckView::OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo) {
  SetPrintMapping(pDC);
  if (m_pBaseWnd == nullptr || m_pBaseWnd->GetSafeHwnd() == nullptr) return;
  const CSize page = PageSize(pDC);
  CRect client;
  m_pBaseWnd->GetClientRect(&client);
  if (page.cx <= 0) return;
  const UINT pages = static_cast<UINT>(std::max(1, (client.Width() + page.cx - 1) / page.cx));
  pInfo->SetMaxPage(pages);
  // The preview lays every slice beside the one before, as the printed pages lie side by side, so
  // that it shows the whole display and not only its first page's share.
  if (pInfo->m_bPreview) pInfo->m_nNumPreviewPages = pages;
}

void CWardeckView::OnPrint(CDC* pDC, CPrintInfo* pInfo) {
  SetPrintMapping(pDC);
  CGraphGUI* gui = GetBaseGraphGUI();
  if (m_pBaseWnd == nullptr || m_pBaseWnd->GetSafeHwnd() == nullptr || gui == nullptr) return;
  const CSize page = PageSize(pDC);
  CRect client;
  m_pBaseWnd->GetClientRect(&client);
  const int w = client.Width(), h = client.Height();
  if (w <= 0 || h <= 0 || page.cx <= 0 || page.cy <= 0) return;
  CDC memory;
  CClientDC windowDc(m_pBaseWnd);
  if (!memory.CreateCompatibleDC(&windowDc)) return;
  CBitmap image;
  if (!image.CreateCompatibleBitmap(&windowDc, w, h)) return;
  CBitmap* old = memory.SelectObject(&image);
  gui->BitBlt2DC(&memory, CRect(0, 0, w, h));
  const int n = static_cast<int>(pInfo->m_nCurPage);
  const int x0 = page.cx * (n - 1);
  const int x1 = std::min(page.cx * n, w);
  const int y1 = std::min(static_cast<int>(page.cy), h);
  if (x1 > x0) pDC->BitBlt(0, 0, x1 - x0, y1, &memory, x0, 0, SRCCOPY);
  memory.SelectObject(old);
}

void CWardeckView::OnEndPrinting(CDC* pDC, CPrintInfo* pInfo) {
  (void)pDC;
  (void)pInfo;
}
