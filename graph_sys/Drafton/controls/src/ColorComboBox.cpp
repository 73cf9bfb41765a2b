#include "Drafton/controls/ColorComboBox.h"

BEGIN_MESSAGE_MAP(CColorComboBox, CComboBox)
END_MESSAGE_MAP()

CColorComboBox::CColorComboBox() : m_strColorName("黑色") {}
void CColorComboBox::InitColors() {}
int CColorComboBox::AddColor(COLORREF, LPCTSTR) { return -1; }
int CColorComboBox::InsertColor(COLORREF, CString) { return -1; }
BOOL CColorComboBox::IsNewColor(COLORREF) { return TRUE; }
int CColorComboBox::SelectColor(COLORREF) { return -1; }
COLORREF CColorComboBox::GetSelectedColor(COLORREF fallback) const { return fallback; }
void CColorComboBox::MeasureItem(LPMEASUREITEMSTRUCT) {}
void CColorComboBox::DrawItem(LPDRAWITEMSTRUCT) {}
BOOL CColorComboBox::OnMouseWheel(UINT, short, CPoint) { return TRUE; }
void CColorComboBox::OnCloseUp() {}
