// CToolBar: buttons from a TOOLBAR resource, states from update handlers, clicks to the frame.
#include <algorithm>
#include <cstring>

#include "compat/cmn/common_defs.h"
#include "compat/frame/toolbar.h"
#include "compat/gdi/bitmap_functions.h"
#include "compat/gdi/gdi_objects.h"
#include "compat/gdi/object_functions.h"
#include "compat/res/resources.h"
#include "compat/wnd/window_dc.h"

// Lays out a row or column of buttons, paints them from one strip of images, and turns a click
// into WM_COMMAND for the dock site, the owner or the parent. SetButtons fills the button list,
// and GetItemRect derives each rectangle from it for painting, hit testing and tool tips alike.
// Update handlers reach the buttons through ToolCmdUI, which rewrites style bits by way of
// SetButtonStyle. The mouse handlers share m_nHot and m_nPressed, where -1 means no button. The
// tip control holds a copy of the rectangles, so UpdateTools has to run again when they move.
IMPLEMENT_DYNAMIC(CToolBar, CControlBar)

BEGIN_MESSAGE_MAP(CToolBar, CControlBar)
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONUP()
  ON_WM_MOUSEMOVE()
  ON_WM_MOUSELEAVE()
  ON_MESSAGE(WM_SETTEXT, OnSetTextMessage)
  ON_WM_WINDOWPOSCHANGED()
  ON_NOTIFY_EX_RANGE(TTN_NEEDTEXT, 0, 0xFFFF, OnToolTipText)
END_MESSAGE_MAP()

namespace {

// What an update handler wishes for a button becomes the button's style bits.
class ToolCmdUI : public CCmdUI {
 public:
  // Replaces only the disabled bit and leaves the others alone. m_pOther must be a CToolBar, since
  // the cast is unchecked; OnUpdateCmdUI sets it so.
  void Enable(BOOL bOn) override {
    CCmdUI::Enable(bOn);
    auto* bar = static_cast<CToolBar*>(m_pOther);
    UINT style = bar->GetButtonStyle(static_cast<int>(m_nIndex)) & ~TBBS_DISABLED;
    if (!bOn) style |= TBBS_DISABLED;
    bar->SetButtonStyle(static_cast<int>(m_nIndex), style);
  }
  // 1 sets the checked bit, 2 the indeterminate bit, and other values clear both. TBBS_CHECKBOX is
  // added in each case, so a button stays marked as a check box after being unchecked.
  void SetCheck(int nCheck) override {
    CCmdUI::SetCheck(nCheck);
    auto* bar = static_cast<CToolBar*>(m_pOther);
    UINT style = bar->GetButtonStyle(static_cast<int>(m_nIndex)) & ~(TBBS_CHECKED | TBBS_INDETERMINATE);
    if (nCheck == 1) style |= TBBS_CHECKED;
    if (nCheck == 2) style |= TBBS_INDETERMINATE;
    bar->SetButtonStyle(static_cast<int>(m_nIndex), style | TBBS_CHECKBOX);
  }
  // Buttons are drawn without text, so a text set by a shared menu handler is dropped here.
  void SetText(LPCSTR) override {}
};

// Takes the part of the command's string after the first newline: "Opens a file\nOpen" gives
// "Open". A string without a newline, or no string at all, gives no tip.
CString CommandTip(UINT id) {
  char text[512] = {0};
  if (::LoadString(nullptr, id, text, sizeof(text)) <= 0) return CString();
  const char* newline = std::strchr(text, '\n');
  return newline == nullptr ? CString() : CString(newline + 1);
}

}  // namespace

CToolBar::CToolBar() {
  m_cxLeftBorder = m_cxRightBorder = 2;
  m_cyTopBorder = m_cyBottomBorder = 2;
}

// The window goes first, while the tip control and the bitmap its handlers use still exist. The
// bar owns both.
CToolBar::~CToolBar() {
  DestroyWindow();
  delete m_pTips;
  if (m_hbmImages != nullptr) ::DeleteObject(m_hbmImages);
}

