// The layer display sheet opened on a feature layer from the layer tree's menu ("图层属性..."): what
// it changed of the layer (name, visible scale range, line and fill style, label font and colour)
// becomes one undo step on the canvas, the project is marked modified and the tree, the status bar
// and the canvas show the layer anew. Objects that draw with their layer's style follow its new
// style, and the step gives their own styles back too.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Drafton/URCommand.h"
#include "graph/BrushStyle.h"
#include "graph/LineStyle.h"
#include "graph/VGLayer.h"

class CBaseObj;
class CFeatureLayer;
class CQueryThemeBar;
class CViewWnd;

namespace drafton {

// What the sheet can change of a feature layer, with the styles of the objects that follow it.
struct LayerDisplayImage {
  std::string name;
  double minScale = 0;
  double maxScale = 0;
  CLineStyle line;
  CBrushStyle fill;
  _labelinfo labels{};
  struct Follower {
    CBaseObj* obj;
    CLineStyle line;
    CBrushStyle fill;
  };
  std::vector<Follower> followers;

  static LayerDisplayImage Take(CFeatureLayer* layer);
  void ApplyTo(CFeatureLayer* layer) const;
  // The layer's own settings alike (the followers are not compared).
  bool SameLayerAs(const LayerDisplayImage& other) const;
};

// Runs the sheet on layer (a feature layer of canvas's display); true when the layer changed and
// the step was recorded.
bool EditLayerDisplay(CViewWnd* canvas, CFeatureLayer* layer, CQueryThemeBar* bar);

}  // namespace drafton

class CURLayerDisplayCommand : public CURCommand {
 public:
  CURLayerDisplayCommand(CViewWnd* canvas, CFeatureLayer* layer, drafton::LayerDisplayImage before,
                         drafton::LayerDisplayImage after);
  int Undo() override { return Apply(m_Before); }
  int Redo() override { return Apply(m_After); }

 private:
  int Apply(const drafton::LayerDisplayImage& image);
  CViewWnd* m_pCanvas;
  CFeatureLayer* m_pLayer;  // looked up in the display before each use
  drafton::LayerDisplayImage m_Before, m_After;
};
