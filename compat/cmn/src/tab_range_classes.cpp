// CTabCtrl, CSpinButtonCtrl and CSliderCtrl: each call is one message to the control.
#include "cmn_common.h"
#include "compat/cmn/range_ctrls.h"
#include "compat/cmn/tab_ctrl.h"

// Turns method calls on three common controls into window messages: arguments are packed into
// wParam and lParam, sent through Ask, and the answer is cast back to the method's type. The three
// Create methods share one helper, and the window has to exist before the other calls can reach a
// control. Little is kept on the C++ side: the tab control remembers its image list pointer and a
// wrapper for its tip window, while ranges, positions and selections live in the controls. The
// spin button has both 16-bit and 32-bit calls, and the 16-bit ones pack two values into one
// parameter, so the order of the halves matters.
IMPLEMENT_DYNAMIC(CTabCtrl, CWnd)
IMPLEMENT_DYNAMIC(CSpinButtonCtrl, CWnd)
IMPLEMENT_DYNAMIC(CSliderCtrl, CWnd)

using compat::cmn::Ask;
using compat::cmn::P;

namespace {

// Registers the window classes before CreateEx, because creation by class name fails for a class
// that is not registered. WS_CHILD is added here, so callers need not pass it.
BOOL CreateCommon(CWnd* wnd, LPCSTR className, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  compat::cmn::RegisterCommonClasses();
  return wnd->CreateEx(0, className, "", style | WS_CHILD, rect, parent, id);
}

}  // namespace

// ---- CTabCtrl ---------------------------------------------------------------------------------