BOOL CToolBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID) {
  return CreateEx(pParentWnd, 0, dwStyle, CRect(m_cxLeftBorder, m_cyTopBorder, m_cxRightBorder, m_cyBottomBorder),
                  nID);
}

BOOL CToolBar::CreateEx(CWnd* pParentWnd, DWORD /*dwCtrlStyle*/, DWORD dwStyle, CRect rcBorders, UINT nID) {
  if (pParentWnd == nullptr) return FALSE;
  // Each axis is judged as a pair: 2 is used only when both of its borders are 0. Left 0 with
  // right 4 is kept as given, while 0 and 0 become 2 and 2.
  SetBorders(rcBorders.left == 0 && rcBorders.right == 0 ? 2 : rcBorders.left,
             rcBorders.top == 0 && rcBorders.bottom == 0 ? 2 : rcBorders.top,
             rcBorders.left == 0 && rcBorders.right == 0 ? 2 : rcBorders.right,
             rcBorders.top == 0 && rcBorders.bottom == 0 ? 2 : rcBorders.bottom);
  m_dwStyle = dwStyle & CBRS_ALL;
  DWORD windowStyle = (dwStyle & ~CBRS_ALL) | WS_CHILD;
  CRect empty(0, 0, 0, 0);
  if (!CWnd::Create(AFX_WNDCONTROLBAR_CLASS, nullptr, windowStyle, empty, pParentWnd, nID)) return FALSE;
  SetOwner(pParentWnd);
  // The bar works without tips, so a tip control that can't be created does not fail the call.
  // m_pTips is then null, which the tip methods test for.
  if (m_dwStyle & CBRS_TOOLTIPS) {
    m_pTips = new CToolTipCtrl;
    if (m_pTips->Create(this)) {
      m_pTips->Activate(TRUE);
    } else {
      delete m_pTips;
      m_pTips = nullptr;
    }
  }
  return TRUE;
}

// Removes the old tools and adds one for each button that can be hit, with its present rectangle.
// Does nothing until the tip control has a window.
void CToolBar::UpdateTools() {
  if (m_pTips == nullptr || m_pTips->m_hWnd == nullptr) return;
  for (int i = 0; i < m_nTools; ++i) m_pTips->DelTool(this, static_cast<UINT_PTR>(i + 1));
  m_nTools = 0;
  for (int i = 0; i < GetCount(); ++i) {
    const Button& button = m_buttons[static_cast<size_t>(i)];
    if (button.style & (TBBS_SEPARATOR | TBBS_HIDDEN)) continue;
    CRect rect;
    GetItemRect(i, &rect);
    // Tools are numbered by index + 1; the text is asked when the tip shows.
    m_pTips->AddTool(this, LPSTR_TEXTCALLBACK, &rect, static_cast<UINT_PTR>(i + 1));
    // Holds the highest tool number, not the number of tools. Button, separator, button adds tools
    // 1 and 3 and leaves 3 here, so the next call covers 1 to 3 when removing.
    m_nTools = i + 1;
  }
}

// Passes a copy of the mouse message being handled to the tip control, which follows the pointer
// through it. Called from the handlers for moving and pressing, and without effect outside message
// handling.
void CToolBar::RelayToTips() {
  if (m_pTips == nullptr || m_pTips->m_hWnd == nullptr) return;
  const MSG* current = GetCurrentMessage();
  if (current == nullptr) return;
  MSG relay = *current;
  relay.hwnd = m_hWnd;
  m_pTips->RelayEvent(&relay);
}

