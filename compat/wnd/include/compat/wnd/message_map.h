// Message maps: BEGIN_MESSAGE_MAP ... END_MESSAGE_MAP with the entry macros. Each entry holds a
// small function that turns the message's parameters into the arguments of the handler the class
// names, with the handler's usual signature.
#pragma once

#include "compat/wnd/cmd_target.h"
#include "compat/wnd/cmd_ui.h"

// Opens the definitions of both map functions and leaves the entry array unfinished, so only entry
// macros and then END_MESSAGE_MAP may follow. The entries' lambdas sit inside the static member
// function GetThisMessageMap, which gives them the class's own access: handlers may be protected
// or private. ThisClass is the name the entries cast to, and the sizeof line keeps that typedef
// used even when the map has no entries.
#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                        \
  const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); }    \
  const AFX_MSGMAP* theClass::GetThisMessageMap() {                                   \
    typedef theClass ThisClass;                                                       \
    typedef baseClass TheBaseClass;                                                   \
    static_cast<void>(sizeof(ThisClass));                                             \
    static const AFX_MSGMAP_ENTRY _messageEntries[] = {
// The all-zero entry with a null function marks the end of the table, which is needed because
// AFX_MSGMAP gets a pointer to the first entry but no count. The base class is linked by the
// address of its GetThisMessageMap, not by its table, so the base's static table is built when
// that function is first called and does not depend on initialization order.
#define END_MESSAGE_MAP()                                                            \
  { 0, 0, 0, 0, nullptr, nullptr }                                                   \
  }                                                                                  \
  ;                                                                                  \
  static const AFX_MSGMAP messageMap = {&TheBaseClass::GetThisMessageMap, &_messageEntries[0]}; \
  return &messageMap;                                                                \
  }

// One entry for a window message; `body` uses `self` (the object) and `call`.
#define COMPAT_MSG_ENTRY(message, body)                                              \
  {static_cast<UINT>(message), 0, 0, 0,                                              \
   [](CCmdTarget* target, compat::MessageCall& call) -> BOOL {                       \
     ThisClass* self = static_cast<ThisClass*>(target);                              \
     static_cast<void>(self);                                                        \
     static_cast<void>(call);                                                        \
     body;                                                                           \
     return TRUE;                                                                    \
   },                                                                                \
   nullptr},

// Despite the name it takes any integer that carries a window handle; several entries below pass
// lParam.
#define COMPAT_WPARAM_WND(value) CWnd::FromHandle(reinterpret_cast<HWND>(value))
// The GET_X and GET_Y macros sign-extend each 16-bit half, so points left of or above the origin
// survive: 0x0014FFF6 becomes (-10, 20), where LOWORD would give 65526.
#define COMPAT_POINT_OF(lParam) CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam))

// Routed entries: commands, control notifications, command-UI updates and WM_NOTIFY.
#define COMPAT_CMD_ENTRY(message, code, firstId, lastId, body)                       \
  {static_cast<UINT>(message), static_cast<UINT>(code), static_cast<UINT>(firstId),  \
   static_cast<UINT>(lastId),                                                        \
   [](CCmdTarget* target, compat::MessageCall& call) -> BOOL {                       \
     ThisClass* self = static_cast<ThisClass*>(target);                              \
     static_cast<void>(call);                                                        \
     body                                                                            \
   },                                                                                \
   nullptr},

// ---- Messages with a handler of the program's choosing -------------------------------------
#define ON_MESSAGE(message, memberFxn) \
  COMPAT_MSG_ENTRY(message, call.result = self->memberFxn(call.wParam, call.lParam))
// The number of a registered message is known only at run time, so the entry stores the variable's
// address in its last field and puts 0xC000, the start of the Win32 range for registered messages,
// in the message field. The argument must therefore be a variable that outlives the map, such as a
// global or static one, and not a constant. The value is not read while the table is built.
#define ON_REGISTERED_MESSAGE(nMessageVariable, memberFxn)                           \
  {0xC000, 0, 0, 0,                                                                  \
   [](CCmdTarget* target, compat::MessageCall& call) -> BOOL {                       \
     call.result = static_cast<ThisClass*>(target)->memberFxn(call.wParam, call.lParam); \
     return TRUE;                                                                    \
   },                                                                                \
   &nMessageVariable},
