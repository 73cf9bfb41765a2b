/*
 * Logs each operator message before its box blocks the caller.
 */
#include "shell/OperatorMessage.h"

#include "../../WardeckLog.h"

int ShowMessage(const char* text, UINT type) {
  kprintf(wardeck::kWardeckLogModule, 0, 2, "%s", text);
  return AfxMessageBox(text, type);
}
