// The pop-up display window: placement on the view's screen, the keys it keeps from the dialog
// keyboard, closing, and the own caption of pop-up type 1.
#include "view/PopWndDlg.h"

#include <string>

#include "compat/paths.h"
#include "compat/profile.h"
#include "host/DisplayHost.h"
#include "display/GWnd.h"
#include "view/WardeckView.h"

namespace {

// Side of the square close button in pixels. It is also the area that BitBlt fills, so a larger
// close picture is cropped to its top left 24 by 24 pixels.
constexpr int kCloseButtonSize = 24;

// A picture named by [弹出窗口] <key>, from KVROOT\bmp ("." without KVROOT); null when unset or missing.
HANDLE LoadCaptionPicture(const char* key, UINT type) {
  CString ini = DisplayHost().IniPath();
  char name[260] = {};
  GetPrivateProfileString("弹出窗口", key, "", name, sizeof name, ini);
  if (name[0] == '\0') return nullptr;
  std::string root = compat::KvRoot();
  if (root.empty() || root.size() > 258) root = ".";
  std::string path = compat::JoinBareName(root + "\\bmp", name);
  if (path.empty()) return nullptr;
  // Zero width and height keep the picture's own size. The caller owns the returned handle and
  // frees it by kind: DeleteObject for a bitmap, DestroyIcon for an icon.
  return ::LoadImage(nullptr, path.c_str(), type, 0, 0, LR_LOADFROMFILE);
}

void DrawBitmap(CDC& dc, HBITMAP bitmap, const CRect& target, bool stretch) {
  if (bitmap == nullptr) return;
  BITMAP info{};
  ::GetObject(bitmap, sizeof info, &info);
  CDC memory;
  memory.CreateCompatibleDC(&dc);
  // The previous bitmap is selected back at the end, because the caller deletes the picture next
  // and GDI does not delete a bitmap still selected into a DC.
  HGDIOBJ old = ::SelectObject(memory.GetSafeHdc(), bitmap);
  if (stretch) {
    dc.StretchBlt(target.left, target.top, target.Width(), target.Height(), &memory, 0, 0, info.bmWidth, info.bmHeight,
                  SRCCOPY);
  } else {
    dc.BitBlt(target.left, target.top, target.Width(), target.Height(), &memory, 0, 0, SRCCOPY);
  }
  ::SelectObject(memory.GetSafeHdc(), old);
}

}  // namespace

BEGIN_MESSAGE_MAP(CPopWndDlg, CDialog)
ON_WM_NCPAINT()
ON_WM_NCCALCSIZE()
ON_WM_NCACTIVATE()
ON_WM_NCHITTEST()
ON_WM_NCMOUSEMOVE()
ON_WM_NCLBUTTONDOWN()
ON_WM_NCLBUTTONUP()
END_MESSAGE_MAP()

CPopWndDlg::CPopWndDlg(CWnd* pParent) : CDialog(IDD, pParent) {}

CPopWndDlg::~CPopWndDlg() = default;

// With a dialog frame of 3 and a caption of 23 pixels the strip is 26 high.
int CPopWndDlg::CustomCaptionHeight() { return ::GetSystemMetrics(SM_CYDLGFRAME) + ::GetSystemMetrics(SM_CYCAPTION); }

// WS_CAPTION includes the border bits, so removing it also takes the frame; WS_EX_DLGMODALFRAME
// brings a dialog frame back. The zero flags leave the frame unrecalculated here; SWP_FRAMECHANGED
// in SetDisplayWnd does that, so this belongs before it.
void CPopWndDlg::UseCustomCaption() {
  m_bCustomCaption = 1;
  ModifyStyle(WS_CAPTION, 0, 0);
  ModifyStyleEx(WS_EX_WINDOWEDGE, WS_EX_DLGMODALFRAME, 0);
}