BOOL CToolBar::OnToolTipText(UINT, NMHDR* pNMHDR, LRESULT* pResult) {
  *pResult = 0;
  // Notifications from other tip controls are declined with FALSE and left for another handler.
  if (m_pTips == nullptr || pNMHDR->hwndFrom != m_pTips->m_hWnd) return FALSE;
  auto* info = reinterpret_cast<NMTTDISPINFO*>(pNMHDR);
  CString tip = GetButtonTip(static_cast<int>(pNMHDR->idFrom) - 1);
  // The tip field holds 79 characters; a longer tip is cut without splitting a character.
  int length = 0;
  while (length < tip.GetLength()) {
    unsigned char lead = static_cast<unsigned char>(tip[length]);
    int step = (lead >= 0x81 && lead <= 0xFE) ? 2 : 1;
    // Stops one short of the field's size to leave room for the final zero. With 78 bytes used, a
    // two-byte character would need 80 and is dropped.
    if (length + step > static_cast<int>(sizeof(info->szText)) - 1) break;
    length += step;
  }
  std::memcpy(info->szText, static_cast<LPCSTR>(tip), static_cast<size_t>(length));
  info->szText[length] = '\0';
  // Points at the buffer inside the caller's structure, because tip is gone once this method
  // returns.
  info->lpszText = info->szText;
  return TRUE;
}

// The base class goes first; the tools are then measured from the client area as it is after the
// move.
void CToolBar::OnWindowPosChanged(WINDOWPOS* lpwndpos) {
  CControlBar::OnWindowPosChanged(lpwndpos);
  UpdateTools();
}

BOOL CToolBar::LoadToolBar(UINT nIDResource) { return LoadToolBar(MAKEINTRESOURCE(nIDResource)); }

BOOL CToolBar::LoadToolBar(LPCSTR lpszResourceName) {
  HRSRC found = ::FindResource(nullptr, lpszResourceName, RT_TOOLBAR);
  if (found == nullptr) return FALSE;
  HGLOBAL data = ::LoadResource(nullptr, found);
  DWORD size = ::SizeofResource(nullptr, found);
  const auto* words = static_cast<const WORD*>(::LockResource(data));
  // version, width, height, count, then the ids; anything short is refused whole.
  if (words == nullptr || size < 8 || words[0] != 1) return FALSE;
  WORD count = words[3];
  // Checks that the ids really fit before they are read: a count of 3 needs 8 + 2 * 3 = 14 bytes.
  if (size < 8u + 2u * count) return FALSE;
  std::vector<UINT> ids(words + 4, words + 4 + count);
  // A button is 7 pixels larger than its image each way, so 16 by 15 gives 23 by 22. The sizes
  // must be set before SetButtons, which measures the tool rectangles with them.
  SetSizes(CSize(words[1] + 7, words[2] + 7), CSize(words[1], words[2]));
  if (!SetButtons(ids.data(), static_cast<int>(ids.size()))) return FALSE;
  // The picture of the same number; a bar without one shows empty faces.
  HBITMAP images = ::LoadBitmap(nullptr, lpszResourceName);
  // The old bitmap is deleted only once a new one is loaded, so a bar that already had images
  // keeps them when this resource has none.
  if (images != nullptr) {
    if (m_hbmImages != nullptr) ::DeleteObject(m_hbmImages);
    m_hbmImages = images;
  }
  return TRUE;
}

// The calls with :: reach the Windows function, which this method's name would otherwise hide. On
// failure the old images stay.
BOOL CToolBar::LoadBitmap(UINT nIDResource) {
  HBITMAP images = ::LoadBitmap(nullptr, MAKEINTRESOURCE(nIDResource));
  if (images == nullptr) return FALSE;
  if (m_hbmImages != nullptr) ::DeleteObject(m_hbmImages);
  m_hbmImages = images;
  return TRUE;
}

// Separators take no image, so button, separator, button uses images 0 and 1. A null array makes
// nIDCount separators, to be filled in later with SetButtonInfo.
BOOL CToolBar::SetButtons(const UINT* lpIDArray, int nIDCount) {
  if (nIDCount < 0) return FALSE;
  m_buttons.clear();
  int image = 0;
  for (int i = 0; i < nIDCount; ++i) {
    Button button;
    button.id = lpIDArray != nullptr ? lpIDArray[i] : ID_SEPARATOR;
    if (button.id == ID_SEPARATOR) {
      button.style = TBBS_SEPARATOR;
    } else {
      button.image = image++;
    }
    m_buttons.push_back(button);
  }
  if (m_hWnd != nullptr) Invalidate();
  UpdateTools();
  return TRUE;
}

