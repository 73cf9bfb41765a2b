// Numbers of compat's own resources (compat/res/res/compat.rc): the messages of data exchange and
// the captions of message-box buttons. A module's own string of the same number comes first.
#pragma once

#define AFX_IDP_PARSE_INT 0xF110
#define AFX_IDP_PARSE_REAL 0xF111
#define AFX_IDP_PARSE_INT_RANGE 0xF112
#define AFX_IDP_PARSE_REAL_RANGE 0xF113
#define AFX_IDP_PARSE_STRING_SIZE 0xF114
#define AFX_IDP_PARSE_RADIO_BUTTON 0xF115
#define AFX_IDP_PARSE_BYTE 0xF116
#define AFX_IDP_PARSE_UINT 0xF117

#define COMPAT_IDS_BUTTON_OK 0xF180
#define COMPAT_IDS_BUTTON_CANCEL 0xF181
#define COMPAT_IDS_BUTTON_ABORT 0xF182
#define COMPAT_IDS_BUTTON_RETRY 0xF183
#define COMPAT_IDS_BUTTON_IGNORE 0xF184
#define COMPAT_IDS_BUTTON_YES 0xF185
#define COMPAT_IDS_BUTTON_NO 0xF186
#define COMPAT_IDS_DEFAULT_CAPTION 0xF187