void CPopWndDlg::SetDisplayWnd(CGWnd* wnd, LPRECT rect, int screen) {
  // A replaced display window is destroyed, but passing the same window again only places it anew.
  if (m_pDisplayWnd != nullptr && m_pDisplayWnd != wnd && m_pDisplayWnd->GetSafeHwnd() != nullptr) {
    m_pDisplayWnd->DestroyWindow();
  }
  m_pDisplayWnd = wnd;
  if (wnd == nullptr || rect == nullptr) return;

  const int offset = screen * ::GetSystemMetrics(SM_CXSCREEN);
  // Screens are taken to lie side by side, each as wide as the primary. A left edge not beyond the
  // offset counts as relative to the view's screen: with 1920 pixels and screen 1, 100 becomes
  // 2020, while 2020 stays.
  const int x = rect->left > offset ? rect->left : rect->left + offset;
  const int y = rect->top;
  int width = rect->right - rect->left;
  int height = rect->bottom - rect->top;
  // Type 1 draws its own caption in the room type 2's caption takes, so both are placed alike.
  const int type = wnd->GetWndType();
  // A window of another type is still hosted, but the dialog is neither placed nor shown here.
  if (type != 1 && type != 2) return;
  // The rectangle describes the client area, so the frame is added around it: 800 by 600 with a
  // frame of 3 and a caption of 23 gives 806 by 629.
  width += 2 * ::GetSystemMetrics(SM_CXDLGFRAME);
  height += 2 * ::GetSystemMetrics(SM_CYDLGFRAME) + ::GetSystemMetrics(SM_CYCAPTION);
  // Kept whole on its view's monitor: one opened near the right edge does not reach the next monitor.
  const int screenRight = offset + ::GetSystemMetrics(SM_CXSCREEN);
  int left = x;
  // On screen 0 of width 1920, a window 806 wide asked for at 1500 moves to 1114. The left limit
  // is applied afterwards, so a window wider than the screen keeps its left edge visible.
  if (left + width > screenRight) left = screenRight - width;
  if (left < offset) left = offset;
  SetWindowPos(&CWnd::wndTop, left, y, width, height, SWP_SHOWWINDOW | SWP_FRAMECHANGED);
  SetWindowText(wnd->GetDisplayName());
}

BOOL CPopWndDlg::PreTranslateMessage(MSG* pMsg) {
  if (pMsg->message == WM_KEYDOWN) {
    // Dispatched directly to the focused window, because the dialog's own key handling would turn
    // Enter into OnOK and Esc into OnCancel, which closes the pop-up.
    if (pMsg->wParam == VK_RETURN || pMsg->wParam == VK_ESCAPE) {
      ::TranslateMessage(pMsg);
      ::DispatchMessage(pMsg);
      return TRUE;
    }
    const bool ctrlF5 = pMsg->wParam == VK_F5 && ::GetKeyState(VK_CONTROL) < 0;
    if ((ctrlF5 || pMsg->wParam == VK_INSERT || pMsg->wParam == VK_DELETE) && m_pDisplayWnd != nullptr) {
      // Delete passes 0, Insert and Ctrl+F5 pass 1. Without a hosted display these keys take the
      // normal dialog route.
      m_pDisplayWnd->CheckDataSource(pMsg->wParam == VK_DELETE ? 0 : 1);
      return TRUE;
    }
  }
  return CDialog::PreTranslateMessage(pMsg);
}

// WM_CLOSE also ends here through the default dialog handling. The member is cleared first, so a
// caption repaint during the teardown finds no display to name. Nothing may touch the object after
// the last call, since PostNcDestroy deletes it.
void CPopWndDlg::OnCancel() {
  CGWnd* hosted = m_pDisplayWnd;
  m_pDisplayWnd = nullptr;
  if (hosted != nullptr && hosted->GetSafeHwnd() != nullptr) hosted->DestroyWindow();
  DestroyWindow();
}

// The object must therefore be created with new.
void CPopWndDlg::PostNcDestroy() { delete this; }

// ---- own caption (type 1) ----

void CPopWndDlg::OnNcCalcSize(BOOL bCalcValidRects, NCCALCSIZE_PARAMS* lpncsp) {
  CDialog::OnNcCalcSize(bCalcValidRects, lpncsp);
  if (!m_bCustomCaption) return;
  // The client starts below the strip; the side and bottom frames stay the dialog's.
  RECT& client = lpncsp->rgrc[0];
  // The base class has already moved the top down by the dialog frame, so that is taken off before
  // the strip is added: window top 100 gives 103, then 103 - 3 + 26 = 126. The next line keeps a
  // very low window from getting a negative client height.
  const int top = static_cast<int>(lpncsp->rgrc[0].top) - ::GetSystemMetrics(SM_CYDLGFRAME) + CustomCaptionHeight();
  client.top = top < client.bottom ? top : client.bottom;
}

void CPopWndDlg::OnNcPaint() {
  CDialog::OnNcPaint();
  if (m_bCustomCaption) DrawCustomCaption(m_nCloseState);
}

BOOL CPopWndDlg::OnNcActivate(BOOL bActive) {
  BOOL result = CDialog::OnNcActivate(bActive);
  // The default activation handling repaints the non-client area, so the strip is drawn again over
  // it.
  if (m_bCustomCaption) DrawCustomCaption(m_nCloseState);
  return result;
}