// Same call shape as ON_MESSAGE, but whatever the handler returns is dropped and call.result keeps
// its earlier value, since a message posted to a thread has no sender waiting for an answer.
#define ON_THREAD_MESSAGE(message, memberFxn) \
  COMPAT_MSG_ENTRY(message, self->memberFxn(call.wParam, call.lParam))

// ---- Commands --------------------------------------------------------------------------------
#define ON_COMMAND(commandId, memberFxn) \
  COMPAT_CMD_ENTRY(WM_COMMAND, CN_COMMAND, commandId, commandId, self->memberFxn(); return TRUE;)
// The handler's own return value becomes the entry's answer: a false value reports the command as
// not handled, whereas ON_COMMAND reports it as handled regardless of what the handler did. The
// handler receives the command id.
#define ON_COMMAND_EX(commandId, memberFxn) \
  COMPAT_CMD_ENTRY(WM_COMMAND, CN_COMMAND, commandId, commandId, return self->memberFxn(call.id) ? TRUE : FALSE;)
// Stores different first and last ids; the single-id macros use the same entry with both ends
// equal. One handler serves the whole range, so it is given call.id to tell the commands apart.
#define ON_COMMAND_RANGE(commandId, lastCommandId, memberFxn) \
  COMPAT_CMD_ENTRY(WM_COMMAND, CN_COMMAND, commandId, lastCommandId, self->memberFxn(call.id); return TRUE;)
// Combines the range of ON_COMMAND_RANGE with the answer of ON_COMMAND_EX: the handler gets the id
// and may decline it by returning a false value.
#define ON_COMMAND_EX_RANGE(commandId, lastCommandId, memberFxn) \
  COMPAT_CMD_ENTRY(WM_COMMAND, CN_COMMAND, commandId, lastCommandId, return self->memberFxn(call.id) ? TRUE : FALSE;)
// The handler may call pCmdUI->ContinueRouting() to let the next target decide.
#define ON_UPDATE_COMMAND_UI(commandId, memberFxn)                                          \
  COMPAT_CMD_ENTRY(WM_COMMAND, CN_UPDATE_COMMAND_UI, commandId, commandId,                         \
                   CCmdUI* ui = static_cast<CCmdUI*>(call.extra); ui->m_bContinueRouting = FALSE; \
                   self->memberFxn(ui); return ui->m_bContinueRouting ? FALSE : TRUE;)
// The continue flag is cleared before the call, so a value left by an earlier target cannot count
// as this handler's answer; only a request made during the call turns the result into FALSE.
// Unlike ON_COMMAND_RANGE, the handler gets no separate id and has to take it from the CCmdUI
// object.
#define ON_UPDATE_COMMAND_UI_RANGE(commandId, lastCommandId, memberFxn)                            \
  COMPAT_CMD_ENTRY(WM_COMMAND, CN_UPDATE_COMMAND_UI, commandId, lastCommandId,                     \
                   CCmdUI* ui = static_cast<CCmdUI*>(call.extra); ui->m_bContinueRouting = FALSE; \
                   self->memberFxn(ui); return ui->m_bContinueRouting ? FALSE : TRUE;)

// ---- Control notifications (WM_COMMAND from a child control) ---------------------------------
#define ON_CONTROL(wNotifyCode, commandId, memberFxn) \
  COMPAT_CMD_ENTRY(WM_COMMAND, static_cast<WORD>(wNotifyCode), commandId, commandId, self->memberFxn(); return TRUE;)
// Passes the id of the control, because a shared handler could not otherwise know which child sent
// the notification. The code is narrowed to WORD to match the 16 bits that WM_COMMAND carries for
// it in the high half of wParam.
#define ON_CONTROL_RANGE(wNotifyCode, commandId, lastCommandId, memberFxn) \
  COMPAT_CMD_ENTRY(WM_COMMAND, static_cast<WORD>(wNotifyCode), commandId, lastCommandId, self->memberFxn(call.id); return TRUE;)
// Registered under a shifted number, 0xBC00 + 0x0111 = 0xBD11, so a control's map can tell its own
// notifications coming back from those its children send as plain WM_COMMAND. The ids are 0
// because the receiving control is itself the sender. The entry returns TRUE, so the notification
// counts as handled here.
#define ON_CONTROL_REFLECT(wNotifyCode, memberFxn) \
  COMPAT_CMD_ENTRY(WM_REFLECT_BASE + WM_COMMAND, static_cast<WORD>(wNotifyCode), 0, 0, self->memberFxn(); return TRUE;)
