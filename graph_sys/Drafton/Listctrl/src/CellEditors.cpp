// The cell editors: the name edit box, the lists of fixed choices and the pen style list.
#include <algorithm>

#include "Drafton/Listctrl/ListCtrlEx.h"
#include "afxgdi.h"

namespace {

// Implements the windows that open over a list cell: a text box, a drop-down of fixed choices and
// a drop-down of pen styles. All follow one life cycle: OnCreate fills the window and sets
// m_bCreated last, losing the focus destroys the window, and PostNcDestroy then deletes the
// object. If creation fails, m_bCreated is still false and the object is left to its maker. The
// text box reports its result as a list-view end-of-label-edit notification, while the drop-downs
// tell the list control that they are gone and clear g_CellListOpen.
constexpr int kLineItemHeight = 16;

struct Choice {
  const char* text;
  int data;
};
const Choice kLineStyles[] = {{"实线", PS_SOLID}, {"虚线", PS_DASH}, {"点线", PS_DOT}, {"点划线", PS_DASHDOT},
                              {"双点划线", PS_DASHDOTDOT}};

CFont* ListFont(CWnd* list) { return list != nullptr ? list->GetFont() : nullptr; }

// An in-place list going: the list control forgets it and no list is open any more.
void ListGone(CListCtrlEx* list, CComboBox* box) {
  if (list != nullptr) list->ForgetList(box);
  g_CellListOpen = 0;
}

}  // namespace

// The name edit box ----------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CListCellEdit, CEdit)
  ON_WM_CREATE()
  ON_WM_CHAR()
  ON_WM_KILLFOCUS()
END_MESSAGE_MAP()

CListCellEdit::CListCellEdit(int row, int column, const CString& initial)
    : m_nRow(row), m_nColumn(column), m_strInitial(initial) {}

int CListCellEdit::OnCreate(LPCREATESTRUCT cs) {
  if (CEdit::OnCreate(cs) == -1) return -1;
  if (CFont* font = ListFont(GetParent())) SetFont(font);
  SetWindowText(m_strInitial);
  // The box needs the focus from the start, since losing it is what ends the edit.
  SetFocus();
  SetSel(0, -1);
  m_bCreated = true;
  return 0;
}

// The keys a dialog or an accelerator would take go to the box itself.
BOOL CListCellEdit::PreTranslateMessage(MSG* msg) {
  if (msg->message == WM_KEYDOWN) {
    // Returning TRUE skips the usual message handling, so the key is translated here; that
    // produces the WM_CHAR by which OnChar sees Enter and Escape. The high bit of GetKeyState
    // means Ctrl is down, so combinations such as Ctrl+C reach the box too.
    if (msg->wParam == VK_RETURN || msg->wParam == VK_DELETE || msg->wParam == VK_ESCAPE ||
        (::GetKeyState(VK_CONTROL) & 0x8000) != 0) {
      ::TranslateMessage(msg);
      ::DispatchMessage(msg);
      return TRUE;
    }
  }
  return CEdit::PreTranslateMessage(msg);
}

void CListCellEdit::OnChar(UINT ch, UINT repeat, UINT flags) {
  if (ch == VK_ESCAPE || ch == VK_RETURN) {
    if (ch == VK_ESCAPE) m_bCancelled = 1;
    // Moving the focus runs OnKillFocus at once, which commits and destroys the box. The object
    // may be deleted when SetFocus returns, so no member may be used after it.
    if (CWnd* list = GetParent()) list->SetFocus();
    return;
  }
  CWnd* list = GetParent();
  if (list != nullptr) {
    CString text;
    GetWindowText(text);
    CWindowDC dc(this);
    CFont* old = nullptr;
    if (CFont* font = ListFont(list)) old = dc.SelectObject(font);
    // The text is measured before the new character is added; the 5 extra pixels below leave some
    // room for it.
    CSize size = dc.GetTextExtent(text);
    if (old != nullptr) dc.SelectObject(old);
    size.cx += 5;
    CRect rect;
    GetWindowRect(&rect);
    list->ScreenToClient(&rect);
    if (size.cx > rect.Width()) {
      CRect client;
      list->GetClientRect(&client);
      // The box widens up to the list's right edge: with left 40, a needed width of 125 and a
      // client width of 150, right becomes 150 rather than 165. Shorter text does not shrink it.
      rect.right = std::min(rect.left + static_cast<int>(size.cx), static_cast<int>(client.right));
      MoveWindow(&rect);
    }
  }
  CEdit::OnChar(ch, repeat, flags);
}

void CListCellEdit::OnKillFocus(CWnd* next) {
  CEdit::OnKillFocus(next);
  if (m_bEnded) return;
  // Set before committing, because the notification or the destruction can take the focus again
  // and would otherwise commit twice.
  m_bEnded = true;
  CommitEdit();
  if (m_hWnd != nullptr && ::IsWindow(m_hWnd)) DestroyWindow();
}

void CListCellEdit::CommitEdit() {
  CWnd* list = GetParent();
  CWnd* owner = list != nullptr ? list->GetParent() : nullptr;
  if (owner == nullptr) return;
  CString text;
  GetWindowText(text);
  NMLVDISPINFO info{};
  info.hdr.hwndFrom = list->m_hWnd;
  info.hdr.idFrom = GetDlgCtrlID();
  info.hdr.code = LVN_ENDLABELEDIT;
  info.item.mask = LVIF_TEXT;
  info.item.iItem = m_nRow;
  info.item.iSubItem = m_nColumn;
  // A null text marks a cancelled edit, as list-view notifications do. Otherwise it points into
  // the local string, which is valid only until SendMessage returns, so a handler must copy it.
  info.item.pszText = m_bCancelled ? nullptr : const_cast<char*>(static_cast<const char*>(text));
  info.item.cchTextMax = text.GetLength();
  owner->SendMessage(WM_NOTIFY, list->GetDlgCtrlID(), reinterpret_cast<LPARAM>(&info));
}

