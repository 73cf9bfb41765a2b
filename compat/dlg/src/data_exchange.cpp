// DDX_ and DDV_: numbers read by the one whole-number and decimal readers ("1,000", "12a", "0x10"
// and "nan" are refused), the standard messages from the string tables.
#include "compat/dlg/data_exchange.h"

#include <cerrno>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "afxwin.h"
#include "compat/ctl/control_defs.h"
#include "compat/decimal_number.h"
#include "compat/diag.h"
#include "compat/gbk.h"
#include "compat/dlg/dialog_api.h"
#include "compat/res/framework_ids.h"
#include "compat/res/resources.h"
#include "compat/whole_number.h"
#include "exchange_failure.h"

namespace {

// Moves values between dialog controls and variables, and checks them after saving. Each DDX_
// function first prepares its control through CDataExchange, which remembers it as the last one,
// then reads or writes according to m_bSaveAndValidate. The DDV_ functions take no control id and
// rely on that memory, so each must follow the DDX_ call of its own field. On bad input a message
// is shown, then Fail focuses the remembered control and throws ExchangeFailure, which skips the
// remaining fields. Numeric fields leave their variable untouched when the text cannot be parsed.
std::string TextOf(HWND control) {
  int length = GetWindowTextLength(control);
  std::string text(static_cast<size_t>(length) + 1, '\0');
  int got = GetWindowText(control, text.data(), length + 1);
  text.resize(static_cast<size_t>(got > 0 ? got : 0));
  return text;
}

// Strips spaces and tabs only; text made of nothing else gives an empty string.
std::string Trimmed(const std::string& text) {
  size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return std::string();
  size_t last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

// An unsigned field takes no minus sign at all, not even "-0".
bool ParseWhole(const std::string& text, bool allowMinus, long long low, long long high, long long& value) {
  // rfind at position 0 is a "starts with" test. The range alone would not do, since "-0" parses
  // to 0, which lies inside an unsigned range.
  if (!allowMinus && Trimmed(text).rfind('-', 0) == 0) return false;
  return compat::ParseWholeNumber(text, value, low, high);
}

// A missing string still gives a visible message: id 123 would read "#123".
std::string Prompt(UINT id) {
  const std::string* text = compat::res::FindString(id);
  return text ? *text : "#" + std::to_string(id);
}

// Fills in the first %1 and then the first %2; a text without them stays as it is. The second
// search also covers what was put in for %1, which does no harm while callers pass only formatted
// numbers.
void ShowMessage(UINT id, const std::string& first = std::string(), const std::string& second = std::string()) {
  std::string text = Prompt(id);
  size_t at = text.find("%1");
  if (at != std::string::npos) text.replace(at, 2, first);
  at = text.find("%2");
  if (at != std::string::npos) text.replace(at, 2, second);
  AfxMessageBox(text.c_str(), MB_ICONEXCLAMATION, id);
}

void SetText(HWND control, const std::string& text) {
  // Unchanged text is not set again, so an edit does not report a change nobody made.
  if (TextOf(control) != text) SetWindowText(control, text.c_str());
}

// Shared body of the whole-number DDX_Text overloads. The limits must lie within T, so the final
// cast loses nothing, and the format must take exactly one long long. Fail does not return, so a
// refused text never reaches the assignment.
template <typename T>
void ExchangeWhole(CDataExchange* pDX, int nIDC, T& value, long long low, long long high, bool allowMinus, UINT failure,
                   const char* format) {
  HWND control = pDX->PrepareEditCtrl(nIDC);
  if (pDX->m_bSaveAndValidate) {
    long long parsed = 0;
    if (!ParseWhole(TextOf(control), allowMinus, low, high, parsed)) {
      ShowMessage(failure);
      pDX->Fail();
    }
    value = static_cast<T>(parsed);
  } else {
    char text[32];
    // Widening to long long makes a BYTE print as a number rather than a character. The longest
    // result, 20 characters with its sign, fits the buffer.
    std::snprintf(text, sizeof text, format, static_cast<long long>(value));
    SetText(control, text);
  }
}

std::string Number(long long v) { return std::to_string(v); }
// Formats to a number of significant digits, which hides binary noise: 0.1f widened to double is
// about 0.10000000149, and with 6 digits it prints as "0.1".
std::string Number(double v, int digits) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*g", digits, v);
  return text;
}

// The message has to come first, because Fail throws.
void RangeFailure(CDataExchange* pDX, UINT id, const std::string& low, const std::string& high) {
  ShowMessage(id, low, high);
  pDX->Fail();
}

}  // namespace