// Lets the control decline: a false return from the handler reports the reflected notification as
// unhandled, which ON_CONTROL_REFLECT cannot do.
#define ON_CONTROL_REFLECT_EX(wNotifyCode, memberFxn)                                \
  COMPAT_CMD_ENTRY(WM_REFLECT_BASE + WM_COMMAND, static_cast<WORD>(wNotifyCode), 0, 0, \
                   return self->memberFxn() ? TRUE : FALSE;)

// ---- WM_NOTIFY --------------------------------------------------------------------------------
#define COMPAT_NOTIFY_ARGS static_cast<AFX_NOTIFY*>(call.extra)->pNMHDR, static_cast<AFX_NOTIFY*>(call.extra)->pResult
// The code is cut to 16 bits before it is stored: NM_CLICK is 0xFFFFFFFE as a UINT but 0xFFFE in
// the entry, so an unnarrowed NMHDR code would not compare equal. COMPAT_NOTIFY_ARGS expands to
// two arguments, the header and the result pointer, and call.extra must point to an AFX_NOTIFY.
// The handler answers through that result pointer; call.result is left alone.
#define ON_NOTIFY(wNotifyCode, commandId, memberFxn) \
  COMPAT_CMD_ENTRY(WM_NOTIFY, static_cast<WORD>(wNotifyCode), commandId, commandId, self->memberFxn(COMPAT_NOTIFY_ARGS); return TRUE;)
// The id comes first in the handler's parameters, before the header and the result pointer, and
// the entry reports the notification as handled whatever the handler stores there.
#define ON_NOTIFY_RANGE(wNotifyCode, commandId, lastCommandId, memberFxn)                          \
  COMPAT_CMD_ENTRY(WM_NOTIFY, static_cast<WORD>(wNotifyCode), commandId, lastCommandId,            \
                   self->memberFxn(call.id, COMPAT_NOTIFY_ARGS); return TRUE;)
// Takes the id even though the entry covers just one, so the same handler can also serve
// ON_NOTIFY_EX_RANGE. Its return value says whether the notification was handled and is separate
// from the answer it writes through the result pointer.
#define ON_NOTIFY_EX(wNotifyCode, commandId, memberFxn)                                     \
  COMPAT_CMD_ENTRY(WM_NOTIFY, static_cast<WORD>(wNotifyCode), commandId, commandId,                \
                   return self->memberFxn(call.id, COMPAT_NOTIFY_ARGS) ? TRUE : FALSE;)
#define ON_NOTIFY_EX_RANGE(wNotifyCode, commandId, lastCommandId, memberFxn)                       \
  COMPAT_CMD_ENTRY(WM_NOTIFY, static_cast<WORD>(wNotifyCode), commandId, lastCommandId,            \
                   return self->memberFxn(call.id, COMPAT_NOTIFY_ARGS) ? TRUE : FALSE;)
// Stored under 0xBC00 + 0x004E = 0xBC4E with ids of 0, for the same reason as ON_CONTROL_REFLECT:
// the control that receives the entry is the one that sent the notification.
#define ON_NOTIFY_REFLECT(wNotifyCode, memberFxn)                                    \
  COMPAT_CMD_ENTRY(WM_REFLECT_BASE + WM_NOTIFY, static_cast<WORD>(wNotifyCode), 0, 0, \
                   self->memberFxn(COMPAT_NOTIFY_ARGS); return TRUE;)
// A false return reports the notification as unhandled; anything already written through the
// result pointer stays there.
#define ON_NOTIFY_REFLECT_EX(wNotifyCode, memberFxn)                                 \
  COMPAT_CMD_ENTRY(WM_REFLECT_BASE + WM_NOTIFY, static_cast<WORD>(wNotifyCode), 0, 0, \
                   return self->memberFxn(COMPAT_NOTIFY_ARGS) ? TRUE : FALSE;)

// ---- Window messages with their usual handlers ------------------------------------------------
#define ON_WM_CREATE() \
  COMPAT_MSG_ENTRY(WM_CREATE, call.result = self->OnCreate(reinterpret_cast<LPCREATESTRUCT>(call.lParam)))
