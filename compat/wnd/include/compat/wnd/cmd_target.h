// CCmdTarget: an object with a message map, to which windows route commands, notifications and
// command-UI updates.
#pragma once

#include "compat/runtime_class.h"
#include "compat/wnd/messages.h"

class CCmdTarget;
class CCmdUI;

namespace compat {

// What a message-map entry's handler receives: the window message, or the command id, code and
// extra record (CCmdUI*, AFX_NOTIFY*) of a routed command.
struct MessageCall {
  UINT message = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
  UINT id = 0;
  void* extra = nullptr;
  LRESULT result = 0;
};

// Calls the member function an entry names; FALSE when the handler declined (the _EX forms).
using MessageThunk = BOOL (*)(CCmdTarget* target, MessageCall& call);

}  // namespace compat

struct AFX_MSGMAP_ENTRY {
  UINT nMessage;  // window message, WM_COMMAND/WM_NOTIFY for routed ones (+WM_REFLECT_BASE when reflected)
  UINT nCode;     // control notification code, CN_UPDATE_COMMAND_UI, or 0
  UINT nID;       // first and last command or control id
  UINT nLastID;
  compat::MessageThunk pfn;
  const UINT* pRegisteredMessage;  // ON_REGISTERED_MESSAGE: the variable holding the number
};

struct AFX_MSGMAP {
  const AFX_MSGMAP* (*pfnGetBaseMap)();
  const AFX_MSGMAP_ENTRY* lpEntries;
};

// Codes of OnCmdMsg: a command, and the query whether (and how) it is enabled.
#define CN_COMMAND 0
#define CN_UPDATE_COMMAND_UI (static_cast<UINT>(-1))

// The extra record of a routed WM_NOTIFY.
struct AFX_NOTIFY {
  LRESULT* pResult;
  NMHDR* pNMHDR;
};

// Filled by OnCmdMsg instead of calling, when a caller only asks who would handle a command.
struct AFX_CMDHANDLERINFO {
  CCmdTarget* pTarget;
  compat::MessageThunk pfn;
};

#define afx_msg

#define DECLARE_MESSAGE_MAP()                      \
 protected:                                        \
  static const AFX_MSGMAP* GetThisMessageMap();    \
  virtual const AFX_MSGMAP* GetMessageMap() const;

class CCmdTarget : public CObject {
  DECLARE_DYNAMIC(CCmdTarget)

 public:
  CCmdTarget() = default;
  ~CCmdTarget() override = default;

  // Looks the command up in this object's message map and its bases' (and nowhere else; windows
  // extend the route). nCode: CN_COMMAND, CN_UPDATE_COMMAND_UI (extra is the CCmdUI*), a control
  // notification code, or MAKELONG(code, WM_NOTIFY) with an AFX_NOTIFY* as extra.
  virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo);

  // Wait-cursor helpers of the class library.
  void BeginWaitCursor();
  void EndWaitCursor();
  void RestoreWaitCursor();

  DECLARE_MESSAGE_MAP()

 protected:
  // The entry of the map chain for a window message, or null.
  static const AFX_MSGMAP_ENTRY* FindMessageEntry(const AFX_MSGMAP* map, UINT message);
};

// The wait cursor for as long as the object lives; the cursor before it comes back at the end.
// Restore shows the wait cursor again after something (a message box) changed it.
class CWaitCursor {
 public:
  CWaitCursor();
  ~CWaitCursor();
  CWaitCursor(const CWaitCursor&) = delete;
  CWaitCursor& operator=(const CWaitCursor&) = delete;
  void Restore();

 private:
  HCURSOR m_previous = nullptr;
};
