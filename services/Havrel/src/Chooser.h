// The modal chooser behind every pick: a station tree, a search box and a list of what may be
// chosen, narrowed to the tree's selection and the search text.
#pragma once

#include <string>
#include <vector>

#include "Model.h"

namespace havrel {

// One thing that may be chosen.
struct Entry {
  std::string code, desc, detail;  // detail: the list's third column
  std::string group, device;       // where it sits in the tree
  size_t source = 0;               // index into the model's list it came from
};

enum class ChooserMode { kPoint, kDevice, kStation };

struct ChooserRequest {
  ChooserMode mode = ChooserMode::kPoint;
  std::vector<Entry> entries;
  std::string startEntry;   // code of the entry to preselect
  std::string startDevice;  // tree node to open on when no entry is preselected
  std::string search;       // initial search text
  std::string message;      // initial message line
};

// The index into request.entries of the choice, or -1 when the user cancelled.
int RunChooser(const Model& model, const ChooserRequest& request);

}  // namespace havrel
