// The grid's in-place editors: made once, hidden, laid over a value cell when a row is clicked.
#include "Drafton/editors/InPlaceEditors.h"
#include "Drafton/props/PropertyView.h"

// Makes the grid's list, style lists, edit box and button once as hidden child windows, hides and
// empties them between clicks, and frees them at the end. CreateEditors needs the grid's own
// window first, and m_bEditorsMade turns later calls away. A control whose Create failed is an
// object without a window, so the hiding and freeing code tests m_hWnd as well as the pointer.
void CPropertyView::CreateEditors() {
  if (m_bEditorsMade || !m_hWnd) return;
  m_bEditorsMade = 1;
  // A combo box's creation height includes its drop-down part, so nine row heights leave room for
  // entries below the field.
  CRect rect(m_nMarginX + m_nNameWidth, m_nMarginY, m_nMarginX + m_nNameWidth + m_nValueWidth,
             m_nMarginY + 9 * m_nRowHeight);
  const DWORD listStyle = WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_HASSTRINGS | CBS_OWNERDRAWVARIABLE | CBS_DROPDOWNLIST;
  // A control that cannot be made stays unhidden; its object is kept and freed with the grid.
  m_pListEditor = new CInPlaceComboBox;
  if (m_pListEditor->Create(listStyle, rect, this, IDC_PROP_LIST)) {
    // Index -1 means the selection field, not an entry; a row height of 20 gives it 16.
    m_pListEditor->SetItemHeight(-1, m_nRowHeight - 4);
    m_pListEditor->SetFont(&m_Font);
    m_pListEditor->ShowWindow(SW_HIDE);
  }
  CreateStyleLists(rect);
  rect.bottom = rect.top + m_nRowHeight;
  m_pEditEditor = new CInPlaceEdit;
  if (m_pEditEditor->Create(WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, rect, this, IDC_PROP_EDIT)) {
    m_pEditEditor->SetFont(&m_Font);
    m_pEditEditor->ShowWindow(SW_HIDE);
  }
  rect.left = rect.right - m_nRowHeight;
  m_pButtonEditor = new CInPlaceButton;
  if (m_pButtonEditor->Create("...", WS_CHILD | WS_VISIBLE, rect, this, IDC_PROP_BUTTON)) {
    m_pButtonEditor->SetFont(&m_Font);
    m_pButtonEditor->ShowWindow(SW_HIDE);
  }
}

// Each window is destroyed while its object is still whole, then the object is deleted. The
// cleared pointers make later hide calls do nothing.
void CPropertyView::DestroyEditors() {
  DestroyStyleLists();
  for (CWnd* editor : {static_cast<CWnd*>(m_pListEditor), static_cast<CWnd*>(m_pEditEditor),
                       static_cast<CWnd*>(m_pButtonEditor)}) {
    if (editor && editor->m_hWnd) editor->DestroyWindow();
  }
  delete m_pListEditor;
  delete m_pEditEditor;
  delete m_pButtonEditor;
  m_pListEditor = nullptr;
  m_pEditEditor = nullptr;
  m_pButtonEditor = nullptr;
}

// Leaves the two style lists as they are, which is its difference from HideEditors.
void CPropertyView::HideListEditEditors() {
  if (m_pListEditor && m_pListEditor->m_hWnd) {
    m_pListEditor->ShowWindow(SW_HIDE);
    m_pListEditor->ResetItems();
  }
  if (m_pEditEditor && m_pEditEditor->m_hWnd) m_pEditEditor->ShowWindow(SW_HIDE);
  if (m_pButtonEditor && m_pButtonEditor->m_hWnd) m_pButtonEditor->ShowWindow(SW_HIDE);
}

void CPropertyView::HideEditors() {
  if (m_pListEditor && m_pListEditor->m_hWnd) {
    m_pListEditor->ShowWindow(SW_HIDE);
    m_pListEditor->ResetItems();
  }
  if (m_pButtonEditor && m_pButtonEditor->m_hWnd) m_pButtonEditor->ShowWindow(SW_HIDE);
  if (m_pEditEditor && m_pEditEditor->m_hWnd) m_pEditEditor->ShowWindow(SW_HIDE);
  HideStyleLists();
}
