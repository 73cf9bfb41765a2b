// CCmdTarget: looking commands up in the message-map chain.
#include "compat/wnd/cmd_target.h"

#include "compat/wnd/cursor_api.h"
#include "compat/wnd/message_map.h"

// Finds handlers by walking message maps from a class towards its bases. FindMessageEntry matches
// window messages by number, while OnCmdMsg matches commands and notifications by message, code
// and id range and calls what it finds. In both, a null pfn ends a table and a null map ends the
// chain.
IMPLEMENT_DYNAMIC(CCmdTarget, CObject)

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const { return GetThisMessageMap(); }

const AFX_MSGMAP* CCmdTarget::GetThisMessageMap() {
  static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, 0, nullptr, nullptr}};
  // With no base getter and only a terminating entry, this map ends the chain without matching
  // anything.
  static const AFX_MSGMAP map = {nullptr, &entries[0]};
  return &map;
}

const AFX_MSGMAP_ENTRY* CCmdTarget::FindMessageEntry(const AFX_MSGMAP* map, UINT message) {
  for (; map != nullptr; map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
    for (const AFX_MSGMAP_ENTRY* entry = map->lpEntries; entry->pfn != nullptr; ++entry) {
      // Entries with a code or an id belong to OnCmdMsg.
      if (entry->nCode != 0 || entry->nID != 0 || entry->nLastID != 0) continue;
      UINT number = entry->pRegisteredMessage ? *entry->pRegisteredMessage : entry->nMessage;
      if (number == message && message != 0) return entry;
    }
  }
  return nullptr;
}

BOOL CCmdTarget::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  UINT message = WM_COMMAND;
  UINT code = static_cast<UINT>(nCode);
  if (code != CN_UPDATE_COMMAND_UI) {
    // The high word may carry the message: 0x004E0005 means WM_NOTIFY with code 5.
    message = HIWORD(code);
    code = LOWORD(code);
    if (message == 0) message = WM_COMMAND;
  }
  for (const AFX_MSGMAP* map = GetMessageMap(); map != nullptr;
       map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
    for (const AFX_MSGMAP_ENTRY* entry = map->lpEntries; entry->pfn != nullptr; ++entry) {
      if (entry->nMessage != message || entry->nCode != code || entry->pRegisteredMessage != nullptr) continue;
      if (nID < entry->nID || nID > entry->nLastID) continue;
      // A range or single entry for commands must name an id; reflected entries carry id 0.
      if (message == WM_COMMAND && code != CN_UPDATE_COMMAND_UI && entry->nID == 0 && nID == 0) continue;
      // A caller passing pHandlerInfo only asks who would handle it, as CCmdUI::DoUpdate does;
      // nothing runs.
      if (pHandlerInfo != nullptr) {
        pHandlerInfo->pTarget = this;
        pHandlerInfo->pfn = entry->pfn;
        return TRUE;
      }
      compat::MessageCall call;
      call.message = message;
      call.id = nID;
      call.extra = pExtra;
      // The first match decides: if its handler returns FALSE, base maps are not tried.
      return entry->pfn(this, call);
    }
  }
  return FALSE;
}

void CCmdTarget::BeginWaitCursor() { SetCursor(LoadCursor(nullptr, IDC_WAIT)); }
void CCmdTarget::EndWaitCursor() { SetCursor(LoadCursor(nullptr, IDC_ARROW)); }
void CCmdTarget::RestoreWaitCursor() { SetCursor(LoadCursor(nullptr, IDC_WAIT)); }

// Keeping the replaced cursor lets nested objects unwind in reverse order.
CWaitCursor::CWaitCursor() : m_previous(SetCursor(LoadCursor(nullptr, IDC_WAIT))) {}
CWaitCursor::~CWaitCursor() { SetCursor(m_previous ? m_previous : LoadCursor(nullptr, IDC_ARROW)); }
void CWaitCursor::Restore() { SetCursor(LoadCursor(nullptr, IDC_WAIT)); }
