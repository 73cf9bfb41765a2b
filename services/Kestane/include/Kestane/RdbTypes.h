// Kestane: records, value type codes and result codes shared by every client class.
#pragma once

#include <cstddef>

#include "compat/wintypes.h"

// Width of the table, point-code and field texts of a request unit (23 characters and a NUL).
constexpr int RDB_NAME_LEN = 24;

// One unit of a request or a subscription: which field of which record of which table.
struct SRDB_PARAINFO {
  char TableName[RDB_NAME_LEN];
  char PointCode[RDB_NAME_LEN];
  char FieldName[RDB_NAME_LEN];
};
static_assert(sizeof(SRDB_PARAINFO) == 72, "SRDB_PARAINFO is 72 bytes");

// Value type codes of SREALDB_VAR and of table columns.
enum RdbValueType : BYTE {
  RDB_TYPE_STATE = 0,    // 8-bit unsigned state
  RDB_TYPE_LONG = 4,     // 32-bit signed integer
  RDB_TYPE_INT = 5,      // 32-bit signed integer (the type writers pass for integers)
  RDB_TYPE_FLOAT = 8,    // 32-bit float
  RDB_TYPE_DOUBLE = 9,   // 64-bit double
  RDB_TYPE_STRING = 10,  // GBK text, NUL-terminated within the value
};

// Largest text a value can carry, its NUL included.
constexpr int RDB_VALUE_TEXT_LEN = 272;

// A tagged value: the type code in byte 0, the value from byte 8.
struct SREALDB_VAR {
  BYTE type;
  BYTE reserved[7];
  union {
    BYTE cVal;
    INT lVal;
    FLOAT fVal;
    double dVal;
    char strVal[RDB_VALUE_TEXT_LEN];
  } value;
};
static_assert(sizeof(SREALDB_VAR) == 280, "SREALDB_VAR is 280 bytes");
static_assert(offsetof(SREALDB_VAR, value) == 8, "the value starts at byte 8");

// Result codes: 0 is success, every failure is negative.
enum RdbResult : int {
  RDB_OK = 0,
  RDB_ERR_LOGIN = -1,        // unknown user or wrong password
  RDB_ERR_RIGHT = -2,        // the user lacks the read or write right
  RDB_ERR_TABLE = -3,        // unknown table
  RDB_ERR_COLUMN = -4,       // unknown column
  RDB_ERR_KEY = -5,          // no record with that key (or a duplicate key when adding)
  RDB_ERR_TYPE = -6,         // value type does not fit the column, or out of its range
  RDB_ERR_TOO_LONG = -7,     // text longer than its field
  RDB_ERR_FULL = -8,         // the table has no free record
  RDB_ERR_DATABASE = -9,     // database missing, damaged or foreign
  RDB_ERR_PARAM = -10,       // bad argument (null pointer, bad index, unsupported operator)
  RDB_ERR_NOT_LOGGED = -11,  // no user given yet
  RDB_ERR_BUSY = -12,        // a record or table held by another writer longer than the bound, or
                             // the database in use where no program may have it open
};

// Text of a result code, for logs and the command-line tool.
const char* RdbResultText(int result);

// Message posted to a subscribing window, wParam holding the subscription id.
#ifndef WM_USER
#define WM_USER 0x0400
#endif
constexpr UINT RDB_NEWS_MESSAGE = WM_USER + 500;

// Condition operator of CRdbSqlAccess::SetCond.
constexpr int RDB_COND_EQUAL = 10;
