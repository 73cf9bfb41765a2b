// The layer display sheet on a feature layer of the current canvas and the layer table on all the
// display's feature layers, each with its undo step.
#include "Drafton/LayerDispApply.h"

#include <cstring>
#include <unordered_set>
#include <utility>

#include "Drafton/CanvasHost.h"
#include "Drafton/CanvasStep.h"
#include "Drafton/EditorDefaults.h"
#include "Drafton/LayerAttDlg.h"
#include "Drafton/LayerBar.h"
#include "Drafton/LayerDisp.h"
#include "Drafton/MainFrm.h"
#include "Drafton/ViewWnd.h"
#include "graph/BaseObj.h"
#include "graph/FeatureLayer.h"
#include "graph/VGGraph.h"

namespace drafton {
namespace {

// These three comparisons decide whether an edit left anything to undo. A field left out of them
// can change without giving a step.
bool LayerPenAlike(const CLineStyle& a, const CLineStyle& b) {
  return a.m_color == b.m_color && a.m_style == b.m_style && a.m_width == b.m_width;
}

// The image names are compared as text, so two fills with equal names in different buffers count
// as alike.
bool LayerFillAlike(const CBrushStyle& a, const CBrushStyle& b) {
  return a.m_color == b.m_color && a.m_style == b.m_style && a.m_backImageFlag == b.m_backImageFlag &&
         a.m_hollowFlag == b.m_hollowFlag && std::strcmp(a.GetBackImageName(), b.GetBackImageName()) == 0;
}

bool LayerLabelsAlike(const _labelinfo& a, const _labelinfo& b) {
  // memcmp looks at the whole font record, including the bytes behind the end of the face name.
  // CopyFaceName clears those bytes, so choosing the same face again does not count as a change.
  return a.crLabelColor == b.crLabelColor && std::memcmp(&a.lfLabelFont, &b.lfLabelFont, sizeof a.lfLabelFont) == 0 &&
         a.dRefScale == b.dRefScale && std::strncmp(a.szLabelField, b.szLabelField, sizeof a.szLabelField) == 0;
}

// Looks for the pointer in the display's list and does not read through it. A command can
// therefore ask about a layer that may have been deleted since.
bool DisplayHoldsLayer(CVGGraph* graph, CFeatureLayer* layer) {
  CEasyList* layers = graph != nullptr ? graph->GetAllFeatureLayers() : nullptr;
  return layers != nullptr && layer != nullptr && layers->Find(layer) >= 0;
}

// The tree, the work-layer pane and the canvas show the layer as it now is.
void ShowEditedLayer(CViewWnd* canvas, CFeatureLayer* layer) {
  CVGGraph* graph = canvas->GetWndMap();
  CWnd* main = AfxGetMainWnd();
  // The work layer's pen is also the editor's default pen, so an edit of that layer has to reach
  // the defaults and the pane. For other layers this part is skipped.
  if (graph != nullptr && graph->GetWorkLayer() == layer) {
    g_EditorDefaults.m_LineStyle = layer->GetLineStyle();
    // The pointer is turned into CVGLayer* before it becomes a number, because the receiver can
    // only cast back to the type that was sent. PickWorkLayer in the layer tree sends the same
    // type.
    if (main != nullptr) main->SendMessage(WM_WORK_LAYER_CHANGED, 0, reinterpret_cast<LPARAM>(static_cast<CVGLayer*>(layer)));
  }
  if (main != nullptr) main->SendMessage(WM_LAYER_STYLE_CHANGED, 0, 0);
  canvas->RedrawAll();
  canvas->UpdateOverview();
}

// The tree (filled anew), the work-layer pane and the canvas after the layer table's step.
void ShowEditedTable(CViewWnd* canvas) {
  CVGGraph* graph = canvas->GetWndMap();
  // Refreshing the work layer already includes the style message and both redraws, so the lines
  // below are needed only when the display has no work layer.
  if (CFeatureLayer* work = graph != nullptr ? graph->GetWorkLayer() : nullptr) {
    ShowEditedLayer(canvas, work);
    return;
  }
  if (CWnd* main = AfxGetMainWnd()) main->SendMessage(WM_LAYER_STYLE_CHANGED, 0, 0);
  canvas->RedrawAll();
  canvas->UpdateOverview();
}

}  // namespace

// Copies the look of the layer and of the objects that follow it. The objects are kept as plain
// pointers, so ApplyTo has to check them before use.
LayerDisplayImage LayerDisplayImage::Take(CFeatureLayer* layer) {
  LayerDisplayImage image;
  image.name = layer->GetLayerName();
  image.minScale = layer->MinVisableScale();
  image.maxScale = layer->MaxVisableScale();
  image.line = layer->GetLineStyle();
  image.fill = layer->GetBrushStyle();
  layer->GetLabelInfo(image.labels);
  const CEasyList* objects = layer->GetObjects();
  for (int i = 0; objects != nullptr && i < objects->GetListLen(); ++i) {
    auto* obj = static_cast<CBaseObj*>(objects->GetNth(i));
    // An object with the lowest bit of its display mode set is passed over: mode 2 is recorded,
    // mode 3 is not. ApplyTo leaves the skipped objects alone.
    if (obj == nullptr || (obj->GetDispMode() & 1) != 0) continue;
    Follower follower{obj, obj->GetLineStyle(), CBrushStyle()};
    obj->GetBrushStyle(follower.fill);
    image.followers.push_back(std::move(follower));
  }
  return image;
}

// The layer comes first and the followers last. In the reverse order the layer's styles would
// overwrite what the followers had just been given.
void LayerDisplayImage::ApplyTo(CFeatureLayer* layer) const {
  layer->SetLayerName(name.c_str());
  layer->SetMinScale(minScale);
  layer->SetMaxScale(maxScale);
  layer->SetLineStyle(line);
  layer->SetBrushStyle(fill);
  layer->SetLabelInfo(labels);
  // The objects that follow the layer took its styles: each gets back its own as it stood.
  std::unordered_set<CBaseObj*> present;
  const CEasyList* objects = layer->GetObjects();
  for (int i = 0; objects != nullptr && i < objects->GetListLen(); ++i) present.insert(static_cast<CBaseObj*>(objects->GetNth(i)));
  for (const Follower& follower : followers) {
    if (present.count(follower.obj) == 0) continue;
    follower.obj->SetLineStyle(follower.line);
    follower.obj->SetBrushStyle(follower.fill);
  }
}

// The followers are left out, so a difference in an object alone does not count as an edit of the
// layer. The scales are compared exactly, which works because both images read them through the
// same getters.
bool LayerDisplayImage::SameLayerAs(const LayerDisplayImage& other) const {
  return name == other.name && minScale == other.minScale && maxScale == other.maxScale && LayerPenAlike(line, other.line) &&
         LayerFillAlike(fill, other.fill) && LayerLabelsAlike(labels, other.labels);
}

// Returns true only when the layer's look really changed and a step was committed. With no canvas,
// or a layer that the canvas's display does not hold, nothing is opened.
bool EditLayerDisplay(CViewWnd* canvas, CFeatureLayer* layer, CQueryThemeBar* bar) {
  if (canvas == nullptr || !DisplayHoldsLayer(canvas->GetWndMap(), layer)) return false;
  CCanvasStep step(canvas, "图层属性");
  // Must be taken before the sheet opens, since the pages write straight into the layer.
  LayerDisplayImage before = LayerDisplayImage::Take(layer);
  {
    CLayerDispSheet sheet("图层显示属性", AfxGetMainWnd());
    sheet.m_ScalePage.m_pLayer = layer;
    sheet.m_ScalePage.m_pLayerBar = bar;
    sheet.m_SymbolPage.m_pLayer = layer;
    sheet.m_SymbolPage.m_pLayerBar = bar;
    sheet.m_LabelPage.m_pLayer = layer;
    // Apply changes the layer before the sheet ends: the layer is compared whatever the sheet answers.
    sheet.DoModal();
  }
  LayerDisplayImage after = LayerDisplayImage::Take(layer);
  if (after.SameLayerAs(before)) return false;
  // Both images are moved into the command and are empty of use afterwards, so the comparison has
  // to come before this line.
  step.Commit(new CURLayerDisplayCommand(canvas, layer, std::move(before), std::move(after)));
  ShowEditedLayer(canvas, layer);
  return true;
}

// Rows follow the display's list order, which SameAs relies on. A missing display gives an image
// without rows.
LayerTableImage LayerTableImage::Take(CVGGraph* graph) {
  LayerTableImage image;
  CEasyList* layers = graph != nullptr ? graph->GetAllFeatureLayers() : nullptr;
  for (int i = 0; layers != nullptr && i < layers->GetListLen(); ++i) {
    auto* layer = static_cast<CFeatureLayer*>(layers->GetNth(i));
    if (layer == nullptr) continue;
    image.rows.push_back(Row{layer, LayerDisplayImage::Take(layer), layer->IsClosed(), layer->IsSelectable(), layer->IsEditable()});
  }
  return image;
}

void LayerTableImage::ApplyTo(CVGGraph* graph) const {
  for (const Row& row : rows) {
    // A layer that has left the display since the image was taken is skipped, and the other rows
    // are still restored.
    if (!DisplayHoldsLayer(graph, row.layer)) continue;
    row.look.ApplyTo(row.layer);
    if (row.closed) row.layer->CloseLayer();
    else row.layer->OpenLayer();
    row.layer->SetSelectable(row.selectable);
    row.layer->SetEditable(row.editable);
  }
}

// Compares row by row, so a layer added, removed or moved in the list counts as a change, even
// when each layer looks the same.
bool LayerTableImage::SameAs(const LayerTableImage& other) const {
  if (rows.size() != other.rows.size()) return false;
  for (size_t i = 0; i < rows.size(); ++i) {
    const Row& a = rows[i];
    const Row& b = other.rows[i];
    if (a.layer != b.layer || !a.look.SameLayerAs(b.look) || a.closed != b.closed || a.selectable != b.selectable ||
        a.editable != b.editable) {
      return false;
    }
  }
  return true;
}

// The dialog's answer and the change are reported apart, because the table is compared whatever
// button closed the dialog. The changed pointer may be null.
INT_PTR EditLayerTable(CViewWnd* canvas, bool* changed) {
  if (changed != nullptr) *changed = false;
  CVGGraph* graph = canvas != nullptr ? canvas->GetWndMap() : nullptr;
  // Without a display there is nothing to list, and the caller gets the same answer as for a
  // cancelled dialog.
  if (graph == nullptr) return IDCANCEL;
  CCanvasStep step(canvas, "图层属性");
  LayerTableImage before = LayerTableImage::Take(graph);
  INT_PTR answer;
  {
    CDialogLayerAtt dialog(graph, nullptr);
    answer = dialog.DoModal();
  }
  LayerTableImage after = LayerTableImage::Take(graph);
  if (after.SameAs(before)) return answer;
  step.Commit(new CURLayerTableCommand(canvas, std::move(before), std::move(after)));
  if (changed != nullptr) *changed = true;
  return answer;
}

}  // namespace drafton