#define ON_WM_DESTROY() COMPAT_MSG_ENTRY(WM_DESTROY, self->OnDestroy())
#define ON_WM_NCDESTROY() COMPAT_MSG_ENTRY(WM_NCDESTROY, self->OnNcDestroy())
#define ON_WM_CLOSE() COMPAT_MSG_ENTRY(WM_CLOSE, self->OnClose())
#define ON_WM_PAINT() COMPAT_MSG_ENTRY(WM_PAINT, self->OnPaint())
#define ON_WM_NCPAINT() COMPAT_MSG_ENTRY(WM_NCPAINT, self->OnNcPaint())
// The device context travels in wParam and is wrapped for the call. The handler's answer becomes
// the message result; in Win32 a nonzero value tells the sender that the background is already
// erased.
#define ON_WM_ERASEBKGND() \
  COMPAT_MSG_ENTRY(WM_ERASEBKGND, call.result = self->OnEraseBkgnd(CDC::FromHandle(reinterpret_cast<HDC>(call.wParam))))
// Width and height are taken as unsigned halves, unlike the signed coordinates of ON_WM_MOVE: an
// lParam of 0x01E00280 gives 640 by 480. The first argument is one of the SIZE_ values.
#define ON_WM_SIZE() \
  COMPAT_MSG_ENTRY(WM_SIZE, self->OnSize(static_cast<UINT>(call.wParam), LOWORD(call.lParam), HIWORD(call.lParam)))
#define ON_WM_MOVE() \
  COMPAT_MSG_ENTRY(WM_MOVE, self->OnMove(GET_X_LPARAM(call.lParam), GET_Y_LPARAM(call.lParam)))
// Forwards the timer id alone; lParam, where Win32 carries a timer's callback, does not reach the
// handler.
#define ON_WM_TIMER() COMPAT_MSG_ENTRY(WM_TIMER, self->OnTimer(static_cast<UINT_PTR>(call.wParam)))
// wParam holds the MK_ flags of the buttons and keys held down, so 0x0005 means the left button
// together with Shift. These handlers return nothing, so call.result keeps the value it had before
// the entry ran.
#define COMPAT_MOUSE_ENTRY(message, memberFxn) \
  COMPAT_MSG_ENTRY(message, self->memberFxn(static_cast<UINT>(call.wParam), COMPAT_POINT_OF(call.lParam)))
#define ON_WM_MOUSEMOVE() COMPAT_MOUSE_ENTRY(WM_MOUSEMOVE, OnMouseMove)
#define ON_WM_LBUTTONDOWN() COMPAT_MOUSE_ENTRY(WM_LBUTTONDOWN, OnLButtonDown)
#define ON_WM_LBUTTONUP() COMPAT_MOUSE_ENTRY(WM_LBUTTONUP, OnLButtonUp)
#define ON_WM_LBUTTONDBLCLK() COMPAT_MOUSE_ENTRY(WM_LBUTTONDBLCLK, OnLButtonDblClk)
#define ON_WM_RBUTTONDOWN() COMPAT_MOUSE_ENTRY(WM_RBUTTONDOWN, OnRButtonDown)
#define ON_WM_RBUTTONUP() COMPAT_MOUSE_ENTRY(WM_RBUTTONUP, OnRButtonUp)
#define ON_WM_RBUTTONDBLCLK() COMPAT_MOUSE_ENTRY(WM_RBUTTONDBLCLK, OnRButtonDblClk)
#define ON_WM_MBUTTONDOWN() COMPAT_MOUSE_ENTRY(WM_MBUTTONDOWN, OnMButtonDown)
#define ON_WM_MBUTTONUP() COMPAT_MOUSE_ENTRY(WM_MBUTTONUP, OnMButtonUp)
#define ON_WM_MBUTTONDBLCLK() COMPAT_MOUSE_ENTRY(WM_MBUTTONDBLCLK, OnMButtonDblClk)
#define ON_WM_MOUSEHOVER() COMPAT_MOUSE_ENTRY(WM_MOUSEHOVER, OnMouseHover)
#define ON_WM_MOUSELEAVE() COMPAT_MSG_ENTRY(WM_MOUSELEAVE, self->OnMouseLeave())
// wParam is split in two: the low half holds the MK_ flags and the high half a signed distance.
// With 0xFF880004 the handler gets MK_SHIFT and -120, one notch toward the user. Without the sign
// extension in GET_WHEEL_DELTA_WPARAM, scrolling back would look like a large forward step.
#define ON_WM_MOUSEWHEEL()                                                          \
  COMPAT_MSG_ENTRY(WM_MOUSEWHEEL, call.result = self->OnMouseWheel(LOWORD(call.wParam), \
                                                                   GET_WHEEL_DELTA_WPARAM(call.wParam), \
                                                                   COMPAT_POINT_OF(call.lParam)))
