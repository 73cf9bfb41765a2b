// Merging layers of another display file into the current display, and the step that undoes it.
#include "Drafton/MergeDisplay.h"

#include <cstdlib>
#include <utility>

#include "Drafton/CanvasStep.h"
#include "Drafton/CopyBuffer.h"
#include "Drafton/LayerNew.h"
#include "Drafton/MainFrm.h"
#include "Drafton/MergeLayers.h"
#include "Drafton/ProjectFile.h"
#include "Drafton/URCommand.h"
#include "Drafton/ViewWnd.h"
#include "Drafton/binding/LayerActionDlgs.h"
#include "afxcdlg.h"
#include "graph/BaseObj.h"
#include "graph/FeatureLayer.h"
#include "graph/HotLink.h"
#include "graph/ScriptLink.h"
#include "graph/VGGraph.h"

namespace {

// The layers a merge made. Undo takes them out of the display (after the merged objects left them)
// and keeps them; redo puts them back at their places before the objects return. Layers held out
// of the display go with the command.
class CURCreatedLayersCommand : public CURCommand {
 public:
  explicit CURCreatedLayersCommand(CViewWnd* canvas) : CURCommand(1, "NEWLAYER"), m_pCanvas(canvas) {}
  ~CURCreatedLayersCommand() override {
    if (m_bApplied) return;
    for (Created& created : m_Layers) delete created.layer;
  }
  void Note(CFeatureLayer* layer, int index) { m_Layers.push_back({layer, index, layer->GetLayerId()}); }
  bool IsEmpty() const { return m_Layers.empty(); }
  int Undo() override {
    CVGGraph* graph = m_pCanvas->GetWndMap();
    if (!graph || !m_bApplied) return 0;
    CEasyList* layers = graph->GetAllLayers();
    for (auto it = m_Layers.rbegin(); it != m_Layers.rend(); ++it) {
      const int at = layers->Find(it->layer);
      if (at < 0) continue;
      it->index = at;
      const bool work = graph->GetWorkLayer() == it->layer;
      layers->DeleteNth(at, 1, nullptr);
      if (!work) continue;
      // Another layer becomes the one new objects go to (clearing takes the work mark off this one),
      // and this one takes back the id the display gave it, for a redo.
      graph->SetWorkLayer(nullptr);
      it->layer->SetLayerId(it->id);
      if (CWnd* main = AfxGetMainWnd()) {
        main->SendMessage(WM_WORK_LAYER_CHANGED, 0, reinterpret_cast<LPARAM>(static_cast<CVGLayer*>(graph->GetWorkLayer())));
      }
    }
    m_bApplied = false;
    ShowLayers();
    return 1;
  }
  int Redo() override {
    CVGGraph* graph = m_pCanvas->GetWndMap();
    if (!graph || m_bApplied) return 0;
    CEasyList* layers = graph->GetAllLayers();
    for (Created& created : m_Layers) {
      if (created.index >= 0 && created.index <= layers->GetListLen()) {
        layers->AddNth(created.index, created.layer);
      } else {
        layers->AddLast(created.layer);
      }
    }
    m_bApplied = true;
    ShowLayers();
    return 1;
  }

 private:
  struct Created {
    CFeatureLayer* layer;
    int index;  // its place in the display's layer list
    short id;   // the id the display gave it
  };
  void ShowLayers() {
    MarkCanvasModified();
    if (CWnd* main = AfxGetMainWnd()) main->SendMessage(WM_LAYER_STYLE_CHANGED, 0, 0);
  }
  CViewWnd* m_pCanvas;
  std::vector<Created> m_Layers;
  bool m_bApplied = true;
};

bool IsFeatureLayer(CVGLayer* layer) { return layer != nullptr && layer->GetLayerType() == LAYER_TYPE_FEATURE; }

// Every object of a layer, those of a file-backed index of the oldest layout included.
std::vector<CBaseObj*> LayerObjects(CFeatureLayer* layer) {
  std::vector<CBaseObj*> objects;
  layer->CollectIndexedObjects(objects);
  const CEasyList* list = layer->GetObjects();
  for (int i = 0; i < list->GetListLen(); ++i) {
    if (auto* obj = static_cast<CBaseObj*>(list->GetNth(i))) objects.push_back(obj);
  }
  return objects;
}

// A new top-level feature layer of the source layer's name and kind, shown as the source shows it.
CFeatureLayer* MakeLayerLike(CVGGraph* graph, CFeatureLayer* source, int* index) {
  auto* layer = new CFeatureLayer(source->GetLayerName(), source->GetFeatureType());
  layer->SetMinScale(source->MinVisableScale());
  layer->SetMaxScale(source->MaxVisableScale());
  layer->SetLineStyle(source->GetLineStyle());
  layer->SetBrushStyle(source->GetBrushStyle());
  _labelinfo labels;
  source->GetLabelInfo(labels);
  layer->SetLabelInfo(labels);
  layer->SetLabelFlag(source->GetLabelFlag());
  *index = graph->AddLayer(layer);
  if (graph->GetAllLayers()->GetNth(*index) != layer) {
    delete layer;  // a layer of that name or id is there after all
    return nullptr;
  }
  return layer;
}

// The copy's hot links and script link: those of the original in its layer, in their order.
void CopyObjectLinks(CFeatureLayer* from, CBaseObj* original, CFeatureLayer* to, CBaseObj* copy) {
  CEasyList links;  // the source layer's own, borrowed; listed last first
  from->GetObjHotLinks(original->GetFeatureType(), original->GetObjectID(), links);
  for (int i = links.GetListLen() - 1; i >= 0; --i) {
    auto* link = static_cast<CHotLink*>(links.GetNth(i));
    if (link == nullptr) continue;
    to->AddHotLink(copy->GetFeatureType(), copy->GetObjectID(), link->LinkType(), link->LinkString(), link->LinkNote());
  }
  if (CScriptLink* script = from->GetOneScriptLink(original->GetFeatureType(), original->GetObjectID())) {
    CScriptLink entries;
    CCopyBuffer::CopyScriptLinkEntries(script, &entries);
    entries.AttachObject(copy->GetFeatureType(), copy->GetObjectID());
    to->AddScriptLink(entries);
  }
}

std::string Joined(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& name : names) text += (text.empty() ? "" : "、") + name;
  return text;
}

}  // namespace

