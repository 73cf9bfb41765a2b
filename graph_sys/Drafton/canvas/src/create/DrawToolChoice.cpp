// Choosing the creation tool (CreateTool.h): the drawing tool's code the palette and the commands
// read, and the choice of a tool, which goes on from the creation tool it replaces.
#include <memory>

#include "../ToolSide.h"
#include "CreateRoom.h"
#include "CreateTool.h"
#include "graph/ObjectTypes.h"

int CViewWnd::DrawToolCode() const {
  const auto* tool = ChosenToolAs<CCreateTool>();
  return tool ? tool->Code() : 0;
}

int CViewWnd::ChosenDrawTool() const {
  const auto* tool = ChosenToolAs<CCreateTool>();
  return tool ? tool->ChosenCode() : 0;
}

void CViewWnd::SetDrawTool(int code) {
  const auto* previous = ChosenToolAs<CCreateTool>();
  // Placing copies of a group symbol takes no other tool until it ends.
  if (previous && previous->Code() == SHAPE_CONTAINER) return;
  std::unique_ptr<CCreateTool> tool;
  // The device-then-link state and the cable choice go on from the creation tool replaced.
  if (code) tool = std::make_unique<CCreateTool>(Tools(), code, previous);
  // The figure of the tool that goes is erased where it was shown, and the snap mark with it.
  ShowSnapMark(FALSE, nullptr);
  SetTool(std::move(tool));
  // Once the drawing is over, selecting goes on in pick mode.
  m_pSelectTool->ReturnToPick();
}
