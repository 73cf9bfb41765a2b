#include "Drafton/controls/StyleCombos.h"

BEGIN_MESSAGE_MAP(CHatchCombo, CComboBox)
END_MESSAGE_MAP()
BEGIN_MESSAGE_MAP(CLineStyleCombo, CComboBox)
END_MESSAGE_MAP()

void CHatchCombo::InitStyles() {}
int CHatchCombo::AddStyle(int, LPCTSTR) { return -1; }
int CHatchCombo::IsNewStyle(int) { return 1; }
int CHatchCombo::SelectStyle(int) { return -1; }
int CHatchCombo::GetSelectedStyle(int fallback) const { return fallback; }
void CHatchCombo::MeasureItem(LPMEASUREITEMSTRUCT) {}
void CHatchCombo::DrawItem(LPDRAWITEMSTRUCT) {}
BOOL CHatchCombo::OnMouseWheel(UINT, short, CPoint) { return TRUE; }

CLineStyleCombo::CLineStyleCombo() : m_strStyleName("实线") {}
void CLineStyleCombo::InitStyles() {}
int CLineStyleCombo::AddStyle(int, LPCTSTR) { return -1; }
int CLineStyleCombo::IsNewStyle(int) { return 1; }
int CLineStyleCombo::SelectStyle(int) { return -1; }
int CLineStyleCombo::GetSelectedStyle(int fallback) const { return fallback; }
void CLineStyleCombo::MeasureItem(LPMEASUREITEMSTRUCT) {}
void CLineStyleCombo::DrawItem(LPDRAWITEMSTRUCT) {}
BOOL CLineStyleCombo::OnMouseWheel(UINT, short, CPoint) { return TRUE; }
