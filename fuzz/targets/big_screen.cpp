// Big-screen messages as another host sends them: the entries of the block, each display path
// checked against the graph folder, and the message built again from the entries.
#include "fuzz_support.h"
#include "shell/PeriodicDuties.h"

#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string graph = [] {
    fuzz::TempRoot& root = fuzz::TempRoot::Get();
    root.Write("graph/SS01.SVM", "");
    return root.Path() + "/graph";
  }();
  const std::vector<wardeck::duties::BigScreenDisplay> displays = wardeck::duties::ParseBigScreenMessage(
      size ? reinterpret_cast<const char*>(data) : nullptr, static_cast<int>(size));
  wardeck::duties::BigScreenMessage again;
  for (const wardeck::duties::BigScreenDisplay& display : displays) {
    wardeck::duties::IsInsideGraphFolder(display.path, graph);
    again.Append("SVM=" + display.path + ";");
    for (const wardeck::duties::BigScreenButton& button : display.buttons)
      again.Append("BTN0=" + button.name + "(" + std::to_string(button.colour) + ");");
  }
  return 0;
}