void CToolBar::SetSizes(SIZE sizeButton, SIZE sizeImage) {
  m_sizeButton = sizeButton;
  m_sizeImage = sizeImage;
}

// A height of 0 or less goes back to the height that follows from the button size.
void CToolBar::SetHeight(int cyHeight) { m_cyForcedHeight = std::max(cyHeight, 0); }

int CToolBar::CommandToIndex(UINT nIDFind) const {
  for (size_t i = 0; i < m_buttons.size(); ++i) {
    if (m_buttons[i].id == nIDFind) return static_cast<int>(i);
  }
  return -1;
}

UINT CToolBar::GetItemID(int nIndex) const {
  if (nIndex < 0 || nIndex >= GetCount()) return 0;
  return m_buttons[static_cast<size_t>(nIndex)].id;
}

UINT CToolBar::GetButtonStyle(int nIndex) const {
  if (nIndex < 0 || nIndex >= GetCount()) return 0;
  return m_buttons[static_cast<size_t>(nIndex)].style;
}

// An unchanged style returns early, since update handlers set the same style over and over;
// otherwise only this button is repainted.
void CToolBar::SetButtonStyle(int nIndex, UINT nStyle) {
  if (nIndex < 0 || nIndex >= GetCount()) return;
  Button& button = m_buttons[static_cast<size_t>(nIndex)];
  if (button.style == nStyle) return;
  button.style = nStyle;
  if (m_hWnd != nullptr) {
    CRect rect;
    GetItemRect(nIndex, &rect);
    InvalidateRect(&rect);
  }
}

void CToolBar::GetButtonInfo(int nIndex, UINT& nID, UINT& nStyle, int& iImage) const {
  nID = GetItemID(nIndex);
  nStyle = GetButtonStyle(nIndex);
  iImage = (nIndex < 0 || nIndex >= GetCount()) ? -1 : m_buttons[static_cast<size_t>(nIndex)].image;
}

void CToolBar::SetButtonInfo(int nIndex, UINT nID, UINT nStyle, int iImage) {
  if (nIndex < 0 || nIndex >= GetCount()) return;
  Button& button = m_buttons[static_cast<size_t>(nIndex)];
  button.id = nID;
  button.style = nStyle;
  button.image = iImage;
  // The new style may hide the button or make it a separator, which moves the ones after it, so
  // the whole bar is repainted.
  if (m_hWnd != nullptr) Invalidate();
}

// Adds up the visible buttons along the bar and puts the borders on top. Separators count with
// their own fixed width in both directions.
CSize CToolBar::CalcSize(BOOL bHorz) const {
  int length = 0;
  for (const Button& button : m_buttons) {
    if (button.style & TBBS_HIDDEN) continue;
    length += (button.style & TBBS_SEPARATOR) ? kSeparatorWidth : (bHorz ? m_sizeButton.cx : m_sizeButton.cy);
  }
  CRect inside(0, 0, 0, 0);
  CalcInsideRect(inside, bHorz);
  // The empty rectangle, shrunk by the borders and the gripper, tells what they take.
  int extraAlong = bHorz ? (inside.left - inside.right) : (inside.top - inside.bottom);
  int extraAcross = bHorz ? (inside.top - inside.bottom) : (inside.left - inside.right);
  int thickness = (bHorz ? m_sizeButton.cy : m_sizeButton.cx) + extraAcross;
  // SetHeight fixes the bar's height; the buttons are centred in it.
  if (m_cyForcedHeight > 0 && bHorz) thickness = m_cyForcedHeight;
  CSize size = bHorz ? CSize(length + extraAlong, thickness) : CSize(thickness, length + extraAlong);
  return size;
}

