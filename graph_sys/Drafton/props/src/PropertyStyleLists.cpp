// The line-style and hatch lists of the grid.
#include "Drafton/props/PropertyView.h"

void CPropertyView::CreateStyleLists(const CRect&) {}
void CPropertyView::DestroyStyleLists() {}
void CPropertyView::HideStyleLists() {}
void CPropertyView::ShowStyleList(int, const CRect&, const CString&) {}
bool CPropertyView::ChosenStyle(int, int*) { return false; }
