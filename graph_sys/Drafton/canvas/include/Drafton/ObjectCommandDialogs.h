// The dialogs of the object commands on the canvas's context menus, which the part libraries above
// the canvas provide (the style and size dialogs, one page of the object property dialog on its
// own, the table and train-overview dialogs). Each is installed at start-up; until one is, opening
// it answers as a cancel and the command changes nothing.
#pragma once

#include "afxwin.h"
#include "graph/AtsObj.h"
#include "graph/BrushStyle.h"
#include "graph/LineStyle.h"

class CBaseObj;
class CEasyList;
class CViewWnd;

// What the size dialog edits: mode 0 gives a width and height, mode 1 a position.
struct CObjectSizeValues {
  int mode = 0;
  int width = 0, height = 0;
  int x = 0, y = 0;
};

// What the picture size dialog answers: mode 0 the picture's own size, 1 the width and height.
struct CPictureSizeValues {
  int mode = 0;
  int width = 0, height = 0;
};

// The pages of the object property dialog an object command opens on their own.
enum class ObjectPageKind { Gradient, Text, Clock, Pie, Curve, Bar };

struct CObjectCommandDialogs {
  // Each edits its values in place and answers IDOK or IDCANCEL.
  int (*lineStyle)(CWnd* parent, CLineStyle* style) = nullptr;
  int (*brushStyle)(CWnd* parent, CBrushStyle* style) = nullptr;
  int (*rotateAngle)(CWnd* parent, int* degrees) = nullptr;
  int (*objectSize)(CWnd* parent, CObjectSizeValues* values) = nullptr;
  int (*pictureSize)(CWnd* parent, CPictureSizeValues* values) = nullptr;
  // current: the object's picture (may be empty); name: the bare name chosen (copied into the
  // picture folder when it came from elsewhere).
  int (*pictureFile)(CWnd* parent, const CString& current, CString* name) = nullptr;
  // kind: 0 overhead line, 1 cable.
  int (*leadType)(CWnd* parent, int* kind) = nullptr;
  // The table dialog preset from first; OK gives every table of tables (first alone when null) the
  // counts and first the row height and column width asked for.
  int (*gridSetup)(CWnd* parent, CBaseObj* first, CEasyList* tables) = nullptr;
  int (*atsSetup)(CWnd* parent, STRUCT_ATSINFO* info) = nullptr;
  // The page shown by itself for first (objects null) or for the objects of the list, first
  // presetting it; OK writes into the objects as the page does in the property dialog.
  int (*objectPage)(CViewWnd* canvas, ObjectPageKind page, CBaseObj* first, CEasyList* objects) = nullptr;
};

void SetObjectCommandDialogs(const CObjectCommandDialogs& dialogs);
const CObjectCommandDialogs& GetObjectCommandDialogs();