// The answer is one of the MA_ values and must reach call.result, because it decides both whether
// the window is activated and whether the click is then delivered. lParam holds the hit-test code
// in its low half and the mouse message in its high half.
#define ON_WM_MOUSEACTIVATE()                                                       \
  COMPAT_MSG_ENTRY(WM_MOUSEACTIVATE, call.result = self->OnMouseActivate(COMPAT_WPARAM_WND(call.wParam), \
                                                                         LOWORD(call.lParam), HIWORD(call.lParam)))
#define ON_WM_SETCURSOR()                                                           \
  COMPAT_MSG_ENTRY(WM_SETCURSOR, call.result = self->OnSetCursor(COMPAT_WPARAM_WND(call.wParam), \
                                                                 LOWORD(call.lParam), HIWORD(call.lParam)))
// lParam is split into the repeat count (low half) and the scan code with its flags (high half),
// so Win32's bit 30, set when the key was already down, reaches the handler as 0x4000. An lParam
// of 0x40200001 gives a count of 1 and flags of 0x4020.
#define COMPAT_KEY_ENTRY(message, memberFxn)                                        \
  COMPAT_MSG_ENTRY(message, self->memberFxn(static_cast<UINT>(call.wParam), LOWORD(call.lParam), HIWORD(call.lParam)))
#define ON_WM_KEYDOWN() COMPAT_KEY_ENTRY(WM_KEYDOWN, OnKeyDown)
#define ON_WM_KEYUP() COMPAT_KEY_ENTRY(WM_KEYUP, OnKeyUp)
#define ON_WM_CHAR() COMPAT_KEY_ENTRY(WM_CHAR, OnChar)
#define ON_WM_SYSKEYDOWN() COMPAT_KEY_ENTRY(WM_SYSKEYDOWN, OnSysKeyDown)
#define ON_WM_SYSKEYUP() COMPAT_KEY_ENTRY(WM_SYSKEYUP, OnSysKeyUp)
#define ON_WM_SYSCHAR() COMPAT_KEY_ENTRY(WM_SYSCHAR, OnSysChar)
// The window argument is the other party of the change: the one losing the focus here, and the one
// receiving it in ON_WM_KILLFOCUS.
#define ON_WM_SETFOCUS() COMPAT_MSG_ENTRY(WM_SETFOCUS, self->OnSetFocus(COMPAT_WPARAM_WND(call.wParam)))
#define ON_WM_KILLFOCUS() COMPAT_MSG_ENTRY(WM_KILLFOCUS, self->OnKillFocus(COMPAT_WPARAM_WND(call.wParam)))
// The window gaining the capture is in lParam, not in wParam as with the focus messages.
#define ON_WM_CAPTURECHANGED() \
  COMPAT_MSG_ENTRY(WM_CAPTURECHANGED, self->OnCaptureChanged(COMPAT_WPARAM_WND(call.lParam)))
// When the menu is asked for from the keyboard, Win32 sends an lParam of -1, which the signed
// split turns into the point (-1, -1); a handler has to choose a position itself in that case.
#define ON_WM_CONTEXTMENU() \
  COMPAT_MSG_ENTRY(WM_CONTEXTMENU, self->OnContextMenu(COMPAT_WPARAM_WND(call.wParam), COMPAT_POINT_OF(call.lParam)))
// The returned brush handle is carried back to the sender as the message result. The entry returns
// TRUE even for a null brush, unlike the reflected variant further down.
#define COMPAT_CTLCOLOR_ENTRY(message, kind)                                        \
  COMPAT_MSG_ENTRY(message, call.result = reinterpret_cast<LRESULT>(self->OnCtlColor(                  \
                                CDC::FromHandle(reinterpret_cast<HDC>(call.wParam)), COMPAT_WPARAM_WND(call.lParam), kind)))
