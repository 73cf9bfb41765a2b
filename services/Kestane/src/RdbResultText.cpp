/*
 * Gives a fixed English text for a result code, for use in messages.
 */
#include "Kestane/RdbTypes.h"

const char* RdbResultText(int result) {
  switch (result) {
    case RDB_OK: return "success";
    case RDB_ERR_LOGIN: return "unknown user or wrong password";
    case RDB_ERR_RIGHT: return "the user lacks the right";
    case RDB_ERR_TABLE: return "unknown table";
    case RDB_ERR_COLUMN: return "unknown column";
    case RDB_ERR_KEY: return "no record with that key";
    case RDB_ERR_TYPE: return "the value does not fit the column";
    case RDB_ERR_TOO_LONG: return "text longer than its field";
    case RDB_ERR_FULL: return "the table is full";
    case RDB_ERR_DATABASE: return "the real-time database is missing or damaged";
    case RDB_ERR_PARAM: return "bad argument";
    case RDB_ERR_NOT_LOGGED: return "no user given";
    case RDB_ERR_BUSY: return "in use by another program";
    // Some calls return a count, as SendGetDataPara does with its answered units, so an unlisted
    // positive number such as 3 reads as success; other unlisted values are unknown errors.
    default: return result > 0 ? "success" : "unknown error";
  }
}