CDataExchange::CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate)
    : m_bSaveAndValidate(bSaveAndValidate), m_pDlgWnd(pDlgWnd) {}

HWND CDataExchange::PrepareCtrl(int nIDC) {
  HWND control = m_pDlgWnd ? ::GetDlgItem(m_pDlgWnd->GetSafeHwnd(), nIDC) : nullptr;
  if (control == nullptr) {
    TRACE("data exchange: no control %d in the dialog\n", nIDC);
    // Thrown directly rather than through Fail, which would move the focus to the control of an
    // earlier field.
    throw compat::dlg::ExchangeFailure{};
  }
  m_hWndLastControl = control;
  // Cleared for each control, so that a failure on a list or button after an edit does not send it
  // EM_SETSEL.
  m_bEditLastControl = FALSE;
  return control;
}

HWND CDataExchange::PrepareEditCtrl(int nIDC) {
  HWND control = PrepareCtrl(nIDC);
  // Must come after PrepareCtrl, which clears the flag.
  m_bEditLastControl = TRUE;
  return control;
}

// Without a dialog or a remembered control the focus step is skipped, but the exception is still
// thrown. CDialog::UpdateData catches it and returns FALSE.
void CDataExchange::Fail() {
  if (!m_bSaveAndValidate) TRACE("data exchange failed while loading the controls\n");
  if (m_hWndLastControl != nullptr && m_pDlgWnd != nullptr) {
    HWND dialog = m_pDlgWnd->GetSafeHwnd();
    compat::dlg::SetDialogFocus(dialog, m_hWndLastControl);
    // The range 0 to -1 selects the whole text, so typing replaces the refused entry.
    if (m_bEditLastControl) ::SendMessage(m_hWndLastControl, EM_SETSEL, 0, -1);
  }
  throw compat::dlg::ExchangeFailure{};
}

void DDX_Text(CDataExchange* pDX, int nIDC, CString& value) {
  HWND control = pDX->PrepareEditCtrl(nIDC);
  if (pDX->m_bSaveAndValidate) {
    value = TextOf(control).c_str();
  } else {
    SetText(control, static_cast<const char*>(value));
  }
}

void DDX_Text(CDataExchange* pDX, int nIDC, int& value) {
  ExchangeWhole(pDX, nIDC, value, INT_MIN, INT_MAX, true, AFX_IDP_PARSE_INT, "%lld");
}
void DDX_Text(CDataExchange* pDX, int nIDC, UINT& value) {
  ExchangeWhole(pDX, nIDC, value, 0, UINT_MAX, false, AFX_IDP_PARSE_UINT, "%lld");
}
void DDX_Text(CDataExchange* pDX, int nIDC, long& value) {
  // Kept to 32 bits, as stored records and peers hold these numbers.
  ExchangeWhole(pDX, nIDC, value, INT_MIN, INT_MAX, true, AFX_IDP_PARSE_INT, "%lld");
}
// Accepts 0 to 255: "255" is stored, while "256" and "-1" bring up the message.
void DDX_Text(CDataExchange* pDX, int nIDC, BYTE& value) {
  ExchangeWhole(pDX, nIDC, value, 0, 255, false, AFX_IDP_PARSE_BYTE, "%lld");
}
void DDX_Text(CDataExchange* pDX, int nIDC, short& value) {
  ExchangeWhole(pDX, nIDC, value, SHRT_MIN, SHRT_MAX, true, AFX_IDP_PARSE_INT, "%lld");
}

