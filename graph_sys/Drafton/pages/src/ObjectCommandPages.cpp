// The pages and dialogs of this library that the canvas's object commands open: one page of the
// property dialog on its own (gradient, text, clock, pie chart, curve, bar graph), the table
// dialog and the train overview's dialog.
#include "Drafton/ObjectCommandDialogs.h"
#include "Drafton/ViewWnd.h"
#include "Drafton/pages/AtsSetDlg.h"
#include "Drafton/pages/GridPage.h"
#include "Drafton/pages/PropertyDialog.h"
#include "graph/GridObj.h"
#include "graph/ObjectTypes.h"

namespace {

// The shape whose first registered page is the page of that kind.
int PageShape(ObjectPageKind page) {
  switch (page) {
    case ObjectPageKind::Gradient: return 4;
    case ObjectPageKind::Text: return 12;
    case ObjectPageKind::Clock: return 14;
    case ObjectPageKind::Pie: return SHAPE_PIEGRP;
    case ObjectPageKind::Curve: return SHAPE_CURVE;
    case ObjectPageKind::Bar: return SHAPE_BAR;
  }
  return 0;
}

int RunObjectPage(CViewWnd* canvas, ObjectPageKind page, CBaseObj* first, CEasyList* objects) {
  if (!first) return IDCANCEL;
  CObjectPropertyDlg dialog(first, canvas);
  dialog.ShowOnlyPageOf(PageShape(page));
  if (objects && objects->GetListLen() > 0) {
    dialog.m_ObjList.AddList(objects);
    dialog.m_bListMode = 1;
  }
  return static_cast<int>(dialog.DoModal());
}

int RunGridSetup(CWnd* parent, CBaseObj* first, CEasyList* tables) {
  auto* grid = dynamic_cast<CGridObj*>(first);
  if (!grid) return IDCANCEL;
  CGridObjSetDlg1 dialog(parent);
  dialog.m_Values = pages::GridValuesOf(grid);
  if (dialog.DoModal() != IDOK) return IDCANCEL;
  GridValues counts = dialog.m_Values;
  // The first table takes the cell sizes asked for; every other one only the counts.
  pages::ApplyGridValues(grid, grid->GetObjectRect(), counts);
  counts.setHeight = counts.setWidth = 0;
  for (int i = 0; tables && i < tables->GetListLen(); ++i) {
    auto* other = dynamic_cast<CGridObj*>(static_cast<CBaseObj*>(tables->GetNth(i)));
    if (other && other != grid) pages::ApplyGridValues(other, other->GetObjectRect(), counts);
  }
  return IDOK;
}

int RunAtsSetup(CWnd* parent, STRUCT_ATSINFO* info) {
  if (!info) return IDCANCEL;
  CAtsSetDlg dialog(CAtsSetDlg::OnItsOwn{}, parent);
  dialog.m_AtsInfo = *info;
  if (dialog.DoModal() != IDOK) return IDCANCEL;
  *info = dialog.m_AtsInfo;
  return IDOK;
}

}  // namespace

void InstallObjectCommandPages() {
  CObjectCommandDialogs dialogs = GetObjectCommandDialogs();
  dialogs.objectPage = RunObjectPage;
  dialogs.gridSetup = RunGridSetup;
  dialogs.atsSetup = RunAtsSetup;
  SetObjectCommandDialogs(dialogs);
}
