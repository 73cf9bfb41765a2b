// Exact images of objects and of the document marks a step changes.
#include "Drafton/ObjectImage.h"
#include "HistoryRoom.h"

#include <algorithm>
#include <cstring>

#include "graph/AtsObj.h"
#include "graph/BaseObj.h"
#include "graph/FeatureLayer.h"
#include "graph/GridObj.h"
#include "graph/GroupLayer.h"
#include "graph/PlugObj.h"
#include "graph/Polygon.h"
#include "graph/PointObj.h"
#include "graph/VGGraph.h"
#include "graph/YaokongObj.h"

namespace {

// Captures objects and document marks before and after a step, and writes either side back for
// undo and redo. CObjectImage copies an object's data block together with what the block leaves
// out, such as links, scripts and kind-specific records. CDocumentMarks does the same for the map
// bound and each layer's extent and highest id. CStepContext ties them together: Begin and
// NoteBefore come before the change, Finish after it, and only then can ApplyBefore and ApplyAfter
// compare the two sides. Objects and layers are held by plain pointer, so an edited object must
// outlive the context's use of it.
std::string ScriptText(const char* text, int length) {
  return text && length > 0 ? std::string(text, static_cast<std::size_t>(length)) : std::string();
}

// Serves the three script kinds through member pointers. The length goes first because the text
// setter is given none; for an empty script only the zero length is set.
void PutScript(CBaseObj* obj, void (CBaseObj::*setLength)(int), void (CBaseObj::*setText)(const char*),
               const std::string& text) {
  (obj->*setLength)(static_cast<int>(text.size()));
  if (!text.empty()) (obj->*setText)(text.data());
}

// Compares bytes, with no tolerance, so the slightest change of an edge counts.
bool SameRect(const FRECT& a, const FRECT& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// The record of a kind whose data block leaves it out, as bytes (empty for other kinds).
// A polygon's gradient: type, direction and colours 1 to 3.
struct PolygonGradient {
  unsigned char type, direction;
  unsigned long colours[3];
};

std::string RecordOutsideBlock(CBaseObj* obj) {
  if (obj->GetObjectShape() == SHAPE_POLYGON) {
    if (auto* polygon = dynamic_cast<CPolygon*>(obj)) {
      // Zeroed first: images are compared byte for byte, padding included.
      PolygonGradient gradient;
      std::memset(&gradient, 0, sizeof gradient);
      gradient.type = polygon->GetShadowType();
      gradient.direction = polygon->GetShadowDirection();
      gradient.colours[0] = polygon->GetShadowColor1();
      gradient.colours[1] = polygon->GetShadowColor2();
      gradient.colours[2] = polygon->GetShadowColor3();
      return std::string(reinterpret_cast<const char*>(&gradient), sizeof gradient);
    }
  }
  if (auto* plug = dynamic_cast<CPlugObj*>(obj)) {
    // The plug-in's name, a zero, then its configuration block.
    std::string record(static_cast<LPCSTR>(plug->GetPlugObjName()));
    record.push_back('\0');
    // The block is appended by length, so it may hold zeros of its own.
    if (const char* data = plug->GetExData()) record.append(data, plug->GetExDataLen());
    return record;
  }
  if (auto* grid = dynamic_cast<CGridObj*>(obj)) {
    const int counts[2] = {grid->GetRowNum(), grid->GetColNum()};
    return std::string(reinterpret_cast<const char*>(counts), sizeof counts);
  }
  if (auto* overview = dynamic_cast<CAtsObj*>(obj)) {
    const STRUCT_ATSINFO info = overview->GetAtsInfo();
    return std::string(reinterpret_cast<const char*>(&info), sizeof info);
  }
  return std::string();
}

void PutRecordOutsideBlock(CBaseObj* obj, const std::string& record) {
  auto* polygon = obj->GetObjectShape() == SHAPE_POLYGON ? dynamic_cast<CPolygon*>(obj) : nullptr;
  // Each branch checks the record's form before reading it, so an empty record or one of another
  // size changes nothing.
  if (polygon && record.size() == sizeof(PolygonGradient)) {
    PolygonGradient gradient;
    std::memcpy(&gradient, record.data(), sizeof gradient);
    polygon->SetShadowType(gradient.type);
    polygon->SetShadowDirection(gradient.direction);
    polygon->SetShadowColor1(gradient.colours[0]);
    polygon->SetShadowColor2(gradient.colours[1]);
    polygon->SetShadowColor3(gradient.colours[2]);
  } else if (auto* plug = dynamic_cast<CPlugObj*>(obj); plug && record.find('\0') != std::string::npos) {
    // The first zero ends the name and everything after it is configuration: with the name "abc",
    // end is 3 and the data starts at byte 4.
    const std::size_t end = record.find('\0');
    const std::string name = record.substr(0, end);
    const std::string data = record.substr(end + 1);
    plug->SetExData(data.data(), static_cast<unsigned>(data.size()));
    // The library is loaded again only when the name differs; otherwise the new configuration is
    // enough.
    if (name != static_cast<LPCSTR>(plug->GetPlugObjName())) {
      plug->SetPlugObjName(name.c_str());
      // The library of the name given back is loaded in place of the other one.
      plug->CreatePlug(nullptr);
    }
  } else if (auto* grid = dynamic_cast<CGridObj*>(obj); grid && record.size() == 2 * sizeof(int)) {
    int counts[2];
    std::memcpy(counts, record.data(), sizeof counts);
    grid->SetRowNum(counts[0]);
    grid->SetColNum(counts[1]);
  } else if (auto* overview = dynamic_cast<CAtsObj*>(obj); overview && record.size() == sizeof(STRUCT_ATSINFO)) {
    STRUCT_ATSINFO info;
    std::memcpy(&info, record.data(), sizeof info);
    overview->SetAtsInfo(&info);
  }
}

// Every layer of the document, group layers before their children.
void CollectLayers(CEasyList* list, std::vector<CVGLayer*>& out) {
  if (!list) return;
  for (int i = 0; i < list->GetListLen(); ++i) {
    auto* layer = static_cast<CVGLayer*>(list->GetNth(i));
    if (!layer) continue;
    out.push_back(layer);
    if (layer->GetLayerType() == LAYER_TYPE_GROUP) CollectLayers(static_cast<CGroupLayer*>(layer)->GetAllLayers(), out);
  }
}

}  // namespace

bool CObjectImage::Take(CBaseObj* obj) {
  // Stays false until the last line, so an image whose capture fails midway is refused by ApplyTo
  // and NoteBefore.
  m_bTaken = false;
  if (!obj) return false;
  const int length = obj->GetObjLength();
  // An object without a data block is remembered by its rectangle and rotation angle instead.
  m_bBlockless = length <= 0;
  m_Block.clear();
  if (m_bBlockless) {
    const CFRect r = obj->GetObjectRect();
    m_Rect = FRECT{r.left, r.top, r.right, r.bottom};
    m_nAngle = static_cast<short>(obj->GetRotateAngle());
  } else {
    // Filled with zeros, so bytes that GetObjectData leaves unwritten compare equal between two
    // images.
    m_Block.assign(static_cast<std::size_t>(length), 0);
    // GetObjectData gets the address of a pointer and may move it, so it is handed a local one.
    char* at = m_Block.data();
    if (!obj->GetObjectData(&at)) return false;
  }
  LINKINFO_ARRAY* links = obj->Link();
  m_bHasLinks = links != nullptr;
  m_Links.clear();
  if (links) {
    for (int i = 0; i < links->GetSize(); ++i) m_Links.push_back(links->GetAt(i));
  }
  m_Script = ScriptText(obj->m_pScriptData, obj->GetScriptLen());
  m_ScriptRun = ScriptText(obj->m_pScriptDataRun, obj->GetScriptLenRun());
  m_ScriptPoint = ScriptText(obj->m_pScriptDataPoint, obj->GetScriptLenPoint());
  auto* point = dynamic_cast<CPointObj*>(obj);
  m_bHasParam = point != nullptr;
  m_Param = point ? ScriptText(point->GetParamData(), point->GetParamLen()) : std::string();
  auto* remote = dynamic_cast<CYaokongObj*>(obj);
  m_bHasRemote = remote != nullptr;
  if (remote) {
    m_Remote.code = remote->GetYKCode();
    m_Remote.status = remote->GetYKStatus();
    m_Remote.attached = remote->GetAttchYx();
    m_Remote.picture1 = remote->GetBmpFile(1);
    m_Remote.picture2 = remote->GetBmpFile(2);
    m_Remote.value = remote->GetYKStatusValue();
  }
  m_Record = RecordOutsideBlock(obj);
  m_bTaken = true;
  return true;
}

// Replaces only the link records with those the live object has now; a null object leaves the
// image without links, and the rest of the image is kept.
void CObjectImage::TakeLinksFrom(CBaseObj* live) {
  LINKINFO_ARRAY* links = live ? live->Link() : nullptr;
  m_bHasLinks = links != nullptr;
  m_Links.clear();
  if (links) {
    for (int i = 0; i < links->GetSize(); ++i) m_Links.push_back(links->GetAt(i));
  }
}

bool CObjectImage::ApplyTo(CBaseObj* obj) const {
  // An image never completed must not be written: its block or records may be only partly filled.
  if (!obj || !m_bTaken) return false;
  if (m_bBlockless) {
    obj->SetObjectRect(CFRect(m_Rect.left, m_Rect.top, m_Rect.right, m_Rect.bottom));
    obj->SetRotateAngle(m_nAngle);
  } else {
    // SetObjectData takes a writable buffer, so it works on a copy and the image can be applied
    // again. If it refuses the block, nothing after it is written.
    std::vector<char> block(m_Block);
    int used = 0;
    if (!obj->SetObjectData(block.data(), used)) return false;
  }
  if (LINKINFO_ARRAY* links = obj->Link()) {
    // Emptied even when the image has no links, so links made since the capture do not survive.
    links->RemoveAll();
    if (m_bHasLinks) {
      for (STRUCT_LINKINFO entry : m_Links) links->Add(entry);
    }
  }
  PutScript(obj, &CBaseObj::SetScriptLen, &CBaseObj::SetScriptData, m_Script);
  PutScript(obj, &CBaseObj::SetScriptLenRun, &CBaseObj::SetScriptDataRun, m_ScriptRun);
  PutScript(obj, &CBaseObj::SetScriptLenPoint, &CBaseObj::SetScriptDataPoint, m_ScriptPoint);
  if (auto* point = dynamic_cast<CPointObj*>(obj); point && m_bHasParam) {
    point->SetParamLen(static_cast<short>(m_Param.size()));
    if (!m_Param.empty()) point->SetParamData(m_Param.data());
  }
  if (auto* remote = dynamic_cast<CYaokongObj*>(obj); remote && m_bHasRemote) {
    // Setting a picture also shows it: the picture shown now is shown again afterwards.
    const int shown = remote->GetDisplayType();
    remote->SetYKCode(m_Remote.code.c_str());
    remote->SetYKStatus(m_Remote.status.c_str());
    remote->SetAttchYx(m_Remote.attached.c_str());
    remote->SetYKStatusValue(m_Remote.value);
    remote->SetBmpFile(1, m_Remote.picture1.c_str());
    remote->SetBmpFile(2, m_Remote.picture2.c_str());
    remote->SetDisplayType(shown - 1);
  }
  PutRecordOutsideBlock(obj, m_Record);
  return true;
}

bool CObjectImage::operator==(const CObjectImage& other) const {
  if (m_bTaken != other.m_bTaken || m_Block != other.m_Block || m_bHasLinks != other.m_bHasLinks) return false;
  if (m_bBlockless != other.m_bBlockless || m_nAngle != other.m_nAngle || !SameRect(m_Rect, other.m_Rect)) return false;
  // Checked before the loop, which indexes both lists with one counter.
  if (m_Links.size() != other.m_Links.size()) return false;
  for (std::size_t i = 0; i < m_Links.size(); ++i) {
    if (std::memcmp(&m_Links[i], &other.m_Links[i], sizeof(STRUCT_LINKINFO)) != 0) return false;
  }
  return m_Script == other.m_Script && m_ScriptRun == other.m_ScriptRun && m_ScriptPoint == other.m_ScriptPoint &&
         m_bHasParam == other.m_bHasParam && m_Param == other.m_Param && m_bHasRemote == other.m_bHasRemote &&
         m_Remote == other.m_Remote && m_Record == other.m_Record;
}

void CDocumentMarks::Take(CVGGraph* graph) {
  m_Layers.clear();
  // With no graph the marks stay untaken, and ApplyChanged then does nothing.
  m_bTaken = graph != nullptr;
  if (!graph) return;
  m_Bound = graph->GetMapPara()->rcBound;
  std::vector<CVGLayer*> layers;
  CollectLayers(graph->GetAllLayers(), layers);
  for (CVGLayer* layer : layers) {
    LayerMark mark;
    mark.layer = layer;
    mark.extent = layer->GetLayerInfo().rcExtent;
    mark.feature = layer->GetLayerType() == LAYER_TYPE_FEATURE;
    // Only feature layers carry a highest id, and the flag keeps ApplyChanged from casting other
    // layers.
    if (mark.feature) mark.maxId = static_cast<CFeatureLayer*>(layer)->GetMaxID();
    m_Layers.push_back(mark);
  }
}

// Compares addresses without reading the layer, so a layer that has since been deleted can still
// be looked up.
const CDocumentMarks::LayerMark* CDocumentMarks::Find(CVGLayer* layer) const {
  for (const LayerMark& mark : m_Layers) {
    if (mark.layer == layer) return &mark;
  }
  return nullptr;
}

void CDocumentMarks::KeepChanged(const CDocumentMarks& other) {
  std::vector<LayerMark> kept;
  for (const LayerMark& mark : m_Layers) {
    const LayerMark* there = other.Find(mark.layer);
    // A mark stays if the other side lacks the layer or differs in extent or id: a layer whose
    // highest id went from 40 to 42 is kept, an untouched one is dropped.
    if (!there || !SameRect(there->extent, mark.extent) || there->maxId != mark.maxId) kept.push_back(mark);
  }
  m_Layers.swap(kept);
}

void CDocumentMarks::ApplyChanged(CVGGraph* graph, const CDocumentMarks& other) const {
  if (!graph || !m_bTaken || !other.m_bTaken) return;
  // The bound is written only if the step changed it, so an undo leaves an unrelated bound alone.
  if (!SameRect(m_Bound, other.m_Bound)) graph->GetMapPara()->rcBound = m_Bound;
  std::vector<CVGLayer*> present;
  CollectLayers(graph->GetAllLayers(), present);
  for (const LayerMark& mark : m_Layers) {
    const LayerMark* there = other.Find(mark.layer);
    if (there && SameRect(there->extent, mark.extent) && there->maxId == mark.maxId) continue;
    // The layer may have left the document since the marks were taken; its pointer is not followed
    // unless it is found among the present layers.
    if (std::find(present.begin(), present.end(), mark.layer) == present.end()) continue;
    mark.layer->GetLayerInfo().rcExtent = mark.extent;
    if (mark.feature) static_cast<CFeatureLayer*>(mark.layer)->SetMaxID(mark.maxId);
  }
}

void CStepContext::Begin(CVGGraph* graph) {
  // Only the first call takes the marks; later calls within the step keep the state from before
  // its first change.
  if (!m_Before.IsTaken()) m_Before.Take(graph);
}

bool CStepContext::HasNoted(CBaseObj* obj) const {
  return std::any_of(m_Edited.begin(), m_Edited.end(), [obj](const Edited& e) { return e.obj == obj; });
}

void CStepContext::NoteBefore(CBaseObj* obj) {
  // Asked here as well as in the overload, so an object already noted is not imaged again for
  // nothing.
  if (!obj || HasNoted(obj)) return;
  NoteBefore(obj, CObjectImage(obj));
}

void CStepContext::NoteBefore(CBaseObj* obj, CObjectImage image) {
  // The first image wins: a later one would already contain part of the step's own changes.
  if (!obj || HasNoted(obj) || !image.IsTaken()) return;
  Edited edited;
  edited.obj = obj;
  edited.before = std::move(image);
  m_Edited.push_back(std::move(edited));
}

void CStepContext::Finish(CVGGraph* graph, const std::vector<CBaseObj*>& dropped) {
  std::vector<Edited> kept;
  for (Edited& e : m_Edited) {
    // Dropped objects are passed over before their after image is taken, so undo and redo never
    // write to them.
    if (std::find(dropped.begin(), dropped.end(), e.obj) != dropped.end()) continue;
    e.after.Take(e.obj);
    // An object noted but left as it was is discarded here, so Objects lists real edits only.
    if (e.after.IsTaken() && e.after != e.before) kept.push_back(std::move(e));
  }
  m_Edited.swap(kept);
  m_After.Take(graph);
  if (m_Before.IsTaken()) {
    // KeepChanged shortens m_Before, so m_After must be compared with a full copy. Otherwise an
    // unchanged layer, just removed from m_Before, would be missing there and be kept as changed.
    CDocumentMarks before = m_Before;
    m_Before.KeepChanged(m_After);
    m_After.KeepChanged(before);
  }
}

bool CStepContext::IsEmpty() const {
  // With no edited object the context still counts as filled once both sets of marks are taken,
  // whether or not they differ.
  return m_Edited.empty() && (!m_Before.IsTaken() || !m_After.IsTaken());
}

void CStepContext::ApplyBefore(CVGGraph* graph) const {
  // Runs from the last noted object to the first, the reverse of ApplyAfter. The marks follow the
  // objects, so the recorded extents and ids have the last word.
  for (auto it = m_Edited.rbegin(); it != m_Edited.rend(); ++it) it->before.ApplyTo(it->obj);
  m_Before.ApplyChanged(graph, m_After);
}

void CStepContext::ApplyAfter(CVGGraph* graph) const {
  for (const Edited& e : m_Edited) e.after.ApplyTo(e.obj);
  // The same comparison with the sides exchanged: what differs from before is set to its value
  // after the step.
  m_After.ApplyChanged(graph, m_Before);
}

std::vector<CBaseObj*> CStepContext::Objects() const {
  std::vector<CBaseObj*> out;
  for (const Edited& e : m_Edited) out.push_back(e.obj);
  return out;
}
