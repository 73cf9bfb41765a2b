// "合并图形...": the objects of chosen feature layers of another display file come into the current
// display, each into the layer of the same name (made when the engineer asked for missing layers),
// with their hot links, script links and the connections among themselves. The merge is one undo
// step (new layers included), marks the project modified and redraws the canvas.
#pragma once

#include <string>
#include <vector>

#include "EasyList.h"

class CFeatureLayer;
class CViewWnd;
class CVGGraph;

namespace drafton {

struct MergeOutcome {
  int objects = 0;                     // objects merged
  std::vector<std::string> created;    // layers made for the merge
  std::vector<std::string> missing;    // chosen layers without a layer of their name here
  std::vector<std::string> refused;    // chosen layers whose layer here takes no objects
};

// Merges the objects of the layers in chosen (feature layers of source) into canvas's display.
// Objects keep their look (their own styles) and get new ids in their new layers.
MergeOutcome MergeLayers(CViewWnd* canvas, CVGGraph* source, CEasyList& chosen, bool createMissing);

// What the engineer is told about layers the merge passed over; empty when none was.
std::string MergeNotice(const MergeOutcome& outcome);

// The command on canvas: the file dialog on the graph folder, the display read (a file that cannot
// be read is named in a message and changes nothing), the merge dialog, the merge.
void RunMergeCommand(CViewWnd* canvas);

}  // namespace drafton