namespace drafton {

MergeOutcome MergeLayers(CViewWnd* canvas, CVGGraph* source, CEasyList& chosen, bool createMissing) {
  MergeOutcome outcome;
  CVGGraph* graph = canvas != nullptr ? canvas->GetWndMap() : nullptr;
  if (graph == nullptr || source == nullptr) return outcome;
  // The merge is one step of its own.
  CCanvasStep step(canvas, "合并图形");
  auto* layersMade = new CURCreatedLayersCommand(canvas);
  // Each copy is added with its original, so that the copies are joined as the originals were
  // among themselves.
  CEasyList originals, copies;
  for (int i = 0; i < chosen.GetListLen(); ++i) {
    auto* chosenLayer = static_cast<CVGLayer*>(chosen.GetNth(i));
    if (!IsFeatureLayer(chosenLayer)) continue;
    auto* from = static_cast<CFeatureLayer*>(chosenLayer);
    const std::string name = from->GetLayerName();
    CVGLayer* named = CDlgNewLayer::FindLayerNamed(graph, name.c_str());
    CFeatureLayer* target = nullptr;
    if (IsFeatureLayer(named)) {
      target = static_cast<CFeatureLayer*>(named);
    } else if (named != nullptr) {
      outcome.refused.push_back(name);  // a group holds the name
      continue;
    } else if (!createMissing) {
      outcome.missing.push_back(name);
      continue;
    } else {
      int index = -1;
      if (graph->GetAllFeatureLayers()->GetListLen() >= kMaxFeatureLayers ||
          (target = MakeLayerLike(graph, from, &index)) == nullptr) {
        outcome.refused.push_back(name);
        continue;
      }
      layersMade->Note(target, index);
      outcome.created.push_back(name);
    }
    if (target->IsFrozen() || !target->IsEditable()) {
      outcome.refused.push_back(name);
      continue;
    }
    for (CBaseObj* original : LayerObjects(from)) {
      CBaseObj* copy = original->Clone();
      if (copy == nullptr) continue;
      if (!canvas->AddNewObjectToLayer(copy, target)) {
        copy->Delete();
        continue;
      }
      CopyObjectLinks(from, original, target, copy);
      originals.AddLast(original);
      copies.AddLast(copy);
    }
  }
  CCopyBuffer::RelinkCopies(originals, copies);
  outcome.objects = copies.GetListLen();
  originals.DelAll(nullptr);
  copies.DelAll(nullptr);
  const bool madeLayers = !layersMade->IsEmpty();
  if (!madeLayers) {
    delete layersMade;
    layersMade = nullptr;
  }
  if (outcome.objects == 0 && !madeLayers) return outcome;
  step.Commit(layersMade);
  if (madeLayers) {
    if (CWnd* main = AfxGetMainWnd()) main->SendMessage(WM_LAYER_STYLE_CHANGED, 0, 0);
  }
  canvas->RedrawAll();
  canvas->UpdateOverview();
  return outcome;
}

std::string MergeNotice(const MergeOutcome& outcome) {
  std::string text;
  if (!outcome.missing.empty()) text += "当前图形没有同名图层，未合并：" + Joined(outcome.missing);
  if (!outcome.refused.empty()) {
    if (!text.empty()) text += "\n";
    text += "同名图层不能加入对象，未合并：" + Joined(outcome.refused);
  }
  return text;
}

void RunMergeCommand(CViewWnd* canvas) {
  if (canvas == nullptr || canvas->GetWndMap() == nullptr) return;
  const std::string folder = TrimmedRoot(std::getenv("KVROOT")) + "\\graph\\";
  CFileDialog dialog(TRUE, "SVM", "*.SVM", OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, "图形文件 (*.SVM)|*.SVM||");
  dialog.m_ofn.lpstrTitle = "合并图形";
  dialog.m_ofn.lpstrInitialDir = folder.c_str();
  if (dialog.DoModal() != IDOK) return;
  const std::string path = dialog.GetPathName().operator LPCTSTR();
  CVGGraph source;
  if (source.OpenPic(path.c_str()) != 1) {
    AfxMessageBox(("图形文件无法读取:" + path).c_str(), MB_ICONEXCLAMATION);
    return;
  }
  CMergeMapDlg choice(&source, AfxGetMainWnd());
  if (choice.DoModal() != IDOK) return;
  const MergeOutcome outcome = MergeLayers(canvas, &source, choice.m_SelLayers, choice.m_bCreateLayers != 0);
  const std::string notice = MergeNotice(outcome);
  if (!notice.empty()) AfxMessageBox(notice.c_str(), MB_ICONINFORMATION);
}

}  // namespace drafton
