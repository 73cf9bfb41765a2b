// Editing one object's hot link and scripts: the storage rule of scripts and CViewWnd::EditObjectLink.
#include <cstring>
#include <vector>

#include "Drafton/ObjectLinkDialogs.h"
#include "Drafton/ViewWnd.h"
#include "graph/BaseObj.h"

namespace {
CObjectLinkDialogs& Dialogs() {
  static CObjectLinkDialogs dialogs;
  return dialogs;
}
}  // namespace

void SetObjectLinkDialogs(const CObjectLinkDialogs& dialogs) { Dialogs() = dialogs; }
const CObjectLinkDialogs& GetObjectLinkDialogs() { return Dialogs(); }

namespace drafton {
unsigned ScriptBlockSize(unsigned n) { return n == 0 ? 0 : n / 8 * 8 + 8; }

CString GetObjectScript(CBaseObj*, ObjectScriptKind) { return CString(); }

bool SetObjectScript(CBaseObj*, ObjectScriptKind, const CString&) { return false; }
}  // namespace drafton

void CViewWnd::EditObjectLink(CBaseObj*, int) {}