// One handler serves seven messages, so this macro adds seven table entries, each with its own
// CTLCOLOR_ kind fixed at compile time. The kinds follow the message order: WM_CTLCOLORSTATIC -
// WM_CTLCOLORMSGBOX is 6, which is CTLCOLOR_STATIC.
#define ON_WM_CTLCOLOR()                                     \
  COMPAT_CTLCOLOR_ENTRY(WM_CTLCOLORMSGBOX, CTLCOLOR_MSGBOX)  \
  COMPAT_CTLCOLOR_ENTRY(WM_CTLCOLOREDIT, CTLCOLOR_EDIT)      \
  COMPAT_CTLCOLOR_ENTRY(WM_CTLCOLORLISTBOX, CTLCOLOR_LISTBOX) \
  COMPAT_CTLCOLOR_ENTRY(WM_CTLCOLORBTN, CTLCOLOR_BTN)        \
  COMPAT_CTLCOLOR_ENTRY(WM_CTLCOLORDLG, CTLCOLOR_DLG)        \
  COMPAT_CTLCOLOR_ENTRY(WM_CTLCOLORSCROLLBAR, CTLCOLOR_SCROLLBAR) \
  COMPAT_CTLCOLOR_ENTRY(WM_CTLCOLORSTATIC, CTLCOLOR_STATIC)
// OnDrawItem yields no value of its own, so the entry sets the result to TRUE after the call to
// tell the sender that the item was processed.
#define ON_WM_DRAWITEM()                                                            \
  COMPAT_MSG_ENTRY(WM_DRAWITEM, self->OnDrawItem(static_cast<int>(call.wParam),     \
                                                 reinterpret_cast<LPDRAWITEMSTRUCT>(call.lParam)); \
                   call.result = TRUE)
// The handler replies by writing the item's size into the sender's structure, so the pointer from
// lParam is handed on as it is, without a copy.
#define ON_WM_MEASUREITEM()                                                         \
  COMPAT_MSG_ENTRY(WM_MEASUREITEM, self->OnMeasureItem(static_cast<int>(call.wParam), \
                                                       reinterpret_cast<LPMEASUREITEMSTRUCT>(call.lParam)); \
                   call.result = TRUE)
// The handler gets the sender's own record and may change the position, size or flags in it before
// they are applied; ON_WM_WINDOWPOSCHANGED passes the same type after the fact.
#define ON_WM_WINDOWPOSCHANGING() \
  COMPAT_MSG_ENTRY(WM_WINDOWPOSCHANGING, self->OnWindowPosChanging(reinterpret_cast<WINDOWPOS*>(call.lParam)))
#define ON_WM_WINDOWPOSCHANGED() \
  COMPAT_MSG_ENTRY(WM_WINDOWPOSCHANGED, self->OnWindowPosChanged(reinterpret_cast<WINDOWPOS*>(call.lParam)))
// The position is read as a signed 16-bit number, which keeps negative scroll ranges working but
// limits it to -32768 through 32767. The reinterpret_cast needs CScrollBar only to be declared,
// where a static_cast would need its full definition; it neither checks nor adjusts the pointer.
#define COMPAT_SCROLL_ENTRY(message, memberFxn)                                     \
  COMPAT_MSG_ENTRY(message, self->memberFxn(LOWORD(call.wParam), static_cast<short>(HIWORD(call.wParam)), \
                                            reinterpret_cast<CScrollBar*>(COMPAT_WPARAM_WND(call.lParam))))
#define ON_WM_HSCROLL() COMPAT_SCROLL_ENTRY(WM_HSCROLL, OnHScroll)
#define ON_WM_VSCROLL() COMPAT_SCROLL_ENTRY(WM_VSCROLL, OnVScroll)
// The result is one of the HT codes and may be negative, as with HTTRANSPARENT. The point is in
// screen coordinates in Win32, so a handler converts it before comparing it with client
// rectangles.
#define ON_WM_NCHITTEST() COMPAT_MSG_ENTRY(WM_NCHITTEST, call.result = self->OnNcHitTest(COMPAT_POINT_OF(call.lParam)))
// With a wParam of FALSE, Win32 passes a single RECT in lParam. The cast still works for rgrc[0],
// which lies at the start of the structure, but the handler must not touch the other rectangles or
// lppos then. The entry stores no result of its own.
#define ON_WM_NCCALCSIZE()                                                          \
  COMPAT_MSG_ENTRY(WM_NCCALCSIZE, self->OnNcCalcSize(static_cast<BOOL>(call.wParam), \
                                                     reinterpret_cast<NCCALCSIZE_PARAMS*>(call.lParam)))
// Expands exactly like COMPAT_MOUSE_ENTRY, but the values mean something else: wParam is an HT
// hit-test code instead of MK_ flags, and the point is in screen coordinates instead of client
// ones.
#define COMPAT_NCMOUSE_ENTRY(message, memberFxn) \
  COMPAT_MSG_ENTRY(message, self->memberFxn(static_cast<UINT>(call.wParam), COMPAT_POINT_OF(call.lParam)))