void CListCellEdit::PostNcDestroy() {
  if (m_bCreated) delete this;
}

// Lists of fixed choices ----------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CListCombox, CComboBox)
  ON_WM_CREATE()
  ON_WM_KILLFOCUS()
END_MESSAGE_MAP()

int CListCombox::OnCreate(LPCREATESTRUCT cs) {
  if (CComboBox::OnCreate(cs) == -1) return -1;
  // Kept now because PostNcDestroy runs when the window, and with it GetParent, is gone. It is
  // null if the parent is another kind of window, which ListGone accepts.
  m_pList = dynamic_cast<CListCtrlEx*>(GetParent());
  if (CFont* font = ListFont(GetParent())) SetFont(font);
  int select = m_nCurrent;
  switch (m_nKind) {
    case 1:
      AddString("显示");
      AddString("隐藏");
      break;
    case 2:
      AddString("可选");
      AddString("不可选");
      break;
    case 5:
      for (const char* width : {"1", "2", "3", "4", "5"}) AddString(width);
      // Widths count from 1 and list positions from 0, so width 3 selects entry 2. The other kinds
      // use the current value directly as the position.
      select = m_nCurrent - 1;
      break;
    default: break;
  }
  SetCurSel(select);
  m_bCreated = true;
  return 0;
}

void CListCombox::OnKillFocus(CWnd* next) {
  CComboBox::OnKillFocus(next);
  // Destroying the window deletes this object through PostNcDestroy, so only the global may be
  // touched afterwards.
  if (m_hWnd != nullptr && ::IsWindow(m_hWnd)) DestroyWindow();
  g_CellListOpen = 0;
}

void CListCombox::PostNcDestroy() {
  if (!m_bCreated) return;
  ListGone(m_pList, this);
  delete this;
}

// The pen style list ---------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CListLineCom, CComboBox)
  ON_WM_CREATE()
  ON_WM_KILLFOCUS()
END_MESSAGE_MAP()

int CListLineCom::OnCreate(LPCREATESTRUCT cs) {
  if (CComboBox::OnCreate(cs) == -1) return -1;
  m_pList = dynamic_cast<CListCtrlEx*>(GetParent());
  // Index -1 sets the height of the closed selection field; MeasureItem gives that of the entries.
  SetItemHeight(-1, kLineItemHeight);
  for (const Choice& style : kLineStyles) {
    bool present = false;
    // A style is added only if no entry carries its value yet.
    for (int i = 0; i < GetCount(); ++i) present = present || static_cast<int>(GetItemData(i)) == style.data;
    if (present) continue;
    const int at = AddString(style.text);
    // The position AddString returns is used, so the pen style stays with its entry wherever the
    // list puts it.
    SetItemData(at, static_cast<DWORD_PTR>(style.data));
  }
  // The current value serves as a list position, not as a pen style; a negative one falls back to
  // the first entry.
  SetCurSel(m_nCurrent >= 0 ? m_nCurrent : 0);
  m_bCreated = true;
  return 0;
}

void CListLineCom::MeasureItem(LPMEASUREITEMSTRUCT mis) { mis->itemHeight = kLineItemHeight; }

void CListLineCom::DrawItem(LPDRAWITEMSTRUCT dis) {
  // The item number is -1 when there is no entry to draw, as in an empty list.
  if (dis->CtlType != ODT_COMBOBOX || static_cast<int>(dis->itemID) < 0 ||
      static_cast<int>(dis->itemID) >= GetCount()) {
    return;
  }
  CDC* dc = CDC::FromHandle(dis->hDC);
  int style = static_cast<int>(GetItemData(static_cast<int>(dis->itemID)));
  // Entry data outside the five line styles is drawn solid.
  if (style < PS_SOLID || style > PS_DASHDOTDOT) style = PS_SOLID;
  const bool selected = (dis->itemState & ODS_SELECTED) != 0;
  const COLORREF back = ::GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW);
  COLORREF line = selected ? RGB(255, 0, 0) : ::GetSysColor(COLOR_WINDOWTEXT);
  // Comes after the selection colour so that gray wins for a disabled item.
  if ((dis->itemState & ODS_DISABLED) != 0) line = ::GetSysColor(COLOR_GRAYTEXT);
  CRect rc(dis->rcItem);
  CBrush brush(back);
  dc->FillRect(&rc, &brush);
  if (selected) dc->DrawFocusRect(&rc);
  CPen pen(style, 1, line);
  CPen* old = dc->SelectObject(&pen);
  // The middle of the row: top 16 and bottom 32 give y 24. The sample line is 60 pixels long
  // whatever the row's width, and the entry's text is not drawn.
  const int y = ((rc.top + 3) + (rc.bottom - 3)) / 2;
  dc->MoveTo(rc.left + 3, y);
  dc->LineTo(rc.left + 3 + 60, y);
  // The pen must be out of the device context before its destructor deletes it.
  dc->SelectObject(old);
}

void CListLineCom::OnKillFocus(CWnd* next) {
  CComboBox::OnKillFocus(next);
  // As in CListCombox, the object may no longer exist after this call.
  if (m_hWnd != nullptr && ::IsWindow(m_hWnd)) DestroyWindow();
  g_CellListOpen = 0;
}

void CListLineCom::PostNcDestroy() {
  if (!m_bCreated) return;
  ListGone(m_pList, this);
  delete this;
}
