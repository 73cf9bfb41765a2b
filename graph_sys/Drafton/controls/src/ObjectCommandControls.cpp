// The style, size, rotation, picture and wire-type dialogs of this library behind the canvas's
// object commands: each is preset from the values handed in and hands back what OK chose.
#include "Drafton/ObjectCommandDialogs.h"
#include "Drafton/controls/ControlsSetup.h"
#include "Drafton/controls/PictureImport.h"
#include "Drafton/controls/SizeDialogs.h"
#include "Drafton/controls/StyleDialogs.h"

namespace {

// Nothing is written to *style unless OK is chosen. The dialog accepts widths from 0 to 1024, so
// the cast back to short loses nothing.
int RunLineStyle(CWnd* parent, CLineStyle* style) {
  CLineTypeDlg dialog(parent);
  // A negative width opens as 0, since -1 cast to UINT would become 4294967295, far outside the
  // range the dialog accepts.
  dialog.m_nWidth = static_cast<UINT>(style->m_width < 0 ? 0 : style->m_width);
  dialog.m_clrColor = style->m_color;
  dialog.m_nStyle = style->m_style;
  if (dialog.DoModal() != IDOK) return IDCANCEL;
  *style = CLineStyle(dialog.m_nStyle, dialog.m_clrColor, static_cast<short>(dialog.m_nWidth));
  return IDOK;
}

int RunBrushStyle(CWnd* parent, CBrushStyle* fill) {
  CBrushTypeDlg dialog(parent);
  dialog.m_clrColor = fill->m_color;
  dialog.m_nStyle = fill->m_style;
  dialog.m_bPicture = fill->m_backImageFlag ? 1 : 0;
  dialog.m_strPictureName = fill->m_backImageFlag ? fill->GetBackImageName() : "";
  dialog.m_bTransparent = fill->m_hollowFlag ? 1 : 0;
  if (dialog.DoModal() != IDOK) return IDCANCEL;
  fill->m_color = dialog.m_clrColor;
  // A style missing from the dialog's list, such as -2, comes back as -1 after OK, because the
  // dialog falls back to its first entry.
  fill->m_style = dialog.m_nStyle;
  fill->m_backImageFlag = dialog.m_bPicture ? 1 : 0;
  // The stored name is replaced only for a picture fill, so switching to another fill leaves the
  // old name in place behind a cleared flag.
  if (dialog.m_bPicture) fill->SetBackImageName(dialog.m_strPictureName);
  fill->m_hollowFlag = dialog.m_bTransparent ? 1 : 0;
  return IDOK;
}

int RunRotateAngle(CWnd* parent, int* degrees) {
  CRotateAngleDlg dialog(parent);
  dialog.m_nAngle = *degrees;
  if (dialog.DoModal() != IDOK) return IDCANCEL;
  *degrees = dialog.m_nAngle;
  return IDOK;
}

int RunObjectSize(CWnd* parent, CObjectSizeValues* values) {
  CBaseObjSetDlg dialog(parent);
  dialog.m_nWidth = values->width;
  dialog.m_nHeight = values->height;
  dialog.m_nStartX = values->x;
  dialog.m_nStartY = values->y;
  if (dialog.DoModal() != IDOK) return IDCANCEL;
  // The dialog updates just the pair that its mode edits: width and height in mode 0, the start
  // point in mode 1. The other pair returns as it was handed in, so copying all four is harmless.
  values->mode = dialog.m_nMode;
  values->width = dialog.m_nWidth;
  values->height = dialog.m_nHeight;
  values->x = dialog.m_nStartX;
  values->y = dialog.m_nStartY;
  return IDOK;
}

int RunPictureSize(CWnd* parent, CPictureSizeValues* values) {
  CImageSetDlg dialog(parent);
  dialog.m_strWidth.Format("%d", values->width);
  dialog.m_strHeight.Format("%d", values->height);
  if (dialog.DoModal() != IDOK) return IDCANCEL;
  values->mode = dialog.m_nMode;
  // Mode 0 is the default size, whose edits are not checked, so the caller's width and height
  // stay. In mode 1 OK has already refused anything but whole numbers from 1 up.
  if (values->mode == 1) {
    values->width = dialog.GetWidth();
    values->height = dialog.GetHeight();
  }
  return IDOK;
}

int RunPictureFile(CWnd* parent, const CString& current, CString* name) {
  CString chosen;
  // A kept, cancelled or refused picture ends as IDCANCEL, so the caller sees a change only when
  // *name was written.
  if (ImportPicture(CanvasPictureImport(), current, &chosen, parent) != PICTURE_CHOSEN) return IDCANCEL;
  *name = chosen;
  return IDOK;
}

int RunLeadType(CWnd* parent, int* kind) {
  // Any kind other than 1 opens as 0, the first radio button.
  CLeadType dialog(*kind == 1 ? 1 : 0, parent);
  if (dialog.DoModal() != IDOK) return IDCANCEL;
  *kind = dialog.m_nKind;
  return IDOK;
}

}  // namespace

void InstallObjectCommandControls() {
  // Starts from the table already installed, so an entry not assigned here survives the write
  // back.
  CObjectCommandDialogs dialogs = GetObjectCommandDialogs();
  dialogs.lineStyle = RunLineStyle;
  dialogs.brushStyle = RunBrushStyle;
  dialogs.rotateAngle = RunRotateAngle;
  dialogs.objectSize = RunObjectSize;
  dialogs.pictureSize = RunPictureSize;
  dialogs.pictureFile = RunPictureFile;
  dialogs.leadType = RunLeadType;
  SetObjectCommandDialogs(dialogs);
}
