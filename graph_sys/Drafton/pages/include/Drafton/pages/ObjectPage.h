// What every page of the object property dialog has in common. A page is a child dialog of the
// dialog's tab sheet; when it opens it takes from the dialog (the parent of its parent) the object,
// the canvas, the object list and the list-mode flag. The dialog drives it in two steps: on OK
// every shown page checks its values (CheckValues: the data exchange and the page's own checks,
// reporting a failure with the focus on the field), and only when all pages pass are they written
// (ApplyToObject for one object, ApplyToList for the list). Checking writes nothing to any object.
#pragma once

#include "EasyList.h"
#include "afxdlg.h"

class CBaseObj;
class CObjectPropertyDlg;
class CViewWnd;

class CObjectPage : public CDialog {
 public:
  explicit CObjectPage(UINT templateId, CWnd* parent = nullptr);
  ~CObjectPage() override;

  // The values of the controls taken and checked; FALSE after a failure was shown, with the focus
  // on the failing field. The base takes the data exchange.
  virtual BOOL CheckValues();
  virtual void ApplyToObject() {}
  virtual void ApplyToList() {}

  // Enter and Escape never close the dialog from inside a page.
  BOOL PreTranslateMessage(MSG* msg) override;

  CBaseObj* m_pObject = nullptr;
  CViewWnd* m_pCanvas = nullptr;
  int m_bListMode = 0;
  CEasyList m_ObjList;  // the page's own copy of the dialog's list (objects not owned)

 protected:
  // The dialog hosting the page (null when the page is shown by itself).
  CObjectPropertyDlg* HostDialog();
  // Copies object, canvas, list and list-mode flag from the host dialog.
  void TakeFromHost();
  // Shows a check's message, puts the focus on the field and answers FALSE.
  BOOL Refuse(const char* text, int fieldId, UINT icon);
  // Pages never end themselves: their OK and Cancel (Enter on a button) do nothing.
  void OnOK() override {}
  void OnCancel() override {}
};
