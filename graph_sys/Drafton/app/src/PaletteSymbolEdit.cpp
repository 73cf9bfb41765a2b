// Renaming, deleting and the properties (name and id) of a symbol of the common library from a
// toolbox item's context menu. The library serves every display and the runtime, so each asks for
// the edit right first; deleting also asks for the logged-in holder's password. The library file
// is rewritten whole (the library says when that fails).
#include <cstring>

#include "Drafton/EditorDefaults.h"
#include "Drafton/EditorDialogs.h"
#include "Drafton/GfxPopupMenu.h"
#include "Drafton/Palette.h"
#include "Drafton/SymbolPropertyDlg.h"
#include "app_ids.h"
#include "graph/FeatureManage.h"
#include "graph/SymbolLib.h"

namespace {

constexpr char kNoRight[] = "您无权限保存编辑过的图形画面!";

bool HoldsEditRight() {
  if (g_EditorDefaults.CheckEditRight(FALSE) != 0) return true;
  AfxMessageBox(kNoRight, MB_ICONINFORMATION);
  return false;
}

}  // namespace

void CGfxOutBarCtrl::OnRButtonDown(UINT flags, CPoint point) {
  int index = -1;
  if (HitTest(point, index) == HIT_ITEM && m_nCurFolder >= 2) {
    SelectItem(index);
    CGfxPopupMenu menu;
    if (menu.CreatePopupMenu()) {
      if (m_dwFlags & (PF_EDIT | PF_REMOVE)) {
        menu.AppendMenuItem(MF_STRING, ID_SYMBOL_RENAME, "更改名称...");
        menu.AppendMenuItem(MF_STRING, ID_SYMBOL_DELETE, "删除...");
        menu.AppendMenuItem(MF_STRING, ID_SYMBOL_PROPERTIES, "属性...");
      }
      menu.LoadToolBarResource(IDR_MAINFRAME);
      CPoint screen = point;
      ClientToScreen(&screen);
      menu.TrackPopupMenu(TPM_RIGHTBUTTON, screen.x, screen.y, this);
      menu.DestroyMenu();
    }
  }
  CWnd::OnRButtonDown(flags, point);
}

void CGfxOutBarCtrl::OnUpdateSymbolCommand(CCmdUI* cmdUI) { cmdUI->Enable(TRUE); }

void CGfxOutBarCtrl::OnRenameSymbol() {
  S_ToolBox* box = CurrentToolbox();
  if (box == nullptr) return;
  CSymbol* symbol = FindToolboxSymbol(box, m_nChosenItem, &m_nFeatureCode);
  if (symbol == nullptr) return;
  if (!HoldsEditRight()) return;
  CTextEditDlg1 dialog(0, nullptr);
  dialog.m_strText = symbol->GetSymbolName();
  if (dialog.DoModal() != IDOK) return;
  // Refused before anything changes, so the library and its file stay as they were.
  if (const char* fault = drafton::SymbolNameFault(dialog.m_strText, symbol->m_nClassID, symbol)) {
    AfxMessageBox(fault, MB_ICONINFORMATION);
    return;
  }
  symbol->SetSymbolName(dialog.m_strText);
  g_SymLib.Save();
  Invalidate();
}

void CGfxOutBarCtrl::OnDeleteSymbol() {
  S_ToolBox* box = CurrentToolbox();
  if (box == nullptr) return;
  if (!HoldsEditRight()) return;
  m_nFeatureCode = 0;
  if (FindToolboxSymbol(box, m_nChosenItem, &m_nFeatureCode) != nullptr) {
    CConfirmDlg confirm(nullptr);
    if (confirm.DoModal() == IDOK) {
      RemoveToolboxSymbol(box, m_nChosenItem);
      m_nSymClass = m_nSymId = m_nSymStatus = -1;
      m_nFeatureCode = 0;
    }
  }
  g_SymLib.Save();
  Invalidate();
}

void CGfxOutBarCtrl::OnSymbolProperties() {
  S_ToolBox* box = CurrentToolbox();
  if (box == nullptr) return;
  CSymbol* symbol = FindToolboxSymbol(box, m_nChosenItem, &m_nFeatureCode);
  if (symbol == nullptr) return;
  if (!HoldsEditRight()) return;
  CSymbolPropertyDlg dialog(symbol, this);
  if (dialog.DoModal() != IDOK || !dialog.IsModified()) return;
  short classId = 0, oldId = 0;
  symbol->GetSymbolID(classId, oldId);
  const short newId = static_cast<short>(dialog.m_nSymbolId);
  symbol->SetSymbolName(dialog.m_strName);
  symbol->SetSymbolID(classId, newId);
  // The copy set hands out the pictures by class and id: it must know the new id.
  if (newId != oldId) g_SymLib.BackupToCopyList();
  // The chosen symbol keeps being placed under its new id.
  if (m_nSymClass == classId && m_nSymId == oldId) m_nSymId = newId;
  g_SymLib.Save();
  Invalidate();
}
