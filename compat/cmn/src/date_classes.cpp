// CDateTimeCtrl: each call is one message to the control.
#include "cmn_common.h"
#include "compat/cmn/date_ctrl.h"

// Turns the calls of CDateTimeCtrl into DTM_ messages, with SYSTEMTIME as the one format that
// reaches the control. The CTime overloads convert and then go through the SYSTEMTIME ones, so the
// window check sits there. The control holds the date; the wrapper caches nothing.
IMPLEMENT_DYNAMIC(CDateTimeCtrl, CWnd)

BOOL CDateTimeCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  // Covers a control created by static initialization that runs before the load-time registration.
  compat::cmn::RegisterCommonClasses();
  return CreateEx(0, DATETIMEPICK_CLASS, "", dwStyle | WS_CHILD, rect, pParentWnd, nID);
}

DWORD CDateTimeCtrl::GetTime(LPSYSTEMTIME pTimeDest) const {
  HWND window = GetSafeHwnd();
  if (window == nullptr || pTimeDest == nullptr) return static_cast<DWORD>(GDT_ERROR);
  return static_cast<DWORD>(::SendMessage(window, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(pTimeDest)));
}

BOOL CDateTimeCtrl::SetTime(const SYSTEMTIME* pTimeNew) {
  HWND window = GetSafeHwnd();
  if (window == nullptr) return FALSE;
  return static_cast<BOOL>(::SendMessage(window, DTM_SETSYSTEMTIME, pTimeNew ? GDT_VALID : GDT_NONE,
                                         reinterpret_cast<LPARAM>(pTimeNew)));
}

DWORD CDateTimeCtrl::GetTime(CTime& timeDest) const {
  SYSTEMTIME fields{};
  DWORD result = GetTime(&fields);
  // With GDT_NONE or GDT_ERROR timeDest keeps its old value, so callers must check the result
  // before using it.
  if (result == static_cast<DWORD>(GDT_VALID)) {
    fields.wMilliseconds = 0;
    timeDest = CTime(fields);
  }
  return result;
}

BOOL CDateTimeCtrl::SetTime(const CTime& timeNew) {
  SYSTEMTIME fields{};
  // A time that cannot be split into fields is refused here, and the control keeps its date.
  if (!timeNew.GetAsSystemTime(fields)) return FALSE;
  return SetTime(&fields);
}

BOOL CDateTimeCtrl::SetTime(const CTime* pTimeNew) {
  if (pTimeNew == nullptr) return SetTime(static_cast<const SYSTEMTIME*>(nullptr));
  // Dereferencing picks the CTime reference overload; passing the pointer on would call this
  // method again without end.
  return SetTime(*pTimeNew);
}

BOOL CDateTimeCtrl::SetFormat(LPCSTR pstrFormat) {
  HWND window = GetSafeHwnd();
  return window ? static_cast<BOOL>(::SendMessage(window, DTM_SETFORMAT, 0, reinterpret_cast<LPARAM>(pstrFormat)))
                : FALSE;
}

HWND CDateTimeCtrl::GetMonthCalHandle() const {
  HWND window = GetSafeHwnd();
  return window ? reinterpret_cast<HWND>(::SendMessage(window, DTM_GETMONTHCAL, 0, 0)) : nullptr;
}