void DDX_Text(CDataExchange* pDX, int nIDC, float& value) {
  HWND control = pDX->PrepareEditCtrl(nIDC);
  if (pDX->m_bSaveAndValidate) {
    float parsed = 0;
    if (!compat::ParseDecimalNumber(TextOf(control), parsed)) {
      ShowMessage(AFX_IDP_PARSE_REAL);
      pDX->Fail();
    }
    value = static_cast<float>(parsed);
  } else {
    // The control shows a rounded value, and a later save stores what is shown: 0.1234567f appears
    // as "0.123457" and comes back as that.
    SetText(control, Number(value, FLT_DIG));
  }
}

void DDX_Text(CDataExchange* pDX, int nIDC, double& value) {
  HWND control = pDX->PrepareEditCtrl(nIDC);
  if (pDX->m_bSaveAndValidate) {
    double parsed = 0;
    if (!compat::ParseDecimalNumber(TextOf(control), parsed)) {
      ShowMessage(AFX_IDP_PARSE_REAL);
      pDX->Fail();
    }
    value = parsed;
  } else {
    // With DBL_DIG digits the sum 0.1 + 0.2 shows as "0.3" rather than 0.30000000000000004.
    SetText(control, Number(value, DBL_DIG));
  }
}

void DDX_Check(CDataExchange* pDX, int nIDC, int& value) {
  HWND control = pDX->PrepareCtrl(nIDC);
  if (pDX->m_bSaveAndValidate) {
    value = static_cast<int>(::SendMessage(control, BM_GETCHECK, 0, 0));
  } else {
    // The states are 0 unchecked, 1 checked and 2 indeterminate. Another value is also reset in
    // the caller's variable, so loading can change the member.
    if (value < 0 || value > 2) {
      TRACE("DDX_Check: value %d is no check state; taken as unchecked\n", value);
      value = 0;
    }
    ::SendMessage(control, BM_SETCHECK, static_cast<WPARAM>(value), 0);
  }
}

// Walks the sibling windows from the first button and numbers the radio buttons from 0. Other
// controls in the run are passed over without a number: for radio, label, radio the second button
// is 1. A first control without WS_GROUP is only logged, and the exchange goes on.
void DDX_Radio(CDataExchange* pDX, int nIDC, int& value) {
  HWND control = pDX->PrepareCtrl(nIDC);
  if (!(::GetWindowLongPtr(control, GWL_STYLE) & WS_GROUP))
    TRACE("DDX_Radio: control %d does not start a group\n", nIDC);
  // Set before the walk, so a group with nothing checked saves -1. Loading -1 matches no index and
  // unchecks every button.
  if (pDX->m_bSaveAndValidate) value = -1;
  int index = 0;
  for (HWND button = control; button != nullptr; button = ::GetWindow(button, GW_HWNDNEXT)) {
    // The next WS_GROUP control ends the run. The first button carries that style itself, so it is
    // exempt, or the loop would end at once.
    if (button != control && (::GetWindowLongPtr(button, GWL_STYLE) & WS_GROUP)) break;
    if (!(::SendMessage(button, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON)) continue;
    if (pDX->m_bSaveAndValidate) {
      if (::SendMessage(button, BM_GETCHECK, 0, 0) == BST_CHECKED) value = index;
    } else {
      ::SendMessage(button, BM_SETCHECK, index == value ? BST_CHECKED : BST_UNCHECKED, 0);
    }
    ++index;
  }
}

void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl) {
  // DoDataExchange runs on every load and save, but attaching is needed once, so later passes stop
  // here.
  if (rControl.GetSafeHwnd() != nullptr) return;
  HWND control = pDX->PrepareCtrl(nIDC);
  if (!rControl.SubclassWindow(control)) {
    TRACE("DDX_Control: control %d is already attached to another object\n", nIDC);
    throw compat::dlg::ExchangeFailure{};
  }
}

