// Editing one object's hot link and scripts: the storage rule of scripts and CViewWnd::EditObjectLink.
#include <cstring>
#include <vector>

#include "Drafton/CanvasHost.h"
#include "Drafton/ObjectLinkDialogs.h"
#include "CommandsRoom.h"
#include "graph/BaseObj.h"
#include "graph/VGGraph.h"

namespace {
// A function-local static is built on first use, so dialogs can be registered even while other
// static objects are still being initialised.
CObjectLinkDialogs& Dialogs() {
  static CObjectLinkDialogs dialogs;
  return dialogs;
}

// Pointers to the members that hold one script, so that reading and writing are coded once for all
// three kinds.
struct ScriptAccess {
  char* CBaseObj::*data;
  int (CBaseObj::*length)();
  void (CBaseObj::*setLength)(int);
  void (CBaseObj::*setData)(const char*);
};

// The row order must match the values of ObjectScriptKind. The index is not checked, so kind has
// to be 0, 1 or 2.
const ScriptAccess& Access(drafton::ObjectScriptKind kind) {
  static const ScriptAccess table[] = {
      {&CBaseObj::m_pScriptData, &CBaseObj::GetScriptLen, &CBaseObj::SetScriptLen, &CBaseObj::SetScriptData},
      {&CBaseObj::m_pScriptDataRun, &CBaseObj::GetScriptLenRun, &CBaseObj::SetScriptLenRun,
       &CBaseObj::SetScriptDataRun},
      {&CBaseObj::m_pScriptDataPoint, &CBaseObj::GetScriptLenPoint, &CBaseObj::SetScriptLenPoint,
       &CBaseObj::SetScriptDataPoint},
  };
  return table[kind];
}
}  // namespace

void SetObjectLinkDialogs(const CObjectLinkDialogs& dialogs) { Dialogs() = dialogs; }
const CObjectLinkDialogs& GetObjectLinkDialogs() { return Dialogs(); }

namespace drafton {
// Rounds up to a multiple of 8 that is larger than n: 5 gives 8, but 8 gives 16. A script that is
// not empty therefore has at least one zero byte after it.
unsigned ScriptBlockSize(unsigned n) { return n == 0 ? 0 : n / 8 * 8 + 8; }

CString GetObjectScript(CBaseObj* object, ObjectScriptKind kind) {
  if (!object) return CString();
  const ScriptAccess& a = Access(kind);
  const int length = (object->*a.length)();
  const char* data = object->*a.data;
  if (length <= 0 || !data) return CString();
  // The stored length counts the padding, so the text is cut at the first zero: "abc" is stored as
  // 8 bytes and read back as 3. The limit keeps the scan within the stored length.
  return CString(data, static_cast<int>(strnlen(data, static_cast<size_t>(length))));
}

// Returns whether the project needs saving. Text that is not empty counts as a change even if it
// equals what was stored; empty text does only if a script was there.
bool SetObjectScript(CBaseObj* object, ObjectScriptKind kind, const CString& text) {
  if (!object) return false;
  const ScriptAccess& a = Access(kind);
  const unsigned n = static_cast<unsigned>(text.GetLength());
  if (n == 0) {
    // Clearing a stored script is a change the project must be saved for.
    const bool had = (object->*a.length)() != 0;
    (object->*a.setLength)(0);
    return had;
  }
  const unsigned size = ScriptBlockSize(n);
  // Zero-filled so that the bytes after the n copied ones are the padding GetObjectScript stops
  // at.
  std::vector<char> buffer(size, 0);
  std::memcpy(buffer.data(), static_cast<const char*>(text), n);
  (object->*a.setLength)(static_cast<int>(size));
  (object->*a.setData)(buffer.data());
  return true;
}
}  // namespace drafton

// Mode 1 edits the hot link and mode 2 the three scripts; other modes do nothing. No step is
// recorded here: a change only sets the host's modified flag.
void CViewWnd::EditObjectLink(CBaseObj* object, int mode) {
  CVGGraph* graph = m_GraphGUI.GetAttachedMap();
  if (!object || !graph) return;
  const CObjectLinkDialogs& dialogs = GetObjectLinkDialogs();
  bool changed = false;
  if (mode == 1) {
    if (!dialogs.hotLink) return;
    int modified = 0;
    dialogs.hotLink(object, graph, &modified);
    changed = modified != 0;
  } else if (mode == 2) {
    if (!dialogs.objectScripts) return;
    CString texts[3];
    // The dialog works on copies, so a Cancel leaves the object's scripts untouched.
    for (int k = 0; k < 3; ++k) texts[k] = drafton::GetObjectScript(object, static_cast<drafton::ObjectScriptKind>(k));
    if (dialogs.objectScripts(&texts[0], &texts[1], &texts[2]) != IDOK) return;
    for (int k = 0; k < 3; ++k) {
      if (drafton::SetObjectScript(object, static_cast<drafton::ObjectScriptKind>(k), texts[k])) changed = true;
    }
  } else {
    return;
  }
  if (changed) {
    if (CCanvasHost* host = GetCanvasHost()) host->SetModifiedFlag();
  }
}
