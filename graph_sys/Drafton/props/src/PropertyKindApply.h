// Applying a choice or a typed value of a kind row to the selected objects of that kind. The grid
// has begun the apply (pending lists emptied); these pend each object before changing it and say
// under which name the grid records the step.
#pragma once

#include <vector>

#include "compat/cstring.h"

class CBaseObj;
class CPropertyView;

namespace propkind {

enum class Outcome {
  kNotMine,    // the editor id is none of the kind rows'
  kUnchanged,  // the value is what the objects hold, or cannot be taken: nothing changed
  kChanged,    // objects were pended and changed
};

struct Applied {
  Outcome outcome = Outcome::kNotMine;
  const char* undoName = "";
  int mode = 2;  // 1 when the change moves link points (joined lines follow on undo and redo)
};

// The selected objects the predicate serves, in selection order.
std::vector<CBaseObj*> SelectedOfKind(CPropertyView* view, bool (*serves)(CBaseObj*));

Applied ApplyChoice(CPropertyView* view, int editorId, const CString& text);
Applied ApplyTyped(CPropertyView* view, int editorId, const CString& text);

}  // namespace propkind
