// The line-style and hatch lists of the grid: made once with their own items, laid over the value
// cell of "边框线型" or "背景样式".
#include <cstring>

#include "Drafton/controls/StyleCombos.h"
#include "Drafton/props/PropertyView.h"

namespace {

// 0 selects the line styles, any other number the hatches. The casts give both branches one common
// type, which the conditional needs.
CComboBox* ListOf(int which, CLineStyleCombo* line, CHatchCombo* hatch) {
  return which == 0 ? static_cast<CComboBox*>(line) : static_cast<CComboBox*>(hatch);
}

}  // namespace

// The rectangle is only a starting place, as ShowStyleList moves a list over its cell. If Create
// fails the object remains without a window, which is why the other methods test m_hWnd.
void CPropertyView::CreateStyleLists(const CRect& rect) {
  const DWORD style = WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_HASSTRINGS | CBS_OWNERDRAWVARIABLE | CBS_DROPDOWNLIST;
  m_pLineStyleEditor = new CLineStyleCombo;
  if (m_pLineStyleEditor->Create(style, rect, this, IDC_PROP_LINESTYLE)) {
    m_pLineStyleEditor->InitStyles();
    // Index -1 addresses the closed field, not an item: a row height of 20 gives 16.
    m_pLineStyleEditor->SetItemHeight(-1, m_nRowHeight - 4);
    m_pLineStyleEditor->SetFont(&m_Font);
    m_pLineStyleEditor->ShowWindow(SW_HIDE);
  }
  m_pHatchEditor = new CHatchCombo;
  if (m_pHatchEditor->Create(style, rect, this, IDC_PROP_HATCH)) {
    m_pHatchEditor->InitStyles();
    m_pHatchEditor->SetItemHeight(-1, m_nRowHeight - 4);
    m_pHatchEditor->SetFont(&m_Font);
    m_pHatchEditor->ShowWindow(SW_HIDE);
  }
}

// Windows go before their objects. The pointers are cleared at the end, so a second call does
// nothing.
void CPropertyView::DestroyStyleLists() {
  for (CComboBox* list : {ListOf(0, m_pLineStyleEditor, m_pHatchEditor), ListOf(1, m_pLineStyleEditor, m_pHatchEditor)}) {
    if (list && list->m_hWnd) list->DestroyWindow();
  }
  delete m_pHatchEditor;
  delete m_pLineStyleEditor;
  m_pHatchEditor = nullptr;
  m_pLineStyleEditor = nullptr;
}

void CPropertyView::HideStyleLists() {
  for (int which : {0, 1}) {
    CComboBox* list = ListOf(which, m_pLineStyleEditor, m_pHatchEditor);
    if (list && list->m_hWnd) list->ShowWindow(SW_HIDE);
  }
}

// Lays the list over the cell, one pixel below its top so that the grid line stays visible.
void CPropertyView::ShowStyleList(int which, const CRect& cell, const CString& name) {
  CComboBox* list = ListOf(which, m_pLineStyleEditor, m_pHatchEditor);
  if (!list || !list->m_hWnd) return;
  list->MoveWindow(cell.left, cell.top + 1, cell.Width(), cell.Height() - 1);
  // The first item named by its leading text; without one the list keeps what it showed.
  const size_t length = std::strlen(name);
  for (int i = 0; i < list->GetCount(); ++i) {
    CString text;
    list->GetLBText(i, text);
    // Compares only the length of name: "AB" finds "ABC". An empty name matches the first item.
    if (std::strncmp(text, name, length) == 0) {
      list->SetCurSel(i);
      break;
    }
  }
  list->ShowWindow(SW_SHOW);
}

// Hands out the number stored with the selected item. Without a window or a selection it returns
// false and leaves *data unchanged.
bool CPropertyView::ChosenStyle(int which, int* data) {
  CComboBox* list = ListOf(which, m_pLineStyleEditor, m_pHatchEditor);
  if (!list || !list->m_hWnd) return false;
  const int index = list->GetCurSel();
  if (index < 0) return false;
  *data = static_cast<int>(list->GetItemData(index));
  return true;
}