#define ON_WM_NCMOUSEMOVE() COMPAT_NCMOUSE_ENTRY(WM_NCMOUSEMOVE, OnNcMouseMove)
#define ON_WM_NCLBUTTONDOWN() COMPAT_NCMOUSE_ENTRY(WM_NCLBUTTONDOWN, OnNcLButtonDown)
#define ON_WM_NCLBUTTONUP() COMPAT_NCMOUSE_ENTRY(WM_NCLBUTTONUP, OnNcLButtonUp)
#define ON_WM_NCLBUTTONDBLCLK() COMPAT_NCMOUSE_ENTRY(WM_NCLBUTTONDBLCLK, OnNcLButtonDblClk)
#define ON_WM_NCRBUTTONDOWN() COMPAT_NCMOUSE_ENTRY(WM_NCRBUTTONDOWN, OnNcRButtonDown)
#define ON_WM_NCACTIVATE() \
  COMPAT_MSG_ENTRY(WM_NCACTIVATE, call.result = self->OnNcActivate(static_cast<BOOL>(call.wParam)))
// wParam is passed on whole. Win32 uses its low four bits internally, so a handler should mask
// with 0xFFF0 before comparing: 0xF012 & 0xFFF0 is SC_MOVE.
#define ON_WM_SYSCOMMAND() COMPAT_MSG_ENTRY(WM_SYSCOMMAND, self->OnSysCommand(static_cast<UINT>(call.wParam), call.lParam))
#define ON_WM_GETMINMAXINFO() \
  COMPAT_MSG_ENTRY(WM_GETMINMAXINFO, self->OnGetMinMaxInfo(reinterpret_cast<MINMAXINFO*>(call.lParam)))
#define ON_WM_SHOWWINDOW() \
  COMPAT_MSG_ENTRY(WM_SHOWWINDOW, self->OnShowWindow(static_cast<BOOL>(call.wParam), static_cast<UINT>(call.lParam)))
// The low half of wParam is a WA_ state and the high half is nonzero for a minimized window; the
// other window taking part comes in lParam.
#define ON_WM_ACTIVATE()                                                            \
  COMPAT_MSG_ENTRY(WM_ACTIVATE, self->OnActivate(LOWORD(call.wParam), COMPAT_WPARAM_WND(call.lParam), \
                                                 static_cast<BOOL>(HIWORD(call.wParam))))
#define ON_WM_ENABLE() COMPAT_MSG_ENTRY(WM_ENABLE, self->OnEnable(static_cast<BOOL>(call.wParam)))
// Only the event in the low half of wParam is forwarded; the child id that Win32 puts in the high
// half is dropped. The meaning of lParam depends on the event, so it is passed unconverted.
#define ON_WM_PARENTNOTIFY() \
  COMPAT_MSG_ENTRY(WM_PARENTNOTIFY, self->OnParentNotify(LOWORD(call.wParam), call.lParam))
#define ON_WM_CANCELMODE() COMPAT_MSG_ENTRY(WM_CANCELMODE, self->OnCancelMode())
#define ON_WM_GETDLGCODE() COMPAT_MSG_ENTRY(WM_GETDLGCODE, call.result = self->OnGetDlgCode())
// The cast to int brings back the negative index that Win32 sends here, such as -16 for the normal
// style, so the handler can compare it with the GWL_ constants.
#define ON_WM_STYLECHANGED()                                                        \
  COMPAT_MSG_ENTRY(WM_STYLECHANGED, self->OnStyleChanged(static_cast<int>(call.wParam), \
                                                         reinterpret_cast<STYLESTRUCT*>(call.lParam)))
#define ON_WM_PALETTECHANGED() \
  COMPAT_MSG_ENTRY(WM_PALETTECHANGED, self->OnPaletteChanged(COMPAT_WPARAM_WND(call.wParam)))

// The menu messages; the handlers' CMenu is the menu library's (include compat/menu/cmenu.h).
#define ON_WM_INITMENU() \
  COMPAT_MSG_ENTRY(WM_INITMENU, self->OnInitMenu(CMenu::FromHandle(reinterpret_cast<HMENU>(call.wParam))))
// The low half of lParam is the popup's position in its parent menu; a nonzero high half marks the
// window's system menu.
#define ON_WM_INITMENUPOPUP()                                                                     \
  COMPAT_MSG_ENTRY(WM_INITMENUPOPUP, self->OnInitMenuPopup(CMenu::FromHandle(reinterpret_cast<HMENU>(call.wParam)), \
                                                           LOWORD(call.lParam), static_cast<BOOL>(HIWORD(call.lParam))))
