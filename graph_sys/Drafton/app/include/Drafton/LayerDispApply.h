// The layer display sheet opened on a feature layer from the layer tree's menu ("图层属性..."): what
// it changed of the layer (name, visible scale range, line and fill style, label font and colour)
// becomes one undo step on the canvas, the display is marked modified and the tree, the status bar
// and the canvas show the layer anew. Objects that draw with their layer's style follow its new
// style, and the step gives their own styles back too.
//
// The layer table (显示属性) changes the layers while it is open, whatever it answers at the end;
// what it changed of every feature layer (name, pen, shown and selectable) becomes one step the
// same way.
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

// Every feature layer of a display as the layer table can change it.
struct LayerTableImage {
  struct Row {
    CFeatureLayer* layer;
    LayerDisplayImage look;
    int closed;
    int selectable;
    int editable;
  };
  std::vector<Row> rows;

  static LayerTableImage Take(CVGGraph* graph);
  // Only to layers the display still holds.
  void ApplyTo(CVGGraph* graph) const;
  bool SameAs(const LayerTableImage& other) const;
};

// Runs the layer table on canvas's display; its answer, and in *changed whether any layer changed
// (the step is then recorded and the display marked modified).
INT_PTR EditLayerTable(CViewWnd* canvas, bool* changed);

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

class CURLayerTableCommand : public CURCommand {
 public:
  CURLayerTableCommand(CViewWnd* canvas, drafton::LayerTableImage before, drafton::LayerTableImage after);
  int Undo() override { return Apply(m_Before); }
  int Redo() override { return Apply(m_After); }

 private:
  int Apply(const drafton::LayerTableImage& image);
  CViewWnd* m_pCanvas;
  drafton::LayerTableImage m_Before, m_After;
};