// A stretched bar asks for 32767 along its length, meaning as much as there is; its thickness
// stays that of CalcSize.
CSize CToolBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz) {
  CSize size = CalcSize(bHorz);
  if (bStretch) {
    if (bHorz) {
      size.cx = 32767;
    } else {
      size.cy = 32767;
    }
  }
  return size;
}

CSize CToolBar::CalcDynamicLayout(int nLength, DWORD nMode) {
  if (nMode & (LM_HORZDOCK | LM_VERTDOCK)) {
    return CalcFixedLayout((nMode & LM_STRETCH) != 0, (nMode & LM_HORZDOCK) != 0);
  }
  // Floating: one row, whatever length is offered.
  static_cast<void>(nLength);
  return CalcSize(TRUE);
}

// Adds up the lengths of the visible buttons before nIndex: with 23-pixel buttons and an inside
// edge at 2, the third starts at 2 + 46 = 48. A hidden button is skipped before the index is
// compared, so its rectangle stays empty.
void CToolBar::GetItemRect(int nIndex, LPRECT lpRect) const {
  ::SetRectEmpty(lpRect);
  if (nIndex < 0 || nIndex >= GetCount() || m_hWnd == nullptr) return;
  // A floating bar is laid out as a row even when its vertical bit is set, which matches
  // CalcDynamicLayout.
  BOOL horz = !(m_dwStyle & CBRS_ORIENT_VERT) || (m_dwStyle & CBRS_FLOATING);
  CRect inside;
  GetClientRect(&inside);
  CalcInsideRect(inside, horz);
  int pos = horz ? inside.left : inside.top;
  for (int i = 0; i < GetCount(); ++i) {
    const Button& button = m_buttons[static_cast<size_t>(i)];
    if (button.style & TBBS_HIDDEN) continue;
    int length = (button.style & TBBS_SEPARATOR) ? kSeparatorWidth : (horz ? m_sizeButton.cx : m_sizeButton.cy);
    if (i == nIndex) {
      if (horz) {
        // Centres the button: 30 pixels inside and a height of 22 leave 4 above. A bar thinner
        // than its buttons starts them at the inside top and not above it.
        int top = inside.top + std::max(0, (inside.Height() - m_sizeButton.cy) / 2);
        ::SetRect(lpRect, pos, top, pos + length, top + m_sizeButton.cy);
      } else {
        ::SetRect(lpRect, inside.left, pos, inside.left + m_sizeButton.cx, pos + length);
      }
      return;
    }
    pos += length;
  }
}

// Disabled buttons are reported too, so that they still get a hover prompt; the click handlers
// test for TBBS_DISABLED themselves.
int CToolBar::HitTest(CPoint point) const {
  for (int i = 0; i < GetCount(); ++i) {
    if (m_buttons[static_cast<size_t>(i)].style & (TBBS_SEPARATOR | TBBS_HIDDEN)) continue;
    CRect rect;
    GetItemRect(i, &rect);
    if (rect.PtInRect(point)) return i;
  }
  return -1;
}

// Asks the dock site or owner for the text first, in the form of a tool tip notification carrying
// the command id, and falls back on the command's string resource.
CString CToolBar::GetButtonTip(int nIndex) const {
  UINT id = GetItemID(nIndex);
  if (id == 0) return CString();
  CWnd* owner = m_pDockSite != nullptr ? static_cast<CWnd*>(m_pDockSite) : GetOwner();
  if (owner != nullptr && owner->m_hWnd != nullptr) {
    NMTTDISPINFO info{};
    info.hdr.hwndFrom = m_hWnd;
    info.hdr.idFrom = id;
    info.hdr.code = TTN_NEEDTEXT;
    owner->SendMessage(WM_NOTIFY, id, reinterpret_cast<LPARAM>(&info));
    // The handler may answer with a pointer or in szText. LPSTR_TEXTCALLBACK is a marker and not
    // an address, so it is ruled out before the first character is read.
    if (info.lpszText != nullptr && info.lpszText != LPSTR_TEXTCALLBACK && info.lpszText[0] != '\0') {
      return CString(info.lpszText);
    }
    if (info.szText[0] != '\0') {
      // A handler may have filled the field to its last byte, so the end is set before it is read
      // as a string.
      info.szText[sizeof(info.szText) - 1] = '\0';
      return CString(info.szText);
    }
  }
  return CommandTip(id);
}

