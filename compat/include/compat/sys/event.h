// Events: manual reset (stays signalled until ResetEvent) and auto reset (one waiter passes).
#pragma once

#include "compat/sys/handle.h"

// Events live in this process; a named event is not supported (null, ERROR_NOT_SUPPORTED).
HANDLE CreateEvent(LPSECURITY_ATTRIBUTES attributes, BOOL manualReset, BOOL initialState, LPCSTR name);
BOOL SetEvent(HANDLE event);
BOOL ResetEvent(HANDLE event);
