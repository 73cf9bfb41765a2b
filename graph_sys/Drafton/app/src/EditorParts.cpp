#include "Drafton/EditorParts.h"

#include "Drafton/DraftonApp.h"
#include "Drafton/LayerBar.h"
#include "Drafton/Replace.h"
#include "Drafton/WindowManageDlg.h"
#include "Drafton/binding/Binders.h"
#include "Drafton/controls/ControlsSetup.h"
#include "Drafton/editors/EditorsInstall.h"
#include "Drafton/pages/InstrumentPages.h"
#include "Drafton/pages/PropertyDialog.h"
#include "Drafton/props/PropButtonRows.h"
#include "Drafton/props/PropertyView.h"
#include "Drafton/scripting/Scripting.h"
#include "Havrel/Select.h"
#include "compat/gbk.h"

namespace drafton {

namespace {

CPropertyView* Grid(CWnd* page) { return dynamic_cast<CPropertyView*>(page); }

// The find dialog's replace question is the editor's replace dialog.
int AskReplace(CString* find, CString* replace, int* selectedOnly) {
  if (!find || !replace || !selectedOnly) return IDCANCEL;
  CReplaceDialog dialog;
  dialog.m_strFind = *find;
  dialog.m_strReplace = *replace;
  dialog.m_nScope = *selectedOnly;
  if (dialog.DoModal() != IDOK) return IDCANCEL;
  *find = dialog.m_strFind;
  *replace = dialog.m_strReplace;
  *selectedOnly = dialog.m_nScope;
  return IDOK;
}

// The property grid as the layer bar's property page.
void InstallPropertyGrid() {
  PropertyViewFactory grid;
  grid.create = [](CWnd* parent, UINT id) -> CWnd* { return CreatePropertyView(parent, CRect(0, 0, 0, 0), id); };
  grid.attach = [](CWnd* page, CViewWnd* canvas) {
    if (CPropertyView* view = Grid(page)) view->AttachView(canvas);
  };
  grid.detach = [](CWnd* page) {
    if (CPropertyView* view = Grid(page)) view->Detach();
  };
  grid.isAttached = [](CWnd* page) -> BOOL {
    CPropertyView* view = Grid(page);
    return view != nullptr && view->IsAttached();
  };
  SetPropertyViewFactory(grid);
}

}  // namespace

void InstallEditorParts() {
  // The property grid on the layer bar's "属性管理" tab, bound to the current canvas, unless a page
  // was installed before start-up.
  if (!GetPropertyViewFactory().create) InstallPropertyGrid();
  // Editing commands: the canvas's find key, F8 and named views open the editor's dialogs.
  InstallEditorCanvasDialogs();
  // The text box, the symbol state strip and the common-symbol dialog.
  InstallDraftonEditors();
  // The drawing style dialog behind the canvas's "图形属性配置".
  InstallDraftonControls();
  // Window and object scripts, hot links, and the grid's "..." rows and colour choices.
  SetScriptingPointSelector(&g_Select);
  SetFindReplaceAsker(&AskReplace);
  InstallScriptingDialogs();
  InstallPropertyButtonRows();
  // Binding placed objects to the model, the terminal table and the selectable kinds.
  binding::InstallBindingDialogs(&g_Select);
  // The instrument pages' "..." pick through the program's point selector.
  pages::SetInstrumentPointPicker([](int kind, const char* current, CString* code) {
    g_Select.SetFilter(kind, -1, 0);
    _PNT point{};
    if (!g_Select.GetPntValue(point, 4, "", current, 1)) return false;
    *code = gbk::FieldText(point.szCode, sizeof point.szCode).c_str();
    return true;
  });
  // The object property dialog behind the canvas's double click.
  InstallObjectPropertyDialog();
}

}  // namespace drafton