CURLayerDisplayCommand::CURLayerDisplayCommand(CViewWnd* canvas, CFeatureLayer* layer, drafton::LayerDisplayImage before,
                                               drafton::LayerDisplayImage after)
    : CURCommand(1, "图层属性"), m_pCanvas(canvas), m_pLayer(layer), m_Before(std::move(before)), m_After(std::move(after)) {}

// Puts the given image on the layer and refreshes the windows. The command holds only a pointer to
// the layer, so it first checks that the display still has it; if not, it returns 0 and touches
// nothing.
int CURLayerDisplayCommand::Apply(const drafton::LayerDisplayImage& image) {
  if (m_pCanvas == nullptr || !drafton::DisplayHoldsLayer(m_pCanvas->GetWndMap(), m_pLayer)) return 0;
  image.ApplyTo(m_pLayer);
  MarkCanvasModified();
  drafton::ShowEditedLayer(m_pCanvas, m_pLayer);
  return 1;
}

CURLayerTableCommand::CURLayerTableCommand(CViewWnd* canvas, drafton::LayerTableImage before, drafton::LayerTableImage after)
    : CURCommand(1, "图层属性"), m_pCanvas(canvas), m_Before(std::move(before)), m_After(std::move(after)) {}

// Only the canvas and its display are checked here, because LayerTableImage::ApplyTo checks each
// layer on its own. It returns 1 even if some rows were skipped.
int CURLayerTableCommand::Apply(const drafton::LayerTableImage& image) {
  if (m_pCanvas == nullptr || m_pCanvas->GetWndMap() == nullptr) return 0;
  image.ApplyTo(m_pCanvas->GetWndMap());
  MarkCanvasModified();
  drafton::ShowEditedTable(m_pCanvas);
  return 1;
}
