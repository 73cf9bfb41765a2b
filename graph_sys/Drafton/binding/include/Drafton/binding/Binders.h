// Binding display objects to the model database from the canvas: measured values and bars to
// points, status symbols and real-time texts to a table, field and record code, power devices to
// their status point or a device, curves and pies to their items. Each binding that changes an
// object is one undo step "数据链接"; an object the current action is still adding is bound in
// place and its creation step keeps it as bound.
#pragma once

#include "compat/wintypes.h"

class CBaseObj;
class CSelect;
class CViewWnd;

namespace drafton::binding {

// The point and device selector every binding dialog picks through (not owned; the program hands
// in its own). Null: every pick answers as a cancel.
void SetPointSelector(CSelect* select);
CSelect* GetPointSelector();

// Installs the canvas's binding hooks (object creation, the terminal tool, the selectable kinds,
// the action dialog) and the selector. The program calls it once at start-up after the canvas library is up.
void InstallBindingDialogs(CSelect* select);

// Dispatches on the object's shape; creation non-zero binds only with the editor option set.
void LinkObjectData(CViewWnd* canvas, CBaseObj* obj, BOOL creation);
// The link command: binds the one selected object (nothing for none or several).
void LinkSelectedObject(CViewWnd* canvas);

void LinkYaoCeData(CViewWnd* canvas, CBaseObj* obj);
void LinkRealStringData(CViewWnd* canvas, CBaseObj* obj);
void LinkStatusData(CViewWnd* canvas, CBaseObj* obj);
void LinkCurveData(CViewWnd* canvas, CBaseObj* obj);
void LinkBarData(CViewWnd* canvas, CBaseObj* obj);
void LinkDeviceData(CViewWnd* canvas, CBaseObj* obj);

// For the binders and dialogs: obj is about to change within the step open on the canvas (the
// step records it and marks the display); and the notifications after a change (selection, the
// property view).
void NoteForBinding(CViewWnd* canvas, CBaseObj* obj);
void NotifyBound(CViewWnd* canvas);

}  // namespace drafton::binding