BOOL CTabCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  return CreateCommon(this, WC_TABCONTROL, dwStyle, rect, pParentWnd, nID);
}
// The other overloads end here. The answer is the index of the new tab, or -1 when the control
// refuses it.
LONG CTabCtrl::InsertItem(int nItem, TCITEM* pTabCtrlItem) {
  return static_cast<LONG>(Ask(this, TCM_INSERTITEM, static_cast<WPARAM>(nItem), P(pTabCtrlItem), -1));
}
LONG CTabCtrl::InsertItem(int nItem, LPCSTR lpszItem) { return InsertItem(TCIF_TEXT, nItem, lpszItem, 0, 0); }
LONG CTabCtrl::InsertItem(int nItem, LPCSTR lpszItem, int nImage) {
  return InsertItem(TCIF_TEXT | TCIF_IMAGE, nItem, lpszItem, nImage, 0);
}
// Builds the TCITEM for the shorter overloads. The control reads just the fields named in nMask,
// so the zero image and lParam passed by the text-only overload are ignored instead of setting
// image 0.
LONG CTabCtrl::InsertItem(UINT nMask, int nItem, LPCSTR lpszItem, int nImage, LPARAM lParam) {
  TCITEM item{};
  item.mask = nMask;
  // TCITEM serves both reading and writing, so its text pointer is not const; an insert only reads
  // through it.
  item.pszText = const_cast<LPSTR>(lpszItem);
  item.iImage = nImage;
  item.lParam = lParam;
  return InsertItem(nItem, &item);
}
BOOL CTabCtrl::DeleteItem(int nItem) {
  return static_cast<BOOL>(Ask(this, TCM_DELETEITEM, static_cast<WPARAM>(nItem), 0, FALSE));
}
BOOL CTabCtrl::DeleteAllItems() { return static_cast<BOOL>(Ask(this, TCM_DELETEALLITEMS, 0, 0, FALSE)); }
int CTabCtrl::GetItemCount() const { return static_cast<int>(Ask(this, TCM_GETITEMCOUNT, 0, 0)); }
// The caller fills in the mask first and, to get text, also pszText and cchTextMax, since the
// control writes into the caller's buffer.
BOOL CTabCtrl::GetItem(int nItem, TCITEM* pTabCtrlItem) const {
  return static_cast<BOOL>(Ask(this, TCM_GETITEM, static_cast<WPARAM>(nItem), P(pTabCtrlItem), FALSE));
}
BOOL CTabCtrl::SetItem(int nItem, TCITEM* pTabCtrlItem) {
  return static_cast<BOOL>(Ask(this, TCM_SETITEM, static_cast<WPARAM>(nItem), P(pTabCtrlItem), FALSE));
}
int CTabCtrl::GetCurSel() const { return static_cast<int>(Ask(this, TCM_GETCURSEL, 0, 0, -1)); }
// Answers the previously selected index, or -1 if there was none. By the platform's rules this
// message sends no TCN_SELCHANGE, so a caller that swaps pages on that notification must do so
// itself.
int CTabCtrl::SetCurSel(int nItem) {
  return static_cast<int>(Ask(this, TCM_SETCURSEL, static_cast<WPARAM>(nItem), 0, -1));
}
int CTabCtrl::GetCurFocus() const { return static_cast<int>(Ask(this, TCM_GETCURFOCUS, 0, 0, -1)); }
void CTabCtrl::SetCurFocus(int nItem) { Ask(this, TCM_SETCURFOCUS, static_cast<WPARAM>(nItem), 0); }
BOOL CTabCtrl::GetItemRect(int nItem, LPRECT lpRect) const {
  return static_cast<BOOL>(Ask(this, TCM_GETITEMRECT, static_cast<WPARAM>(nItem), P(lpRect), FALSE));
}
// Converts lpRect in place. TRUE goes from a display area to the window rectangle that would hold
// it; FALSE goes from a window rectangle to the display area left inside it.
void CTabCtrl::AdjustRect(BOOL bLarger, LPRECT lpRect) { Ask(this, TCM_ADJUSTRECT, static_cast<WPARAM>(bLarger), P(lpRect)); }
int CTabCtrl::HitTest(TCHITTESTINFO* pHitTestInfo) const {
  return static_cast<int>(Ask(this, TCM_HITTEST, 0, P(pHitTestInfo), -1));
}
CImageList* CTabCtrl::GetImageList() const { return m_imageList; }
// Returns the list set by the previous call, taken from m_imageList and not from the message's
// answer. Only the pointer is stored, so the list must outlive its use here. Without a window
// nothing is sent or remembered, and a null list clears the control's images.
CImageList* CTabCtrl::SetImageList(CImageList* pImageList) {
  if (GetSafeHwnd() == nullptr) return nullptr;
  Ask(this, TCM_SETIMAGELIST, 0, P(pImageList ? pImageList->GetSafeHandle() : nullptr));
  CImageList* old = m_imageList;
  m_imageList = pImageList;
  return old;
}
// m_tipsWrapper only borrows the tip window, so it gives up the handle before its own destructor
// runs.
CTabCtrl::~CTabCtrl() {
  if (m_tipsWrapper.GetSafeHwnd()) m_tipsWrapper.Detach();
}

// Finds a C++ object for the control's tip window. An existing permanent CToolTipCtrl wins;
// otherwise m_tipsWrapper is attached to the handle and returned. That pointer belongs to this tab
// control, must not be deleted, and may stand for another window after a later call.
CToolTipCtrl* CTabCtrl::GetToolTips() const {
  HWND tips = GetToolTipsHandle();
  if (tips == nullptr || !::IsWindow(tips)) return nullptr;
  if (auto* known = dynamic_cast<CToolTipCtrl*>(CWnd::FromHandlePermanent(tips))) return known;
  if (CWnd::FromHandlePermanent(tips) != nullptr) return nullptr;  // wrapped as something else
  // The wrapper may still hold an earlier tip window, so that handle is released before the new
  // one is attached.
  if (m_tipsWrapper.GetSafeHwnd()) m_tipsWrapper.Detach();
  m_tipsWrapper.Attach(tips);
  return &m_tipsWrapper;
}

