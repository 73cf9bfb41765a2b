// The pattern and pen-style lists. Both find entries by item data; the pen-style list also
// selects by name when it is filled, as its callers name the style to show.
#include "Drafton/controls/StyleCombos.h"

#include "Drafton/controls/OwnerDrawText.h"

namespace {

struct StyleEntry {
  int style;
  const char* name;
};

// Apart from -1, the numbers are the Windows hatch styles, passed unchanged to CreateHatchBrush.
// The -1 entry stands first because InitStyles and the fill dialog fall back to index 0.
const StyleEntry kHatches[] = {{-1, "无填充样式"}, {3, "45°斜线"},     {2, "135°斜线"}, {5, "45°网格"},
                               {4, "水平垂直网格"}, {0, "水平线"}, {1, "竖直线"}};
// The numbers are the Windows pen styles PS_SOLID to PS_DASHDOTDOT, without gaps, which the range
// check in DrawSample relies on.
const StyleEntry kPens[] = {{0, "实线"}, {1, "虚线"}, {2, "点线"}, {3, "点划线"}, {4, "双点划线"}};

// Colours of an entry: text, sample and background, as its state asks.
struct EntryColours {
  COLORREF text, sample, back;
};
EntryColours ColoursFor(UINT state) {
  EntryColours c{::GetSysColor(COLOR_WINDOWTEXT), ::GetSysColor(COLOR_WINDOWTEXT), ::GetSysColor(COLOR_WINDOW)};
  if (state & ODS_SELECTED) {
    c.back = ::GetSysColor(COLOR_HIGHLIGHT);
    // Inverts the text colour for the highlight: black 0x000000 becomes white 0xFFFFFF. The mask
    // keeps the high byte of the COLORREF zero.
    c.text = 0xFFFFFF & ~c.text;
    c.sample = RGB(255, 0, 0);
  }
  // Tested last, so an entry both selected and disabled gets a grey sample, not a red one.
  if (state & ODS_DISABLED) c.sample = ::GetSysColor(COLOR_GRAYTEXT);
  return c;
}

}  // namespace

BEGIN_MESSAGE_MAP(CStyleCombo, CComboBox)
  ON_WM_MOUSEWHEEL()
END_MESSAGE_MAP()

CStyleCombo::CStyleCombo(int noSelection, int textLeft) : m_nNoSelection(noSelection), m_nTextLeft(textLeft) {}

int CStyleCombo::AddStyle(int style, LPCTSTR name) {
  // A style already listed is not added again and gives -1, so filling the list twice does not
  // double it.
  if (FindStyle(style) >= 0) return -1;
  const int index = AddString(name);
  // Going through DWORD stores -1 as 0xFFFFFFFF, which the casts back to int turn into -1 again.
  if (index >= 0) SetItemData(index, static_cast<DWORD_PTR>(static_cast<DWORD>(style)));
  return index;
}

int CStyleCombo::FindStyle(int style) const {
  const int count = GetCount();
  for (int i = 0; i < count; ++i)
    if (static_cast<int>(GetItemData(i)) == style) return i;
  return -1;
}

int CStyleCombo::IsNewStyle(int style) { return FindStyle(style) < 0 ? 1 : 0; }

int CStyleCombo::SelectStyle(int style) {
  const int index = FindStyle(style);
  // A missing style gives index -1, which clears the selection; the caller sees the -1 and may
  // pick a default.
  SetCurSel(index);
  return index;
}

int CStyleCombo::GetSelectedStyle(int fallback) const {
  const int index = GetCurSel();
  return index >= 0 ? static_cast<int>(static_cast<DWORD>(GetItemData(index))) : fallback;
}

void CStyleCombo::MeasureItem(LPMEASUREITEMSTRUCT measure) { measure->itemHeight = 16; }

void CStyleCombo::DrawItem(LPDRAWITEMSTRUCT draw) {
  // An empty combo box asks for item -1, which has no text or data to draw.
  if (draw->CtlType != ODT_COMBOBOX || static_cast<int>(draw->itemID) < 0) return;
  CDC* dc = CDC::FromHandle(draw->hDC);
  const CRect item(draw->rcItem);
  const EntryColours c = ColoursFor(draw->itemState);
  // The background goes first, as the focus frame, sample and text are drawn over it.
  dc->FillSolidRect(&item, c.back);
  if (draw->itemState & ODS_SELECTED) dc->DrawFocusRect(&item);
  DrawSample(dc, item, static_cast<int>(static_cast<DWORD>(draw->itemData)), c.sample);
  CString name;
  GetLBText(static_cast<int>(draw->itemID), name);
  DrawListText(dc, item.left + m_nTextLeft, item.top + 2, item.Height() - 4, c.text, name);
}

BOOL CStyleCombo::OnMouseWheel(UINT, short, CPoint) {
  // The wheel scrolls only an open list. Over a closed one it is swallowed, so it cannot change
  // the chosen style unnoticed.
  if (GetDroppedState()) return static_cast<BOOL>(Default());
  return TRUE;
}

// Text starts at 48, clear of the swatch that ends at 42.
CHatchCombo::CHatchCombo() : CStyleCombo(-1, 48) {}

void CHatchCombo::InitStyles() {
  // Index -1 means the selection field, whose height is set apart from that of the list entries.
  SetItemHeight(-1, 16);
  for (const StyleEntry& entry : kHatches) AddStyle(entry.style, entry.name);
  SetCurSel(0);
}

void CHatchCombo::DrawSample(CDC* dc, const CRect& item, int style, COLORREF colour) {
  const CRect swatch(item.left + 2, item.top + 2, item.left + 42, item.bottom - 2);
  CPen pen;
  CBrush hatch;
  if (!pen.CreatePen(PS_SOLID, 1, colour)) return;
  CPen* oldPen = dc->SelectObject(&pen);
  CBrush* oldBrush = nullptr;
  // The solid entry keeps the device context's brush.
  if (style >= HS_HORIZONTAL && style <= HS_DIAGCROSS && hatch.CreateHatchBrush(style, colour))
    oldBrush = dc->SelectObject(&hatch);
  dc->Rectangle(&swatch);
  // Brush and pen must be deselected before their destructors delete them at the end of the
  // function.
  if (oldBrush) dc->SelectObject(oldBrush);
  dc->SelectObject(oldPen);
}

CLineStyleCombo::CLineStyleCombo() : CStyleCombo(0, 70), m_strStyleName("实线") {}

void CLineStyleCombo::InitStyles() {
  SetItemHeight(-1, 16);
  for (const StyleEntry& entry : kPens) AddStyle(entry.style, entry.name);
  // Selects by the beginning of the text, searching the whole list; the name is "实线" unless
  // changed before filling.
  SelectString(-1, m_strStyleName);
}

void CLineStyleCombo::DrawSample(CDC* dc, const CRect& item, int style, COLORREF colour) {
  // An unknown style is drawn as a solid line rather than left blank.
  if (style < PS_SOLID || style > PS_DASHDOTDOT) style = PS_SOLID;
  const CRect sample(item.left + 3, item.top + 3, item.left + 63, item.bottom - 3);
  const int middle = (sample.top + sample.bottom) / 2;
  CPen pen;
  // Width 1 matters: CreatePen draws dashed and dotted styles solid when the pen is wider.
  if (!pen.CreatePen(style, 1, colour)) return;
  CPen* old = dc->SelectObject(&pen);
  dc->MoveTo(sample.left, middle);
  dc->LineTo(sample.right, middle);
  dc->SelectObject(old);
}
