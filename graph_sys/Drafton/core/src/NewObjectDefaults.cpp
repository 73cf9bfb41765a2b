// New objects take the editor defaults that fit their shape. The class is found by cast, not
// trusted from the shape code alone, so an object of an unexpected class only gets the styles.
#include "Drafton/NewObjectDefaults.h"

#include <cstdlib>

#include "Drafton/EditorDefaults.h"
#include "graph/BaseObj.h"
#include "graph/EllipseArc.h"
#include "graph/ImageObj.h"
#include "graph/RoundRect.h"
#include "graph/TermObj.h"
#include "graph/TextObj.h"
#include "graph/TransDriver.h"

namespace {

// A copy of the default line style with another width; the default keeps its own.
CLineStyle LineStyleOfWidth(short width) {
  CLineStyle style(g_EditorDefaults.m_LineStyle);
  style.m_width = width;
  return style;
}

void SetBothStyles(CBaseObj* object) {
  object->SetLineStyle(g_EditorDefaults.m_LineStyle);
  object->SetBrushStyle(g_EditorDefaults.m_BrushStyle);
}

// Brightness as the eye weighs it, 0..255.
int Brightness(COLORREF colour) {
  return (299 * GetRValue(colour) + 587 * GetGValue(colour) + 114 * GetBValue(colour)) / 1000;
}

// A thin line shows on a background only this much brighter or darker than it.
constexpr int kVisibleBrightnessStep = 96;

}  // namespace

COLORREF NewItemColour(COLORREF background) {
  const COLORREF line = g_EditorDefaults.m_LineStyle.m_color;
  if (std::abs(Brightness(line) - Brightness(background)) >= kVisibleBrightnessStep) return line;
  return Brightness(background) < 128 ? RGB(255, 255, 255) : RGB(0, 0, 0);
}

void SetNewObjectDefaults(CTransDriver* driver, CBaseObj* object) {
  if (driver == nullptr || object == nullptr) return;
  object->SetDispMode(g_EditorDefaults.m_byDispMode);

  switch (object->GetObjectShape()) {
    case SHAPE_ROUNDRECT: {
      SetBothStyles(object);
      double corner = g_EditorDefaults.m_dRoundCorner;
      driver->ClientToMap(&corner);
      corner /= 2.0;
      if (auto* round = dynamic_cast<CRoundRect*>(object)) round->SetRoundCorner(CFPoint(corner, corner));
      break;
    }
    case SHAPE_ELLIPSEARC:
    case SHAPE_PIE:
      SetBothStyles(object);
      if (auto* arc = dynamic_cast<CEllipseArc*>(object)) {
        arc->SetStartDegree(g_EditorDefaults.m_nArcStart);
        arc->SetEndDegree(g_EditorDefaults.m_nArcEnd);
      }
      break;
    case SHAPE_TEXT:
    case SHAPE_YAOCE:
    case SHAPE_REALSTRING:
      object->SetLineStyle(LineStyleOfWidth(0));
      if (auto* text = dynamic_cast<CTextObj*>(object)) {
        text->SetLogFont(g_EditorDefaults.m_TextFont.lfFont);
        text->SetTextColor(g_EditorDefaults.m_TextFont.clrText);
      }
      break;
    case SHAPE_IMAGE:
      if (auto* image = dynamic_cast<CImageObj*>(object)) {
        image->SetImageFile("Default.bmp");
        image->SetLockWH(0);
      }
      break;
    case SHAPE_POINTDEVICE:
      break;
    case SHAPE_BUSLINE:
      object->SetLineStyle(LineStyleOfWidth(6));
      object->SetBrushStyle(g_EditorDefaults.m_BrushStyle);
      break;
    case SHAPE_TERM:
      object->SetLineStyle(LineStyleOfWidth(0));
      if (auto* term = dynamic_cast<CTermObj*>(object)) term->SetFont(g_EditorDefaults.m_TextFont.lfFont);
      break;
    default:
      SetBothStyles(object);
      break;
  }
}
