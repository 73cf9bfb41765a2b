// The editors installed where the canvas and the palette reach them.
#include "Drafton/editors/EditorsInstall.h"

#include "Drafton/CanvasTextBox.h"
#include "Drafton/ViewWnd.h"
#include "Drafton/editors/SymbolBoxDlg.h"
#include "Drafton/editors/SymbolStateDlg.h"
#include "Drafton/editors/TextInput.h"

namespace {

CWnd* MakeTextInput(CViewWnd* canvas, CTextObj* text, const RECT& box, const LOGFONTA& font) {
  auto* edit = new CTxtInputEdit(text, CRect(box), &font);
  if (!edit->Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP, box, canvas, kCanvasTextBoxId)) {
    // A window that was never made leaves the object with the caller.
    delete edit;
    return nullptr;
  }
  return edit;
}

}  // namespace

void InstallDraftonEditors() {
  SetCanvasTextBoxMaker(MakeTextInput);
  SetSymbolBoxRunner(RunSymbolBoxDialog);
  SetSymbolStateStripMaker(MakeSymbolStateDlg);
}