// The menu is passed as a raw handle, not wrapped as in the two entries above. In Win32, flags of
// 0xFFFF with a null menu mean that the menu has closed.
#define ON_WM_MENUSELECT()                                                                        \
  COMPAT_MSG_ENTRY(WM_MENUSELECT, self->OnMenuSelect(LOWORD(call.wParam), HIWORD(call.wParam),       \
                                                     reinterpret_cast<HMENU>(call.lParam)))
#define ON_WM_ENTERMENULOOP() COMPAT_MSG_ENTRY(WM_ENTERMENULOOP, self->OnEnterMenuLoop(static_cast<BOOL>(call.wParam)))
#define ON_WM_EXITMENULOOP() COMPAT_MSG_ENTRY(WM_EXITMENULOOP, self->OnExitMenuLoop(static_cast<BOOL>(call.wParam)))

// ---- Messages a parent hands back to the child control they concern (reflection) -------------
// The control's own handler runs first; what it leaves (a null brush) goes on to the parent.
#define COMPAT_CTLCOLOR_REFLECT_ENTRY(message)                                                      \
  {static_cast<UINT>(WM_REFLECT_BASE + message), 0, 0, 0,                                           \
   [](CCmdTarget* target, compat::MessageCall& call) -> BOOL {                                     \
     HBRUSH brush = static_cast<ThisClass*>(target)->CtlColor(                                     \
         CDC::FromHandle(reinterpret_cast<HDC>(call.wParam)), static_cast<UINT>(message - WM_CTLCOLORMSGBOX)); \
     call.result = reinterpret_cast<LRESULT>(brush);                                                \
     return brush != nullptr;                                                                       \
   },                                                                                               \
   nullptr},
// Adds one reflected entry per control-colour message, all leading to the control's CtlColor. The
// kind is computed from the message: WM_CTLCOLOREDIT gives 0x0133 - 0x0132 = 1, which is
// CTLCOLOR_EDIT, so the WM_CTLCOLOR numbers must stay consecutive and in the order of the kinds.
#define ON_WM_CTLCOLOR_REFLECT()                           \
  COMPAT_CTLCOLOR_REFLECT_ENTRY(WM_CTLCOLORMSGBOX)         \
  COMPAT_CTLCOLOR_REFLECT_ENTRY(WM_CTLCOLOREDIT)           \
  COMPAT_CTLCOLOR_REFLECT_ENTRY(WM_CTLCOLORLISTBOX)        \
  COMPAT_CTLCOLOR_REFLECT_ENTRY(WM_CTLCOLORBTN)            \
  COMPAT_CTLCOLOR_REFLECT_ENTRY(WM_CTLCOLORDLG)            \
  COMPAT_CTLCOLOR_REFLECT_ENTRY(WM_CTLCOLORSCROLLBAR)      \
  COMPAT_CTLCOLOR_REFLECT_ENTRY(WM_CTLCOLORSTATIC)
// Calls the control's DrawItem without the control id, since the control itself is the receiver,
// and reports TRUE as the parent's ON_WM_DRAWITEM does.
#define ON_WM_DRAWITEM_REFLECT() \
  COMPAT_MSG_ENTRY(WM_REFLECT_BASE + WM_DRAWITEM, self->DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(call.lParam)); call.result = TRUE)
#define ON_WM_MEASUREITEM_REFLECT() \
  COMPAT_MSG_ENTRY(WM_REFLECT_BASE + WM_MEASUREITEM, self->MeasureItem(reinterpret_cast<LPMEASUREITEMSTRUCT>(call.lParam)); call.result = TRUE)
// There is no scroll bar argument because the object is the scroll bar itself. The position is
// signed, as in COMPAT_SCROLL_ENTRY.
#define ON_WM_HSCROLL_REFLECT() \
  COMPAT_MSG_ENTRY(WM_REFLECT_BASE + WM_HSCROLL, self->HScroll(LOWORD(call.wParam), static_cast<short>(HIWORD(call.wParam))))
#define ON_WM_VSCROLL_REFLECT() \
  COMPAT_MSG_ENTRY(WM_REFLECT_BASE + WM_VSCROLL, self->VScroll(LOWORD(call.wParam), static_cast<short>(HIWORD(call.wParam))))