void CTabCtrl::SetToolTips(CToolTipCtrl* pWndTip) { SetToolTipsHandle(pWndTip ? pWndTip->GetSafeHwnd() : nullptr); }

HWND CTabCtrl::GetToolTipsHandle() const { return reinterpret_cast<HWND>(Ask(this, TCM_GETTOOLTIPS, 0, 0)); }
void CTabCtrl::SetToolTipsHandle(HWND hTips) { Ask(this, TCM_SETTOOLTIPS, reinterpret_cast<WPARAM>(hTips), 0); }
void CTabCtrl::DrawItem(LPDRAWITEMSTRUCT) {}
// Handles WM_DRAWITEM passed back by the parent and hands it to DrawItem, which does nothing here.
// pResult may be null, so it is checked before the write.
BOOL CTabCtrl::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  if (message == WM_DRAWITEM) {
    DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
    if (pResult) *pResult = TRUE;
    return TRUE;
  }
  return CWnd::OnChildNotify(message, wParam, lParam, pResult);
}

// ---- CSpinButtonCtrl --------------------------------------------------------------------------

BOOL CSpinButtonCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  return CreateCommon(this, UPDOWN_CLASS, dwStyle, rect, pParentWnd, nID);
}
void CSpinButtonCtrl::SetRange(short nLower, short nUpper) {
  // The upper end goes in the low word and the lower end in the high word. SetRange(-5, 100) sends
  // 0xFFFB0064.
  Ask(this, UDM_SETRANGE, 0, MAKELPARAM(static_cast<WORD>(nUpper), static_cast<WORD>(nLower)));
}
void CSpinButtonCtrl::SetRange32(int nLower, int nUpper) {
  Ask(this, UDM_SETRANGE32, static_cast<WPARAM>(static_cast<INT_PTR>(nLower)), static_cast<LPARAM>(nUpper));
}
DWORD CSpinButtonCtrl::GetRange() const { return static_cast<DWORD>(Ask(this, UDM_GETRANGE, 0, 0)); }
void CSpinButtonCtrl::GetRange(int& lower, int& upper) const {
  DWORD range = GetRange();
  // The cast to short restores the sign: a high word of 0xFFFB is 65531 as a WORD but -5 as a
  // short.
  lower = static_cast<short>(HIWORD(range));
  upper = static_cast<short>(LOWORD(range));
}
void CSpinButtonCtrl::GetRange32(int& lower, int& upper) const {
  // Both ends are cleared first, so the caller reads zeros if the message writes nothing.
  lower = upper = 0;
  Ask(this, UDM_GETRANGE32, reinterpret_cast<WPARAM>(&lower), P(&upper));
}
int CSpinButtonCtrl::SetPos(int nPos) {
  // Only the low 16 bits of nPos travel, so 70000 would arrive as 4464; SetPos32 carries the full
  // int. The previous position comes back in the low word, where 0xFFFD reads as -3.
  return static_cast<short>(LOWORD(Ask(this, UDM_SETPOS, 0, MAKELPARAM(static_cast<WORD>(nPos), 0))));
}
int CSpinButtonCtrl::GetPos() const { return static_cast<int>(Ask(this, UDM_GETPOS, 0, 0)); }
int CSpinButtonCtrl::SetPos32(int nPos) { return static_cast<int>(Ask(this, UDM_SETPOS32, 0, static_cast<LPARAM>(nPos))); }
int CSpinButtonCtrl::GetPos32(BOOL* lpbError) const {
  return static_cast<int>(Ask(this, UDM_GETPOS32, reinterpret_cast<WPARAM>(lpbError), 0));
}
// Answers the previous buddy, or null if there was none. By MFC's rule a pointer from FromHandle
// may be temporary, so it should not be stored.
CWnd* CSpinButtonCtrl::SetBuddy(CWnd* pWndBuddy) {
  auto old = reinterpret_cast<HWND>(
      Ask(this, UDM_SETBUDDY, reinterpret_cast<WPARAM>(pWndBuddy ? pWndBuddy->GetSafeHwnd() : nullptr), 0));
  return old ? CWnd::FromHandle(old) : nullptr;
}
CWnd* CSpinButtonCtrl::GetBuddy() const {
  auto buddy = reinterpret_cast<HWND>(Ask(this, UDM_GETBUDDY, 0, 0));
  return buddy ? CWnd::FromHandle(buddy) : nullptr;
}
int CSpinButtonCtrl::SetBase(int nBase) { return static_cast<int>(Ask(this, UDM_SETBASE, static_cast<WPARAM>(nBase), 0)); }
UINT CSpinButtonCtrl::GetBase() const { return static_cast<UINT>(Ask(this, UDM_GETBASE, 0, 0)); }

