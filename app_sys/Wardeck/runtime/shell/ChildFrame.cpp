/*
 * Frames for MDI children without caption or border, laid out side by side, one screen width
 * apart. A count shared by all frames gives each new one its place; it rises after a successful
 * creation and goes back to zero only through the reset.
 */
#include "shell/ChildFrame.h"

#include <atomic>

#include "compat/menu/cmenu.h"
#include "compat/menu/menu_api.h"

namespace {
std::atomic<int> g_childFrames{0};
}  // namespace

IMPLEMENT_DYNCREATE(CChildFrame, CMDIChildWnd)

BEGIN_MESSAGE_MAP(CChildFrame, CMDIChildWnd)
ON_WM_CREATE()
ON_COMMAND(ID_WINDOW_NEW, OnWindowNew)
END_MESSAGE_MAP()

CChildFrame::CChildFrame() = default;
CChildFrame::~CChildFrame() = default;

int CChildFrame::CreatedCount() { return g_childFrames.load(); }
void CChildFrame::ResetCreatedCount() { g_childFrames = 0; }

BOOL CChildFrame::PreCreateWindow(CREATESTRUCT& cs) {
  if (!CMDIChildWnd::PreCreateWindow(cs)) return FALSE;
  // Assigned after the base call, so whatever style bits that call set, caption and sizing border
  // included, are dropped.
  cs.style = WS_CHILD;
  cs.dwExStyle &= ~static_cast<DWORD>(WS_EX_CLIENTEDGE);
  return TRUE;
}

LRESULT CChildFrame::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // Owner-drawn image menus size their items themselves; the request goes no further.
  if (message == WM_MEASUREITEM) {
    if (HMENU tracked = compat::menu::TrackedMenu()) {
      // Finds only a CMenu already attached to the handle, never a temporary wrapper, so the
      // object's own MeasureItem runs.
      if (CMenu* menu = CMenu::FromHandlePermanent(tracked)) {
        menu->MeasureItem(reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam));
      }
    }
    return 0;
  }
  return CMDIChildWnd::WindowProc(message, wParam, lParam);
}

int CChildFrame::OnCreate(LPCREATESTRUCT lpcs) {
  if (CMDIChildWnd::OnCreate(lpcs) == -1) return -1;
  int width = GetSystemMetrics(SM_CXSCREEN);
  int height = GetSystemMetrics(SM_CYSCREEN);
  // With two frames counted and a 1920-pixel-wide screen, x is 3840.
  SetWindowPos(nullptr, g_childFrames.load() * width, 0, width, height, SWP_NOZORDER);
  // Destroying a frame does not lower this, so its place is not reused.
  ++g_childFrames;
  return 0;
}

void CChildFrame::OnWindowNew() { SendMessage(WM_COMMAND, ID_FILE_NEW, 0); }
