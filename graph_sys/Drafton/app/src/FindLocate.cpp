// The find dialog opened from the 编辑 menu on the current canvas.
#include "Drafton/FindLocate.h"

#include "Drafton/ViewWnd.h"
#include "Drafton/scripting/FindDlg.h"

namespace drafton {

void OpenFindAndLocate(CViewWnd* canvas) {
  if (canvas == nullptr || canvas->GetWndMap() == nullptr) return;
  CFindDlg dialog(AfxGetMainWnd());
  dialog.SetViewWnd(canvas);
  dialog.DoModal();
  // A replace may have changed what the property grid shows of the selection.
  canvas->RefreshPropertyView();
}

}  // namespace drafton
