// The object commands of one kind each: texts, pictures, clocks, pie charts, curves and bar graphs.
// Dialogs are preset from the first selected object of the kind and change every selected object
// of it as one step; the pages of the object property dialog are reused on their own.
#include <vector>

#include "Drafton/EditorDefaults.h"
#include "Drafton/ObjectCommandDialogs.h"
#include "CommandsRoom.h"
#include "Drafton/ObjectKinds.h"
#include "afxcdlg.h"
#include "graph/BaseObj.h"
#include "graph/ImageObj.h"
#include "graph/TextObj.h"

using namespace objectkinds;

// RunPageStep does nothing when no text is selected. The page gets the first text, plus a list of
// them all only when there is more than one, and any answer but OK gives the objects back as they
// were.
void CViewWnd::OnTextEdit() { RunPageStep(ObjectPageKind::Text, SelectedServed(TextKind), "文本内容"); }

void CViewWnd::OnTextFont() {
  const std::vector<CBaseObj*> objects = SelectedServed(TextKind);
  if (objects.empty()) return;
  auto* first = static_cast<CTextObj*>(objects.front());
  // A local copy presets the dialog, so the text itself is untouched until OK.
  LOGFONT font = first->GetLogFont();
  CFontDialog dialog(&font, CF_SCREENFONTS | CF_EFFECTS | CF_INITTOLOGFONTSTRUCT, nullptr, this);
  // The CFontDialog constructor takes no colour, so the preset has to be put into m_cf before
  // DoModal. CF_EFFECTS is what makes the dialog offer a colour.
  dialog.m_cf.rgbColors = first->GetTextColor();
  if (dialog.DoModal() != IDOK) return;
  // The whole LOGFONT is overwritten here, so every selected text ends up with the same face,
  // height and style, not just the attribute that was altered.
  dialog.GetCurrentFont(&font);
  const COLORREF colour = dialog.GetColor();
  // The choice is also what the next new text gets.
  g_EditorDefaults.m_TextFont.lfFont = font;
  g_EditorDefaults.m_TextFont.clrText = colour;
  // The step opens only after OK, so a Cancel records nothing. It must still come before the
  // setters: it notes the old attributes and measures the old bounds, which EndObjectsStep joins
  // with the new ones to redraw both areas.
  const CRect before = BeginObjectsStep(objects);
  for (CBaseObj* obj : objects) {
    auto* text = static_cast<CTextObj*>(obj);
    text->SetLogFont(font);
    text->SetTextColor(colour);
  }
  // Mode 2 skips the AdjustLinksAfterReshape pass, which EndObjectsStep makes only for mode 1.
  EndObjectsStep(objects, "文本字体", 2, before);
}

// Changes the colour alone. Unlike OnTextFont, it leaves g_EditorDefaults as it is, so the next
// new text does not take this colour.
void CViewWnd::OnTextColor() {
  const std::vector<CBaseObj*> objects = SelectedServed(TextKind);
  if (objects.empty()) return;
  CColorDialog dialog(static_cast<CTextObj*>(objects.front())->GetTextColor(), CC_FULLOPEN | CC_RGBINIT, this);
  if (dialog.DoModal() != IDOK) return;
  const CRect before = BeginObjectsStep(objects);
  for (CBaseObj* obj : objects) static_cast<CTextObj*>(obj)->SetTextColor(dialog.GetColor());
  EndObjectsStep(objects, "文本颜色", 2, before);
}

// Pictures -------------------------------------------------------------------------------------------

void CViewWnd::OnPictureFile() {
  const std::vector<CBaseObj*> objects = SelectedServed(PictureKind);
  const CObjectCommandDialogs& dialogs = GetObjectCommandDialogs();
  // Without a registered pictureFile dialog the command ends here, before any step is opened.
  if (objects.empty() || !dialogs.pictureFile) return;
  CString name;
  if (dialogs.pictureFile(this, static_cast<CImageObj*>(objects.front())->GetImageFile(), &name) != IDOK) return;
  const CRect before = BeginObjectsStep(objects);
  for (CBaseObj* obj : objects) static_cast<CImageObj*>(obj)->SetImageFile(name);
  EndObjectsStep(objects, "BMP文件", 2, before);
}

