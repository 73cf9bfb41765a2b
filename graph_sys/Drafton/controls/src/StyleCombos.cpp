// The pattern and pen-style lists. Both find entries by item data; the pen-style list also
// selects by name when it is filled, as its callers name the style to show.
#include "Drafton/controls/StyleCombos.h"

#include "Drafton/controls/OwnerDrawText.h"

namespace {

struct StyleEntry {
  int style;
  const char* name;
};

const StyleEntry kHatches[] = {{-1, "无填充样式"}, {3, "45°斜线"},     {2, "135°斜线"}, {5, "45°网格"},
                               {4, "水平垂直网格"}, {0, "水平线"}, {1, "竖直线"}};
const StyleEntry kPens[] = {{0, "实线"}, {1, "虚线"}, {2, "点线"}, {3, "点划线"}, {4, "双点划线"}};

int FindData(const CComboBox& combo, int value) {
  const int count = combo.GetCount();
  for (int i = 0; i < count; ++i)
    if (static_cast<int>(combo.GetItemData(i)) == value) return i;
  return -1;
}

int AddEntry(CComboBox& combo, int style, LPCTSTR name) {
  if (FindData(combo, style) >= 0) return -1;
  const int index = combo.AddString(name);
  if (index >= 0) combo.SetItemData(index, static_cast<DWORD_PTR>(static_cast<DWORD>(style)));
  return index;
}

int SelectData(CComboBox& combo, int style) {
  const int index = FindData(combo, style);
  combo.SetCurSel(index);
  return index;
}

int SelectedData(const CComboBox& combo, int fallback) {
  const int index = combo.GetCurSel();
  return index >= 0 ? static_cast<int>(static_cast<DWORD>(combo.GetItemData(index))) : fallback;
}

// Colours of an entry: text, sample and background, as its state asks.
struct EntryColours {
  COLORREF text, sample, back;
};
EntryColours ColoursFor(UINT state) {
  EntryColours c{::GetSysColor(COLOR_WINDOWTEXT), ::GetSysColor(COLOR_WINDOWTEXT), ::GetSysColor(COLOR_WINDOW)};
  if (state & ODS_SELECTED) {
    c.back = ::GetSysColor(COLOR_HIGHLIGHT);
    c.text = 0xFFFFFF & ~c.text;
    c.sample = RGB(255, 0, 0);
  }
  if (state & ODS_DISABLED) c.sample = ::GetSysColor(COLOR_GRAYTEXT);
  return c;
}

BOOL WheelOnClosedList(CComboBox& combo) {
  if (combo.GetDroppedState()) return static_cast<BOOL>(combo.Default());
  return TRUE;
}

}  // namespace

BEGIN_MESSAGE_MAP(CHatchCombo, CComboBox)
  ON_WM_MOUSEWHEEL()
END_MESSAGE_MAP()

void CHatchCombo::InitStyles() {
  SetItemHeight(-1, 16);
  for (const StyleEntry& entry : kHatches) AddStyle(entry.style, entry.name);
  SetCurSel(0);
}

int CHatchCombo::AddStyle(int style, LPCTSTR name) { return AddEntry(*this, style, name); }
int CHatchCombo::IsNewStyle(int style) { return FindData(*this, style) < 0 ? 1 : 0; }
int CHatchCombo::SelectStyle(int style) { return SelectData(*this, style); }
int CHatchCombo::GetSelectedStyle(int fallback) const { return SelectedData(*this, fallback); }
void CHatchCombo::MeasureItem(LPMEASUREITEMSTRUCT measure) { measure->itemHeight = 16; }

void CHatchCombo::DrawItem(LPDRAWITEMSTRUCT draw) {
  if (draw->CtlType != ODT_COMBOBOX || static_cast<int>(draw->itemID) < 0) return;
  CDC* dc = CDC::FromHandle(draw->hDC);
  const CRect item(draw->rcItem);
  const EntryColours c = ColoursFor(draw->itemState);
  dc->FillSolidRect(&item, c.back);
  if (draw->itemState & ODS_SELECTED) dc->DrawFocusRect(&item);

  const int style = static_cast<int>(static_cast<DWORD>(draw->itemData));
  const CRect swatch(item.left + 2, item.top + 2, item.left + 42, item.bottom - 2);
  CPen pen;
  CBrush hatch;
  if (pen.CreatePen(PS_SOLID, 1, c.sample)) {
    CPen* oldPen = dc->SelectObject(&pen);
    CBrush* oldBrush = nullptr;
    // The solid entry keeps the device context's brush.
    if (style >= HS_HORIZONTAL && style <= HS_DIAGCROSS && hatch.CreateHatchBrush(style, c.sample))
      oldBrush = dc->SelectObject(&hatch);
    dc->Rectangle(&swatch);
    if (oldBrush) dc->SelectObject(oldBrush);
    dc->SelectObject(oldPen);
  }
  CString name;
  GetLBText(static_cast<int>(draw->itemID), name);
  DrawListText(dc, item.left + 48, item.top + 2, item.Height() - 4, c.text, name);
}

BOOL CHatchCombo::OnMouseWheel(UINT, short, CPoint) { return WheelOnClosedList(*this); }

BEGIN_MESSAGE_MAP(CLineStyleCombo, CComboBox)
  ON_WM_MOUSEWHEEL()
END_MESSAGE_MAP()

CLineStyleCombo::CLineStyleCombo() : m_strStyleName("实线") {}

void CLineStyleCombo::InitStyles() {
  SetItemHeight(-1, 16);
  for (const StyleEntry& entry : kPens) AddStyle(entry.style, entry.name);
  SelectString(-1, m_strStyleName);
}

int CLineStyleCombo::AddStyle(int style, LPCTSTR name) { return AddEntry(*this, style, name); }
int CLineStyleCombo::IsNewStyle(int style) { return FindData(*this, style) < 0 ? 1 : 0; }
int CLineStyleCombo::SelectStyle(int style) { return SelectData(*this, style); }
int CLineStyleCombo::GetSelectedStyle(int fallback) const { return SelectedData(*this, fallback); }
void CLineStyleCombo::MeasureItem(LPMEASUREITEMSTRUCT measure) { measure->itemHeight = 16; }

void CLineStyleCombo::DrawItem(LPDRAWITEMSTRUCT draw) {
  if (draw->CtlType != ODT_COMBOBOX || static_cast<int>(draw->itemID) < 0) return;
  CDC* dc = CDC::FromHandle(draw->hDC);
  const CRect item(draw->rcItem);
  const EntryColours c = ColoursFor(draw->itemState);
  dc->FillSolidRect(&item, c.back);
  if (draw->itemState & ODS_SELECTED) dc->DrawFocusRect(&item);

  int style = static_cast<int>(static_cast<DWORD>(draw->itemData));
  if (style < PS_SOLID || style > PS_DASHDOTDOT) style = PS_SOLID;
  const CRect sample(item.left + 3, item.top + 3, item.left + 63, item.bottom - 3);
  const int middle = (sample.top + sample.bottom) / 2;
  CPen pen;
  if (pen.CreatePen(style, 1, c.sample)) {
    CPen* old = dc->SelectObject(&pen);
    dc->MoveTo(sample.left, middle);
    dc->LineTo(sample.right, middle);
    dc->SelectObject(old);
  }
  CString name;
  GetLBText(static_cast<int>(draw->itemID), name);
  DrawListText(dc, item.left + 70, item.top + 2, item.Height() - 4, c.text, name);
}

BOOL CLineStyleCombo::OnMouseWheel(UINT, short, CPoint) { return WheelOnClosedList(*this); }
