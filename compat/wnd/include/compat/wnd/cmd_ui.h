// CCmdUI: what a command's user-interface element (menu item, toolbar button, control) lets its
// ON_UPDATE_COMMAND_UI handler change: enabled, checked, radio, text.
#pragma once

#include <string>

#include "compat/wnd/cmd_target.h"

class CMenu;
class CWnd;

class CCmdUI {
 public:
  CCmdUI() = default;
  virtual ~CCmdUI() = default;

  UINT m_nID = 0;
  UINT m_nIndex = 0;
  CMenu* m_pMenu = nullptr;
  CMenu* m_pSubMenu = nullptr;
  CWnd* m_pOther = nullptr;  // the control or bar the element lives in
  UINT m_nIndexMax = 0;
  CMenu* m_pParentMenu = nullptr;
  BOOL m_bEnableChanged = FALSE;
  BOOL m_bContinueRouting = FALSE;

  // The base class records the wishes; elements of a kind (a control, a tool bar) override these
  // to show them.
  virtual void Enable(BOOL bOn = TRUE);
  virtual void SetCheck(int nCheck = 1);  // 0 clear, 1 checked, 2 indeterminate
  virtual void SetRadio(BOOL bOn = TRUE);
  virtual void SetText(LPCSTR lpszText);
  void ContinueRouting() { m_bContinueRouting = TRUE; }

  // Asks target (and its route) to update this element; with no handler the element is disabled
  // when bDisableIfNoHndler. Returns TRUE when a handler was found.
  BOOL DoUpdate(CCmdTarget* pTarget, BOOL bDisableIfNoHndler);

  // What the base class recorded, for elements that show it themselves and for tests.
  BOOL m_bEnabled = TRUE;
  int m_nCheck = 0;
  BOOL m_bRadio = FALSE;
  std::string m_strText;
  bool m_bTextSet = false;
};