// Walks the buttons with one ToolCmdUI; the handlers' Enable and SetCheck calls write straight
// into the button at m_nIndex, so nothing is copied back afterwards.
void CToolBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) {
  ToolCmdUI state;
  state.m_pOther = this;
  state.m_nIndexMax = static_cast<UINT>(GetCount());
  for (int i = 0; i < GetCount(); ++i) {
    const Button& button = m_buttons[static_cast<size_t>(i)];
    if (button.style & TBBS_SEPARATOR) continue;
    state.m_nIndex = static_cast<UINT>(i);
    state.m_nID = button.id;
    // A handler that is not found leaves the button enabled unless asked otherwise.
    state.DoUpdate(pTarget, bDisableIfNoHndler);
  }
  UpdateDialogControls(pTarget, bDisableIfNoHndler);
}

void CToolBar::DoPaint(CDC* pDC) {
  CControlBar::DoPaint(pDC);
  COLORREF shadow = ::GetSysColor(COLOR_BTNSHADOW);
  COLORREF light = ::GetSysColor(COLOR_BTNHIGHLIGHT);
  HDC images = nullptr;
  HGDIOBJ old = nullptr;
  if (m_hbmImages != nullptr) {
    images = ::CreateCompatibleDC(pDC->m_hDC);
    old = ::SelectObject(images, m_hbmImages);
  }
  for (int i = 0; i < GetCount(); ++i) {
    const Button& button = m_buttons[static_cast<size_t>(i)];
    if (button.style & TBBS_HIDDEN) continue;
    CRect rect;
    GetItemRect(i, &rect);
    if (button.style & TBBS_SEPARATOR) {
      int x = rect.left + rect.Width() / 2 - 1;
      pDC->Draw3dRect(x, rect.top + 2, 2, rect.Height() - 4, shadow, light);
      continue;
    }
    // A button looks pushed in through its style or while the mouse holds it; its image then moves
    // one pixel right and down.
    BOOL down = (button.style & (TBBS_PRESSED | TBBS_CHECKED)) != 0 || i == m_nPressed;
    if (down) {
      pDC->Draw3dRect(&rect, shadow, light);
    } else if (i == m_nHot && !(button.style & TBBS_DISABLED)) {
      pDC->Draw3dRect(&rect, light, shadow);
    }
    // Images lie side by side in the strip, so image 2 at a width of 16 starts at x = 32. The grey
    // named in the call is left transparent. A negative image number draws no picture.
    if (images != nullptr && button.image >= 0) {
      int x = rect.left + (rect.Width() - m_sizeImage.cx) / 2 + (down ? 1 : 0);
      int y = rect.top + (rect.Height() - m_sizeImage.cy) / 2 + (down ? 1 : 0);
      ::TransparentBlt(pDC->m_hDC, x, y, m_sizeImage.cx, m_sizeImage.cy, images, button.image * m_sizeImage.cx, 0,
                       m_sizeImage.cx, m_sizeImage.cy, RGB(192, 192, 192));
      if (button.style & TBBS_DISABLED) {
        // Greyed: the face shows through every other pixel.
        HGDIOBJ brush = ::SelectObject(pDC->m_hDC, ::GetSysColorBrush(COLOR_BTNFACE));
        ::PatBlt(pDC->m_hDC, x, y, m_sizeImage.cx, m_sizeImage.cy, 0x00A000C9 /* PATAND-like dim */);
        ::SelectObject(pDC->m_hDC, brush);
      }
    }
  }
  // The bitmap has to leave this DC before the DC is deleted, as the bar goes on using it and
  // deletes it later.
  if (images != nullptr) {
    ::SelectObject(images, old);
    ::DeleteDC(images);
  }
}

