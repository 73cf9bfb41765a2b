// The box in which the text tool types a new text on the canvas. The editor installs the real box
// at start-up; until then a plain edit box stands in.
//
// How a box ends, whichever it is: once, it posts WM_APP+12 to the canvas with the text object
// as wParam (lParam 0), or with null when the entry was abandoned or left empty, and destroys
// itself. Until it posts, the box owns the text object (and deletes it if it never hands it over);
// from then on the canvas does.
#pragma once

#include "afxwin.h"

class CTextObj;
class CViewWnd;

constexpr UINT kCanvasTextBoxId = 102;
constexpr UINT WM_CANVAS_TEXT_ENDED = WM_APP + 12;

// Creates the box as a visible child of the canvas over box (client pixels) with the text
// object's font; null when it could not, the object then still the caller's.
using CanvasTextBoxMaker = CWnd* (*)(CViewWnd* canvas, CTextObj* text, const RECT& box, const LOGFONTA& font);
void SetCanvasTextBoxMaker(CanvasTextBoxMaker maker);
