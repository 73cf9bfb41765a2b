// "动作设置" on the one selected object: the dialog that edits the actions and real-time variables
// of the object's script link comes from the binding library (installed at start-up); the canvas
// runs it and records what it changed as one undo step. The script link is not part of an object's
// image, so the step keeps the link's entries before and after.
#pragma once

#include <vector>

#include "Drafton/URCommand.h"
#include "graph/ScriptLink.h"

class CBaseObj;
class CVGGraph;
class CViewWnd;

namespace drafton {

// Runs the action dialog on obj of display: IDOK or IDCANCEL. Until one is installed every run is
// a cancel.
using ActionDialogRunner = int (*)(CBaseObj* obj, CVGGraph* display);
void SetActionDialogRunner(ActionDialogRunner runner);
ActionDialogRunner GetActionDialogRunner();

// The entries of one object's script link, or that it has none.
struct ScriptLinkImage {
  bool present = false;
  std::vector<STRUCT_ACTINFO> actions;
  std::vector<STRUCT_RTPINFO> points;

  static ScriptLinkImage Take(CVGGraph* display, short featureType, unsigned objectId);
  // The display's link of the object becomes this image: refilled in place, made, or removed.
  void ApplyTo(CVGGraph* display, short featureType, unsigned objectId) const;
  bool operator==(const ScriptLinkImage& other) const;
  bool operator!=(const ScriptLinkImage& other) const { return !(*this == other); }
};

}  // namespace drafton

// One object's script link before and after the action dialog (an exchange).
class CURScriptLinkCommand : public CURCommand {
 public:
  CURScriptLinkCommand(CViewWnd* canvas, short featureType, unsigned objectId, drafton::ScriptLinkImage before,
                       drafton::ScriptLinkImage after);
  int Undo() override;
  int Redo() override;

 private:
  int Apply(const drafton::ScriptLinkImage& image);
  CViewWnd* m_pCanvas;
  short m_nFeatureType;
  unsigned m_nObjectId;
  drafton::ScriptLinkImage m_Before, m_After;
};
