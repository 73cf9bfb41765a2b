// Big-screen publication: the view's current display set (by the displays' bare file names) and
// the colours of its state-carrying buttons, sent to the big-screen host, which opens the same
// displays of its own graph folder (CMainFrame::SyncBigScreen).
#include <cstring>
#include <string>

#include "../../WardeckLog.h"
#include "Cadwin.h"
#include "EasyList.h"
#include "Pallow.h"
#include "Pallow/PipeOpt.h"
#include "host/DisplayHost.h"
#include "display/GWnd.h"
#include "graph/BaseObj.h"
#include "graph/ButtonObj.h"
#include "graph/FeatureLayer.h"
#include "graph/VGGraph.h"
#include "view/BigScreenMessage.h"
#include "view/WardeckView.h"

namespace {

constexpr int kBigScreenButtonShape = 23;
constexpr int kSendTimeoutMs = 100;

// The length test comes before the cast, since a negative length would turn into a huge size. An
// object without a script gives an empty text, which CollectButtonStates then passes over.
std::string EventScript(CBaseObj* object) {
  if (object->m_pScriptData == nullptr || object->GetScriptLen() <= 0) return std::string();
  return wardeck::bigscreen::FieldText(object->m_pScriptData, static_cast<size_t>(object->GetScriptLen()));
}

}  // namespace

// Walks every object of every layer and writes one entry per matching button, such as
// "BTN0=b(255);" for index 0. This is the form ParseBigScreenMessage reads. Null layers and
// objects are skipped.
CString CWardeckView::CollectButtonStates(CEasyList* layers, int index) {
  std::string entries;
  if (layers == nullptr) return CString();
  for (int l = 0; l < layers->GetListLen(); ++l) {
    auto* layer = static_cast<CFeatureLayer*>(layers->GetNth(l));
    const CEasyList* objects = layer != nullptr ? layer->GetObjects() : nullptr;
    if (objects == nullptr) continue;
    for (int o = 0; o < objects->GetListLen(); ++o) {
      auto* object = static_cast<CBaseObj*>(objects->GetNth(o));
      if (object == nullptr || object->GetObjectShape() != kBigScreenButtonShape) continue;
      auto* button = dynamic_cast<CButtonObj*>(object);
      if (button == nullptr) continue;
      const std::string script = EventScript(object);
      // Both words must occur in the script, in exactly this lower-case spelling; a button with
      // only one of them is left out.
      if (script.find("setlayervisible") == std::string::npos || script.find("setbtncolor") == std::string::npos) {
        continue;
      }
      const std::string name = wardeck::bigscreen::FieldText(object->GetObjectName(), 64);
      // The colour is written as a decimal number because the parser reads it back in base 10.
      entries += "BTN" + std::to_string(index) + "=" + name + "(" +
                 std::to_string(static_cast<int>(button->GetObjectInfo().crButton)) + ");";
    }
  }
  return CString(entries.c_str());
}

// A display's entry goes in before its buttons, because the parser attaches buttons to the last
// display it has read. Displays without an open window are left out.
std::string CWardeckView::BuildBigScreenMessage() {
  wardeck::bigscreen::BigScreenMessage message;
  for (INT_PTR i = 0; i < m_CurDisplays.GetSize(); ++i) {
    CGWnd* wnd = FindDisplayWnd(m_CurDisplays[i], 0);
    if (wnd == nullptr) continue;
    // The wall opens displays of its own graph folder by their bare names.
    const std::string display =
        "SVM=" + wardeck::bigscreen::BigScreenDisplayName(static_cast<const char*>(m_CurDisplays[i])) + ";";
    bool fits = message.Append(display);
    const std::string buttons =
        static_cast<const char*>(CollectButtonStates(wnd->GetGraph()->GetAllFeatureLayers(), static_cast<int>(i)));
    // Entries are appended one by one, each with its ';', so that a full message ends between two
    // entries and not inside one. Every entry from CollectButtonStates ends in ';', so the search
    // finds an end each time.
    for (size_t start = 0; fits && start < buttons.size();) {
      size_t end = buttons.find(';', start);
      fits = message.Append(buttons.substr(start, end + 1 - start));
      start = end + 1;
    }
    // Stopping at the first entry that does not fit keeps the message an unbroken beginning of the
    // full list; going on could let a shorter, later entry in after a dropped one.
    if (!fits) break;
  }
  if (message.Cut()) {
    kprintf(wardeck::kWardeckLogModule, 0, 2, "大屏调图: 消息超过 %u 字节, 其后的条目未发送",
            static_cast<unsigned>(wardeck::bigscreen::kBigScreenMessageSize));
  }
  return message.Text();
}

// Sends the whole current state each time rather than changes. A failed send is only logged here,
// without a retry.
void CWardeckView::PublishBigScreenState() {
  const std::string message = BuildBigScreenMessage();
  char host[24] = {};
  get_host_name(host);
  const wardeck::RuntimeSettings* settings = DisplayHost().Settings();
  const char* server = settings != nullptr ? settings->bigScreenServer : "";
  CPipeOpt pipe;
  pipe.SetSrvType(server);
  // The added byte sends the terminating NUL along with the text, and the parser stops at a NUL.
  if (!pipe.CRequestHost(host, message.c_str(), static_cast<int>(message.size()) + 1, server, kSendTimeoutMs)) {
    kprintf(wardeck::kWardeckLogModule, 0, 2, "大屏调图: 发送到大屏服务器 %.23s 失败", server);
  }
}