namespace {

// Asks for the length first, because the text message is given no buffer size; the extra byte
// takes the terminator. A negative length is the control's error answer and gives an empty string.
std::string ListText(HWND control, UINT lengthMessage, UINT textMessage, int index) {
  LRESULT length = ::SendMessage(control, lengthMessage, static_cast<WPARAM>(index), 0);
  if (length < 0) return std::string();
  std::string text(static_cast<size_t>(length) + 1, '\0');
  ::SendMessage(control, textMessage, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
  text.resize(static_cast<size_t>(length));
  return text;
}

// The combo kind is a two-bit number: 1 simple, 2 drop-down, 3 drop-down list. Testing a single
// bit would confuse the kinds, so both are compared.
bool IsDropList(HWND combo) { return (::GetWindowLongPtr(combo, GWL_STYLE) & 0x3) == CBS_DROPDOWNLIST; }

}  // namespace

void DDX_CBIndex(CDataExchange* pDX, int nIDC, int& index) {
  HWND control = pDX->PrepareCtrl(nIDC);
  if (pDX->m_bSaveAndValidate) {
    // Without a selection this is CB_ERR, which is -1; loading -1 clears the selection.
    index = static_cast<int>(::SendMessage(control, CB_GETCURSEL, 0, 0));
  } else {
    ::SendMessage(control, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
  }
}

void DDX_CBString(CDataExchange* pDX, int nIDC, CString& value) {
  HWND control = pDX->PrepareCtrl(nIDC);
  if (pDX->m_bSaveAndValidate) {
    if (IsDropList(control)) {
      int index = static_cast<int>(::SendMessage(control, CB_GETCURSEL, 0, 0));
      // A drop-down list has no edit field, so its text comes from the selected item, or is empty
      // without one. The temporary string lives until the assignment is finished, so the pointer
      // stays valid for it.
      value = index >= 0 ? ListText(control, CB_GETLBTEXTLEN, CB_GETLBTEXT, index).c_str() : "";
    } else {
      value = TextOf(control).c_str();
    }
  } else {
    // Searches the whole list (start -1) for an item beginning with the value, ignoring case, so
    // "Red" can select "Redwood". DDX_CBStringExact is the one that needs the full text to match.
    LRESULT found = ::SendMessage(control, CB_SELECTSTRING, static_cast<WPARAM>(-1),
                                  reinterpret_cast<LPARAM>(static_cast<const char*>(value)));
    // A combo with an edit field can show a text that is not in its list; a drop-down list cannot,
    // so there nothing more is done.
    if (found == CB_ERR && !IsDropList(control)) SetWindowText(control, value);
  }
}

void DDX_CBStringExact(CDataExchange* pDX, int nIDC, CString& value) {
  HWND control = pDX->PrepareCtrl(nIDC);
  if (pDX->m_bSaveAndValidate) {
    // Saving has no search in it, so both variants read the text the same way.
    DDX_CBString(pDX, nIDC, value);
    return;
  }
  LRESULT found = ::SendMessage(control, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                reinterpret_cast<LPARAM>(static_cast<const char*>(value)));
  if (found != CB_ERR) {
    ::SendMessage(control, CB_SETCURSEL, static_cast<WPARAM>(found), 0);
  } else if (!IsDropList(control)) {
    SetWindowText(control, value);
  }
}

void DDX_LBIndex(CDataExchange* pDX, int nIDC, int& index) {
  HWND control = pDX->PrepareCtrl(nIDC);
  if (pDX->m_bSaveAndValidate) {
    // LB_ERR, which is -1, stands for no selection, in both directions.
    index = static_cast<int>(::SendMessage(control, LB_GETCURSEL, 0, 0));
  } else {
    ::SendMessage(control, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
  }
}

void DDX_LBString(CDataExchange* pDX, int nIDC, CString& value) {
  HWND control = pDX->PrepareCtrl(nIDC);
  if (pDX->m_bSaveAndValidate) {
    int index = static_cast<int>(::SendMessage(control, LB_GETCURSEL, 0, 0));
    // Without a selection the member becomes empty instead of keeping its old text.
    value = index >= 0 ? ListText(control, LB_GETTEXTLEN, LB_GETTEXT, index).c_str() : "";
  } else {
    ::SendMessage(control, LB_SELECTSTRING, static_cast<WPARAM>(-1),
                  reinterpret_cast<LPARAM>(static_cast<const char*>(value)));
  }
}

void DDX_LBStringExact(CDataExchange* pDX, int nIDC, CString& value) {
  HWND control = pDX->PrepareCtrl(nIDC);
  if (pDX->m_bSaveAndValidate) {
    DDX_LBString(pDX, nIDC, value);
    return;
  }
  LRESULT found = ::SendMessage(control, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                reinterpret_cast<LPARAM>(static_cast<const char*>(value)));
  // A list box has no edit field to fall back on, so a value without an exact match sends no
  // selection change.
  if (found != LB_ERR) ::SendMessage(control, LB_SETCURSEL, static_cast<WPARAM>(found), 0);
}

// The limits themselves are allowed: with 1 to 10, 10 passes and 11 fails. Loading is not checked,
// so a member already out of range can still be shown and corrected by the user. The other range
// checks follow the same rule.
void DDV_MinMaxInt(CDataExchange* pDX, int value, int minVal, int maxVal) {
  if (pDX->m_bSaveAndValidate && (value < minVal || value > maxVal))
    RangeFailure(pDX, AFX_IDP_PARSE_INT_RANGE, Number(minVal), Number(maxVal));
}
void DDV_MinMaxUInt(CDataExchange* pDX, UINT value, UINT minVal, UINT maxVal) {
  if (pDX->m_bSaveAndValidate && (value < minVal || value > maxVal))
    RangeFailure(pDX, AFX_IDP_PARSE_INT_RANGE, Number(minVal), Number(maxVal));
}
void DDV_MinMaxLong(CDataExchange* pDX, long value, long minVal, long maxVal) {
  if (pDX->m_bSaveAndValidate && (value < minVal || value > maxVal))
    RangeFailure(pDX, AFX_IDP_PARSE_INT_RANGE, Number(minVal), Number(maxVal));
}
void DDV_MinMaxDWord(CDataExchange* pDX, DWORD value, DWORD minVal, DWORD maxVal) {
  DDV_MinMaxUInt(pDX, value, minVal, maxVal);
}
void DDV_MinMaxByte(CDataExchange* pDX, BYTE value, BYTE minVal, BYTE maxVal) {
  if (pDX->m_bSaveAndValidate && (value < minVal || value > maxVal))
    RangeFailure(pDX, AFX_IDP_PARSE_INT_RANGE, Number(minVal), Number(maxVal));
}
void DDV_MinMaxShort(CDataExchange* pDX, short value, short minVal, short maxVal) {
  if (pDX->m_bSaveAndValidate && (value < minVal || value > maxVal))
    RangeFailure(pDX, AFX_IDP_PARSE_INT_RANGE, Number(minVal), Number(maxVal));
}
// The limits in the message are rounded to the same 6 digits that DDX_Text shows, while the
// comparison uses their full values.
void DDV_MinMaxFloat(CDataExchange* pDX, float value, float minVal, float maxVal) {
  if (pDX->m_bSaveAndValidate && (value < minVal || value > maxVal))
    RangeFailure(pDX, AFX_IDP_PARSE_REAL_RANGE, Number(minVal, FLT_DIG), Number(maxVal, FLT_DIG));
}
void DDV_MinMaxDouble(CDataExchange* pDX, double value, double minVal, double maxVal) {
  if (pDX->m_bSaveAndValidate && (value < minVal || value > maxVal))
    RangeFailure(pDX, AFX_IDP_PARSE_REAL_RANGE, Number(minVal, DBL_DIG), Number(maxVal, DBL_DIG));
}

// While loading, the limit goes to the control prepared last, so this call must come straight
// after the DDX_ call of the same field. With no control prepared yet, nothing is sent.
void DDV_MaxChars(CDataExchange* pDX, const CString& value, int nChars) {
  if (!pDX->m_bSaveAndValidate) {
    if (pDX->m_hWndLastControl != nullptr) {
      // A combo box takes its limit by its own message.
      char className[32] = {};
      GetClassName(pDX->m_hWndLastControl, className, sizeof className);
      UINT message = gbk::CompareNoCase(className, "ComboBox") == 0 ? CB_LIMITTEXT : EM_LIMITTEXT;
      ::SendMessage(pDX->m_hWndLastControl, message, static_cast<WPARAM>(nChars), 0);
    }
    return;
  }
  // A text of exactly nChars bytes passes. With a limit of 10, five double-byte characters fit and
  // a sixth is refused.
  if (value.GetLength() > nChars) {
    ShowMessage(AFX_IDP_PARSE_STRING_SIZE, Number(nChars));
    pDX->Fail();
  }
}