// Draws in window coordinates, with the origin at the window's corner rather than the client's.
// The pictures are loaded and freed on each call.
void CPopWndDlg::DrawCustomCaption(int closeState) {
  CRect window;
  GetWindowRect(&window);
  const int width = window.Width();
  const int strip = CustomCaptionHeight();
  CWindowDC dc(this);
  CRect stripRect(0, 0, width, strip);
  auto* caption = static_cast<HBITMAP>(LoadCaptionPicture("标题栏", IMAGE_BITMAP));
  if (caption != nullptr) {
    DrawBitmap(dc, caption, stripRect, true);
    ::DeleteObject(caption);
  } else {
    dc.FillSolidRect(&stripRect, ::GetSysColor(COLOR_ACTIVECAPTION));
  }

  const int frameX = ::GetSystemMetrics(SM_CXFRAME);
  const int iconSize = ::GetSystemMetrics(SM_CYSIZE);
  CRect icon(frameX, (strip - iconSize) / 2, frameX + iconSize, (strip - iconSize) / 2 + iconSize);
  auto* iconHandle = static_cast<HICON>(LoadCaptionPicture("窗口图标", IMAGE_ICON));
  if (iconHandle != nullptr) {
    ::DrawIconEx(dc.GetSafeHdc(), icon.left, icon.top, iconHandle, icon.Width(), icon.Height(), 0, nullptr, DI_NORMAL);
    ::DestroyIcon(iconHandle);
  }
  CRect close(width - frameX - kCloseButtonSize, (strip - kCloseButtonSize) / 2, width - frameX,
              (strip - kCloseButtonSize) / 2 + kCloseButtonSize);
  static const char* const kCloseKeys[] = {"关闭平常", "关闭激活", "关闭按下"};
  auto* closePicture = static_cast<HBITMAP>(LoadCaptionPicture(kCloseKeys[closeState % 3], IMAGE_BITMAP));
  if (closePicture != nullptr) {
    DrawBitmap(dc, closePicture, close, false);
    ::DeleteObject(closePicture);
  } else {
    // Without pictures of its own the caption still shows the way out: the standard close button.
    dc.DrawFrameControl(&close, DFC_CAPTION, DFCS_CAPTIONCLOSE | (closeState == 2 ? DFCS_PUSHED : 0));
  }

  if (m_pDisplayWnd != nullptr) {
    CFont* font = CFont::FromHandle(static_cast<HFONT>(::GetStockObject(SYSTEM_FIXED_FONT)));
    CFont* oldFont = dc.SelectObject(font);
    dc.SetTextColor(RGB(255, 255, 255));
    dc.SetBkMode(TRANSPARENT);
    CRect title(frameX, 0, close.left, strip);
    dc.DrawText(m_pDisplayWnd->GetDisplayName(), -1, &title, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    dc.SelectObject(oldFont);
  }
  // Kept in screen coordinates, because the non-client mouse messages deliver screen points.
  m_rcIcon = icon;
  m_rcIcon.OffsetRect(window.left, window.top);
  m_rcClose = close;
  m_rcClose.OffsetRect(window.left, window.top);
}

LRESULT CPopWndDlg::OnNcHitTest(CPoint point) {
  if (m_bCustomCaption) {
    CRect window;
    GetWindowRect(&window);
    if (point.y >= window.top && point.y < window.top + CustomCaptionHeight() && window.PtInRect(point)) {
      if (m_rcClose.PtInRect(point)) return HTCLOSE;
      if (m_rcIcon.PtInRect(point)) return HTSYSMENU;
      // Reporting the rest of the strip as caption lets Windows drag the window by it.
      return HTCAPTION;
    }
  }
  return CDialog::OnNcHitTest(point);
}

void CPopWndDlg::OnNcMouseMove(UINT nHitTest, CPoint point) {
  if (m_bCustomCaption) {
    int state = m_rcClose.PtInRect(point) ? 1 : 0;
    // Redrawing only on a change spares reloading the pictures at each mouse move.
    if (state != m_nCloseState) {
      m_nCloseState = state;
      DrawCustomCaption(state);
    }
  }
  CDialog::OnNcMouseMove(nHitTest, point);
}

void CPopWndDlg::OnNcLButtonDown(UINT nHitTest, CPoint point) {
  if (m_bCustomCaption && m_rcClose.PtInRect(point)) {
    m_nCloseState = 2;
    DrawCustomCaption(2);
    // The base class is skipped because the default handling of a press on HTCLOSE tracks the
    // mouse itself and would take the button release that OnNcLButtonUp waits for.
    return;
  }
  CDialog::OnNcLButtonDown(nHitTest, point);
}

void CPopWndDlg::OnNcLButtonUp(UINT nHitTest, CPoint point) {
  if (m_bCustomCaption) {
    if (m_rcIcon.PtInRect(point) && m_pDisplayWnd != nullptr) {
      MessageBox(m_pDisplayWnd->GetDisplayName(), nullptr, MB_OK);
    } else if (m_rcClose.PtInRect(point)) {
      m_nCloseState = 0;
      // Posted rather than sent, so this handler finishes with the object before closing deletes
      // it.
      PostMessage(WM_CLOSE);
    }
  }
  CDialog::OnNcLButtonUp(nHitTest, point);
}