void CToolBar::OnLButtonDown(UINT, CPoint point) {
  RelayToTips();
  int hit = HitTest(point);
  if (hit < 0 || (GetButtonStyle(hit) & TBBS_DISABLED)) return;
  m_nPressed = hit;
  // With the mouse captured, the release arrives here even when the pointer has left the bar, so
  // m_nPressed gets cleared.
  SetCapture();
  Invalidate();
}

// Sends the command only if the button is released where it was pressed and has not been disabled
// meanwhile.
void CToolBar::OnLButtonUp(UINT, CPoint point) {
  int pressed = m_nPressed;
  if (pressed < 0) return;
  // Cleared before the capture is released and the command is sent, so messages handled during
  // those calls find no button pressed.
  m_nPressed = -1;
  if (GetCapture() == this) ::ReleaseCapture();
  Invalidate();
  if (HitTest(point) != pressed || (GetButtonStyle(pressed) & TBBS_DISABLED)) return;
  UINT id = GetItemID(pressed);
  CWnd* target = m_pDockSite != nullptr ? static_cast<CWnd*>(m_pDockSite) : GetOwner();
  if (target == nullptr) target = GetParent();
  // Sent as the last step, since the command's handler may change the buttons or destroy the bar.
  if (target != nullptr) target->SendMessage(WM_COMMAND, static_cast<WPARAM>(id), reinterpret_cast<LPARAM>(m_hWnd));
}

// The tip control sees each move, but the rest runs only when the pointer passes to another button
// or off them all.
void CToolBar::OnMouseMove(UINT, CPoint point) {
  RelayToTips();
  int hit = HitTest(point);
  if (hit == m_nHot) return;
  m_nHot = hit;
  // A leave request is used up once WM_MOUSELEAVE has been posted, so it is made again with each
  // change of button.
  TRACKMOUSEEVENT track{};
  track.cbSize = sizeof(track);
  track.dwFlags = TME_LEAVE;
  track.hwndTrack = m_hWnd;
  ::TrackMouseEvent(&track);
  Invalidate();
  CWnd* frame = m_pDockSite != nullptr ? static_cast<CWnd*>(m_pDockSite) : GetOwner();
  if ((m_dwStyle & CBRS_FLYBY) && frame != nullptr) {
    // The hovered command's prompt, or the idle text once no button is under the pointer.
    frame->SendMessage(WM_SETMESSAGESTRING, hit >= 0 ? GetItemID(hit) : 0xE001 /* AFX_IDS_IDLEMESSAGE */);
  }
}

void CToolBar::OnMouseLeave() {
  // With no hot button, OnMouseMove has already repainted and restored the idle text.
  if (m_nHot < 0) return;
  m_nHot = -1;
  Invalidate();
  CWnd* frame = m_pDockSite != nullptr ? static_cast<CWnd*>(m_pDockSite) : GetOwner();
  if ((m_dwStyle & CBRS_FLYBY) && frame != nullptr) frame->SendMessage(WM_SETMESSAGESTRING, 0xE001);
}

LRESULT CToolBar::OnSetTextMessage(WPARAM wParam, LPARAM lParam) {
  // The caption is kept as the window text; a floating frame shows it.
  LRESULT result = DefWindowProc(WM_SETTEXT, wParam, lParam);
  CWnd* parent = GetParent();
  // While the bar floats, its parent is a container inside the floating frame, so the caption
  // belongs to the window one level further up.
  if (IsFloating() && parent != nullptr) {
    CWnd* frame = parent->GetParent();
    if (frame != nullptr) frame->SetWindowText(reinterpret_cast<LPCSTR>(lParam));
  }
  return result;
}
