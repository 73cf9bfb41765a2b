// The colour list. Entries are found by their item data wherever a colour is shown; names only
// name them, so two colours whose names share a beginning never stand in for each other.
#include "Drafton/controls/ColorComboBox.h"

#include "Drafton/PublicEdit.h"
#include "Drafton/controls/OwnerDrawText.h"
#include "afxcdlg.h"

namespace {

// The list's order of the 40 named colours, as positions in the colour table's grid order.
const int kListOrder[40] = {0,  1,  2,  3,  4,  5,  6,  39, 32, 7,  15, 23, 31, 8,  9,  10, 11, 12, 13, 14,
                            16, 17, 18, 19, 20, 21, 22, 24, 25, 26, 27, 28, 29, 30, 33, 34, 35, 36, 37, 38};

// Both the text of the last entry and what OnCloseUp recognises it by.
const char kOtherText[] = "其他颜色...";

CString Trimmed(const char* text) {
  CString copy(text ? text : "");
  copy.TrimLeft();
  copy.TrimRight();
  return copy;
}

}  // namespace

BEGIN_MESSAGE_MAP(CColorComboBox, CComboBox)
  ON_WM_MOUSEWHEEL()
  ON_CONTROL_REFLECT(CBN_CLOSEUP, OnCloseUp)
END_MESSAGE_MAP()

CColorComboBox::CColorComboBox() : m_strColorName("黑色") {}

// Fills the list and selects the entry named by m_strColorName. The exact name is tried first;
// SelectString, which accepts a matching beginning, is the fallback.
void CColorComboBox::InitColors() {
  SetItemHeight(-1, 16);
  int count = 0;
  const NamedColour* colours = GetNamedColours(&count);
  for (int position : kListOrder) {
    if (position < count) AddColor(colours[position].value, colours[position].name);
  }
  // Added last, since InsertColor puts new colours just before the final entry.
  AddColor(kOtherColourItemData, kOtherText);
  if (SelectExactName(m_strColorName) < 0 && !m_strColorName.IsEmpty()) SelectString(-1, m_strColorName);
}

// Leaves the selection as it is and returns -1 when no entry has exactly this name.
int CColorComboBox::SelectExactName(const CString& name) {
  const int count = GetCount();
  for (int i = 0; i < count; ++i) {
    CString text;
    GetLBText(i, text);
    if (text == name) return SetCurSel(i);
  }
  return -1;
}

// Refuses a blank name or a colour that an entry already carries, with -1, so that a search by
// item data has one answer.
int CColorComboBox::AddColor(COLORREF colour, LPCTSTR name) {
  if (Trimmed(name).IsEmpty() || !IsNewColor(colour)) return -1;
  const int index = AddString(name);
  if (index >= 0) SetItemData(index, colour);
  return index;
}

int CColorComboBox::InsertColor(COLORREF colour, CString name) {
  name = Trimmed(name);
  if (name.IsEmpty() || !IsNewColor(colour)) return -1;
  // With 41 entries the new one gets index 40 and "其他颜色..." moves to 41. In an empty list the
  // position is -1, which InsertString takes as the end.
  const int index = InsertString(GetCount() - 1, name);
  if (index >= 0) SetItemData(index, colour);
  return index;
}

BOOL CColorComboBox::IsNewColor(COLORREF colour) {
  const int count = GetCount();
  for (int i = 0; i < count; ++i)
    if (static_cast<COLORREF>(GetItemData(i)) == colour) return FALSE;
  return TRUE;
}

// A colour the list lacks is inserted under its GetColorName name and then selected, so the list
// can grow. If the insertion is refused, the result is -1 and the selection stays.
int CColorComboBox::SelectColor(COLORREF colour) {
  const int count = GetCount();
  for (int i = 0; i < count; ++i)
    if (static_cast<COLORREF>(GetItemData(i)) == colour) return SetCurSel(i);
  const int index = InsertColor(colour, GetColorName(colour));
  return index >= 0 ? SetCurSel(index) : -1;
}

COLORREF CColorComboBox::GetSelectedColor(COLORREF fallback) const {
  const int index = GetCurSel();
  return index >= 0 ? static_cast<COLORREF>(GetItemData(index)) : fallback;
}

void CColorComboBox::MeasureItem(LPMEASUREITEMSTRUCT measure) { measure->itemHeight = 16; }

void CColorComboBox::DrawItem(LPDRAWITEMSTRUCT draw) {
  // Windows sends an item number of -1 for a combo box with nothing to show.
  if (draw->CtlType != ODT_COMBOBOX || static_cast<int>(draw->itemID) < 0) return;
  CDC* dc = CDC::FromHandle(draw->hDC);
  const CRect item(draw->rcItem);
  COLORREF swatch = static_cast<COLORREF>(draw->itemData);
  COLORREF text = ::GetSysColor(COLOR_WINDOWTEXT);
  COLORREF back = ::GetSysColor(COLOR_WINDOW);
  // The focus state alone marks the highlighted entry.
  if (draw->itemState & ODS_FOCUS) {
    back = ::GetSysColor(COLOR_HIGHLIGHT);
    // Inverts the text colour for the highlight: black 0x000000 becomes white 0xFFFFFF.
    text = 0xFFFFFF & ~text;
  }
  // Tested after the focus state so that the disabled text colour wins; the swatch is greyed along
  // with it.
  if (draw->itemState & ODS_DISABLED) {
    text = ::GetSysColor(COLOR_INACTIVECAPTIONTEXT);
    swatch = text;
  }
  // The background goes first, as filling it later would wipe out the focus rectangle.
  dc->FillSolidRect(&item, back);
  if (draw->itemState & ODS_FOCUS) dc->DrawFocusRect(&item);

  CBrush brush;
  if (brush.CreateSolidBrush(swatch)) {
    CBrush* old = dc->SelectObject(&brush);
    dc->Rectangle(item.left + 3, item.top + 3, item.left + 13, item.bottom - 3);
    dc->SelectObject(old);
  }
  CString name;
  GetLBText(static_cast<int>(draw->itemID), name);
  DrawListText(dc, item.left + 20, item.top + 2, item.Height() - 4, text, name);
}

BOOL CColorComboBox::OnMouseWheel(UINT, short, CPoint) {
  // A closed list keeps its colour whatever the wheel does.
  if (GetDroppedState()) return static_cast<BOOL>(Default());
  return TRUE;
}

// m_strColorName is the last colour accepted and is what a cancelled colour dialog returns to. It
// therefore must not take the text of the "其他颜色..." entry. With nothing selected it becomes empty.
void CColorComboBox::OnCloseUp() {
  const int index = GetCurSel();
  CString text;
  if (index >= 0) GetLBText(index, text);
  if (text != kOtherText) {
    m_strColorName = text;
  } else {
    CColorDialog dialog(0, 0, nullptr);
    if (dialog.DoModal() == IDOK) {
      const COLORREF colour = dialog.GetColor();
      // Adds the colour to the list when it is not there yet.
      SelectColor(colour);
      m_strColorName = GetColorName(colour);
    } else {
      // Back to the colour the list showed before "其他颜色..." was chosen.
      SelectExactName(m_strColorName);
    }
  }
  Invalidate(TRUE);
}
