// Kestane: where subscription news go. The subscription core only calls a sink; the default
// sink of the process posts the message to the window through the window layer when the library
// is built with it, and tests or programs without windows install their own.
#pragma once

#include "compat/wintypes.h"

class RdbNewsSink {
 public:
  virtual ~RdbNewsSink() = default;
  // Called from the subscription's watch thread, with no lock of the subscription held.
  virtual void PostNews(HWND window, UINT message, WPARAM id) = 0;
};

// The sink used by subscription objects that were given none. Null restores the built-in one
// (PostMessage when the window layer is linked, else nothing).
void RdbSetDefaultNewsSink(RdbNewsSink* sink);
RdbNewsSink* RdbGetDefaultNewsSink();
