// CDateTimeCtrl: a thin wrapper over "SysDateTimePick32".
#pragma once

#include "compat/cmn/common_defs.h"
#include "compat/time_class.h"

#include <cstddef>
#include "compat/wnd/wnd.h"

class CDateTimeCtrl : public CWnd {
  DECLARE_DYNAMIC(CDateTimeCtrl)

 public:
  CDateTimeCtrl() = default;
  virtual BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
  // GDT_VALID with the time, GDT_NONE when the control shows none.
  DWORD GetTime(LPSYSTEMTIME pTimeDest) const;
  // Null (with DTS_SHOWNONE) shows no date; FALSE for a date that does not exist.
  BOOL SetTime(const SYSTEMTIME* pTimeNew = nullptr);
  // The same with a CTime (local time, whole seconds); a null pointer shows no date.
  DWORD GetTime(CTime& timeDest) const;
  BOOL SetTime(const CTime& timeNew);
  BOOL SetTime(const CTime* pTimeNew);
  BOOL SetTime(std::nullptr_t) { return SetTime(static_cast<const SYSTEMTIME*>(nullptr)); }
  BOOL SetFormat(LPCSTR pstrFormat);
  // The drop-down calendar while it is open.
  HWND GetMonthCalHandle() const;
};
