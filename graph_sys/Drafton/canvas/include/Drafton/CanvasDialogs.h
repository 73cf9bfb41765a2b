// The places where the canvas opens dialogs that other parts of the editor provide: the object
// property dialog of a double click, the named-view manager, the find dialog, the window manager,
// the drawing style dialog, the script dialog of the window scripts and the selectable-kinds
// dialog. Each is a function the program installs; until one is installed, opening it answers as a
// cancel and changes nothing.
#pragma once

#include "afxwin.h"
#include "graph/FGeometry.h"

class CBaseObj;
class CEasyList;
class CEditorDefaults;
class CSelect;
class CVGGraph;
class CViewWnd;

struct CCanvasDialogs {
  // objects: null for one object, else the whole selection edited together with first.
  int (*objectProperties)(CViewWnd* canvas, CBaseObj* first, CEasyList* objects) = nullptr;
  // changed: set when the named views were edited; view: the chosen view after IDOK.
  int (*namedViews)(CViewWnd* canvas, BOOL* changed, CFRect* view) = nullptr;
  int (*find)(CViewWnd* canvas, CVGGraph* display) = nullptr;
  int (*windowManager)(CViewWnd* canvas) = nullptr;
  // Edits the default styles and background colour of the defaults in place on IDOK.
  int (*drawStyle)(CEditorDefaults* defaults) = nullptr;
  // text: the script on entry, the edited script after IDOK.
  int (*script)(CString* text) = nullptr;
  // barred: the shape codes that may not be selected, edited in place.
  int (*selectableKinds)(CUIntArray* barred) = nullptr;

  // Binding objects to the model database ----------------------------------------------------------
  // Binds obj (a measured value, status symbol, real-time text, bar, curve, pie or power device);
  // creation 1 right after the canvas created it, when only the editor option binds.
  void (*linkObjectData)(CViewWnd* canvas, CBaseObj* obj, BOOL creation) = nullptr;
  // The program's point and device selector (not owned), through which every binding dialog and
  // the property grid pick; null: every pick answers as a cancel.
  CSelect* pointSelector = nullptr;
};

void SetCanvasDialogs(const CCanvasDialogs& dialogs);
const CCanvasDialogs& GetCanvasDialogs();