// ---- CSliderCtrl ------------------------------------------------------------------------------

BOOL CSliderCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  return CreateCommon(this, TRACKBAR_CLASS, dwStyle, rect, pParentWnd, nID);
}
int CSliderCtrl::GetPos() const { return static_cast<int>(Ask(this, TBM_GETPOS, 0, 0)); }
// TRUE asks the control to redraw with the thumb at the new position.
void CSliderCtrl::SetPos(int nPos) { Ask(this, TBM_SETPOS, TRUE, static_cast<LPARAM>(nPos)); }
// Set as two 32-bit ends, so a negative minimum keeps its sign.
void CSliderCtrl::SetRange(int nMin, int nMax, BOOL bRedraw) {
  // The first message passes FALSE, so a redraw is asked for at most once, after both ends are
  // set.
  Ask(this, TBM_SETRANGEMIN, FALSE, static_cast<LPARAM>(nMin));
  Ask(this, TBM_SETRANGEMAX, static_cast<WPARAM>(bRedraw), static_cast<LPARAM>(nMax));
}
void CSliderCtrl::GetRange(int& nMin, int& nMax) const {
  nMin = GetRangeMin();
  nMax = GetRangeMax();
}
int CSliderCtrl::GetRangeMin() const { return static_cast<int>(Ask(this, TBM_GETRANGEMIN, 0, 0)); }
int CSliderCtrl::GetRangeMax() const { return static_cast<int>(Ask(this, TBM_GETRANGEMAX, 0, 0)); }
void CSliderCtrl::SetRangeMin(int nMin, BOOL bRedraw) {
  Ask(this, TBM_SETRANGEMIN, static_cast<WPARAM>(bRedraw), static_cast<LPARAM>(nMin));
}
void CSliderCtrl::SetRangeMax(int nMax, BOOL bRedraw) {
  Ask(this, TBM_SETRANGEMAX, static_cast<WPARAM>(bRedraw), static_cast<LPARAM>(nMax));
}
int CSliderCtrl::GetLineSize() const { return static_cast<int>(Ask(this, TBM_GETLINESIZE, 0, 0)); }
int CSliderCtrl::SetLineSize(int nSize) { return static_cast<int>(Ask(this, TBM_SETLINESIZE, 0, static_cast<LPARAM>(nSize))); }
int CSliderCtrl::GetPageSize() const { return static_cast<int>(Ask(this, TBM_GETPAGESIZE, 0, 0)); }
int CSliderCtrl::SetPageSize(int nSize) { return static_cast<int>(Ask(this, TBM_SETPAGESIZE, 0, static_cast<LPARAM>(nSize))); }
// Tick spacing takes effect only on a slider created with TBS_AUTOTICKS.
void CSliderCtrl::SetTicFreq(int nFreq) { Ask(this, TBM_SETTICFREQ, static_cast<WPARAM>(nFreq), 0); }
void CSliderCtrl::GetThumbRect(LPRECT lprc) const { Ask(this, TBM_GETTHUMBRECT, 0, P(lprc)); }
void CSliderCtrl::GetChannelRect(LPRECT lprc) const { Ask(this, TBM_GETCHANNELRECT, 0, P(lprc)); }