void CViewWnd::OnPictureSize() {
  const std::vector<CBaseObj*> objects = SelectedServed(PictureKind);
  const CObjectCommandDialogs& dialogs = GetObjectCommandDialogs();
  if (objects.empty() || !dialogs.pictureSize) return;
  CFRect r = objects.front()->GetObjectRect();
  // Normalised so that the preset is not negative: a picture with left 300 and right 100 is
  // offered with width 200. The casts below then drop any fraction, so 120.7 is shown as 120.
  r.NormalizeRect();
  CPictureSizeValues values;
  values.width = static_cast<int>(r.Width());
  values.height = static_cast<int>(r.Height());
  if (dialogs.pictureSize(this, &values) != IDOK) return;
  const CRect before = BeginObjectsStep(objects);
  for (CBaseObj* obj : objects) {
    auto* image = static_cast<CImageObj*>(obj);
    // In mode 0 the typed width and height are ignored and InitImagerect is called without a size.
    // Any other mode gives each selected picture the same typed size.
    if (values.mode == 0) {
      image->InitImagerect();
    } else {
      image->InitImagerect(values.width, values.height);
    }
    // Read again after the resize, because UpdateMapBound has to get the new extent of this
    // picture rather than the rectangle that preset the dialog.
    CFRect now = obj->GetObjectRect();
    now.NormalizeRect();
    UpdateMapBound(&now);
  }
  EndObjectsStep(objects, "图像大小设置", 2, before);
}

namespace kind_commands {
// Has the signature ChangeServed expects of its change callback. The cast relies on ChangeServed
// passing only objects that PictureKind accepted.
void SetPictureAspectLock(CBaseObj* obj, int lock) { static_cast<CImageObj*>(obj)->SetLockWH(lock); }
}  // namespace kind_commands

void CViewWnd::OnPictureLockAspect() {
  // No dialog: ChangeServed collects the pictures, hands 1 to the callback for each and records
  // one step. With no picture selected it records nothing.
  ChangeServed(PictureKind, kind_commands::SetPictureAspectLock, 1, "位图锁定高宽", 2);
}

void CViewWnd::OnPictureUnlockAspect() {
  ChangeServed(PictureKind, kind_commands::SetPictureAspectLock, 0, "位图解锁高宽", 2);
}

// Clocks ---------------------------------------------------------------------------------------------

void CViewWnd::OnClockSetup() { RunPageStep(ObjectPageKind::Clock, SelectedServed(ClockKind), "时钟外观"); }

void CViewWnd::OnClockForeColor() {
  const std::vector<CBaseObj*> objects = SelectedServed(ClockKind);
  if (objects.empty()) return;
  CColorDialog dialog(objects.front()->GetLineStyle().m_color, CC_FULLOPEN | CC_RGBINIT, this);
  if (dialog.DoModal() != IDOK) return;
  const CRect before = BeginObjectsStep(objects);
  for (CBaseObj* obj : objects) {
    // GetLineStyle gives access to the clock's own style, so this assignment changes the object
    // directly and needs no setter, unlike the brush in OnClockShadowColor.
    obj->GetLineStyle().m_color = dialog.GetColor();
    obj->SetDispMode(1);
  }
  EndObjectsStep(objects, "时钟前景色", 2, before);
}

void CViewWnd::OnClockShadowColor() {
  const std::vector<CBaseObj*> objects = SelectedServed(ClockKind);
  if (objects.empty()) return;
  // Used only to preset the dialog with the first clock's colour; it is not written back to the
  // clocks.
  CBrushStyle fill;
  objects.front()->GetBrushStyle(fill);
  CColorDialog dialog(fill.m_color, CC_FULLOPEN | CC_RGBINIT, this);
  if (dialog.DoModal() != IDOK) return;
  const CRect before = BeginObjectsStep(objects);
  for (CBaseObj* obj : objects) {
    // Each clock's own brush is read, recoloured and set again, so its other brush settings
    // survive. Reusing the first clock's brush would spread those settings to all of them.
    CBrushStyle own;
    obj->GetBrushStyle(own);
    own.m_color = dialog.GetColor();
    obj->SetBrushStyle(own);
    obj->SetDispMode(1);
  }
  EndObjectsStep(objects, "时钟背景色", 2, before);
}

// Instruments ----------------------------------------------------------------------------------------

void CViewWnd::OnPieProperties() { RunPageStep(ObjectPageKind::Pie, SelectedServed(PieChart), "饼图属性"); }

// The curve page edits one curve's own list of curves: the first selected curve.
void CViewWnd::OnCurveProperties() {
  const std::vector<CBaseObj*> curves = SelectedServed(CurveKind);
  // The check guards front(), which is undefined on an empty vector. The list holds one curve, so
  // RunPageStep passes the page no list, and the step covers that curve alone even when several
  // are selected.
  if (!curves.empty()) RunPageStep(ObjectPageKind::Curve, {curves.front()}, "曲线属性");
}

void CViewWnd::OnBarProperties() { RunPageStep(ObjectPageKind::Bar, SelectedServed(BarKind), "棒图属性"); }
