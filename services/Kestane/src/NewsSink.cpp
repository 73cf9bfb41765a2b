#include <atomic>

#include "Kestane/RdbNewsSink.h"

#ifdef KESTANE_WITH_WINDOWS
#include "compat/wnd/message_api.h"
#endif

namespace {

// Posts to the window through the window layer; without it, news only reach installed sinks.
class WindowNewsSink : public RdbNewsSink {
 public:
  void PostNews(HWND window, UINT message, WPARAM id) override {
#ifdef KESTANE_WITH_WINDOWS
    // A null window would post to the watch thread's own queue, which nobody reads.
    if (window != nullptr) ::PostMessage(window, message, id, 0);
#else
    (void)window;
    (void)message;
    (void)id;
#endif
  }
};

WindowNewsSink builtInSink;
std::atomic<RdbNewsSink*> defaultSink{nullptr};

}  // namespace

void RdbSetDefaultNewsSink(RdbNewsSink* sink) { defaultSink.store(sink); }

RdbNewsSink* RdbGetDefaultNewsSink() {
  RdbNewsSink* sink = defaultSink.load();
  return sink ? sink : &builtInSink;
}
