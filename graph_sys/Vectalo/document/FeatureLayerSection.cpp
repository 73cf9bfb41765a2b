// A feature layer's section of the display file. Nothing in the section gives its length, so every
// count is checked against what the file still holds before the loop that trusts it, and an object
// whose shape code the factory does not know fails the read: its bytes cannot be skipped.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "common/LittleEndian.h"
#include "compat/diag.h"
#include "graph/BaseObj.h"
#include "graph/FeatureLayer.h"
#include "graph/Grid.h"
#include "graph/HotLink.h"
#include "graph/ObjFactory.h"
#include "graph/RecordReader.h"
#include "graph/ScriptLink.h"
#include "graph/VGGraph.h"
#include "graph/VGQuadTree.h"

namespace {

bool WriteWord(FILE* file, std::uint32_t value, const char* what) {
  unsigned char word[4];
  vectalo::PutLE32(word, value);
  if (std::fwrite(word, 1, 4, file) != 4) return vectalo::SetRecordFault(vectalo::RecordFault::kWriteFailed, what);
  return true;
}

void* IdEntry(unsigned id) { return reinterpret_cast<void*>(static_cast<std::uintptr_t>(id)); }

// Smallest stored hot link: the 55-byte layout of files without a "CHotLink" table.
constexpr int kMinHotLinkBytes = 55;
// Smallest stored script link: its record and two entry counts.
constexpr int kMinScriptLinkBytes = 4;

}  // namespace

int CFeatureLayer::RWPicFile(FILE* file, unsigned char write) {
  if (!file) return vectalo::SetRecordFault(vectalo::RecordFault::kNoStream, "feature layer"), 0;
  return write ? WriteSection(file) : ReadSection(file);
}

int CFeatureLayer::WriteSection(FILE* file) {
  if (!CVGLayer::RWPicFile(file, 1)) return 0;
  // A layer whose objects live in a file-backed index is written whole, as a layer of its own
  // objects: every node or cell is read, and the section names no index.
  std::vector<CBaseObj*> objects;
  CollectIndexedObjects(objects);
  for (int i = 0; i < m_ObjectList.GetListLen(); ++i) objects.push_back(ObjectAt(i));
  m_FeatureLayerRecord.counts.nFeatureType = GetFeatureType();
  m_FeatureLayerRecord.counts.nMaxID = GetMaxID();
  m_FeatureLayerRecord.counts.nIndexType = 0;
  m_FeatureLayerRecord.counts.nObjectCount = static_cast<int>(objects.size());
  m_FeatureLayerRecord.counts.nHotLinkCount = static_cast<short>(m_HotLinkList.GetListLen());
  m_FeatureLayerRecord.counts.nScriptCount = static_cast<short>(m_ScriptList.GetListLen());
  StoreDisplayInfo();
  if (!RWFeatureLayerInfo(file, 1)) return 0;
  for (CBaseObj* obj : objects) {
    if (!obj) return vectalo::SetRecordFault(vectalo::RecordFault::kWriteFailed, "feature layer object"), 0;
    if (!WriteWord(file, static_cast<std::uint32_t>(obj->GetObjectShape()), "object shape code")) return 0;
    if (!obj->RWPicFile(file, 1)) return 0;
  }
  for (int i = 0; i < m_HotLinkList.GetListLen(); ++i) {
    auto* link = static_cast<CHotLink*>(m_HotLinkList.GetNth(i));
    if (!link || !link->RWPicFile(file, 1)) return 0;
  }
  for (int i = 0; i < m_ScriptList.GetListLen(); ++i) {
    auto* link = static_cast<CScriptLink*>(m_ScriptList.GetNth(i));
    if (!link || !link->RWPicFile(file, 1)) return 0;
  }
  return 1;
}

int CFeatureLayer::ReadSection(FILE* file) {
  FreeQuadTree();
  DeleteObjects();
  DeleteLinks();
  if (!CVGLayer::RWPicFile(file, 0)) return 0;
  const bool oldLayout = m_pGraph && std::strcmp(m_pGraph->GetMapVersion(), kOldLayoutMapVersion) == 0;
  if (!oldLayout) {
    // A file without the display columns leaves the layer's labels and styles as they are.
    StoreDisplayInfo();
    if (!RWFeatureLayerInfo(file, 0)) return 0;
    TakeDisplayInfo();
    return ReadObjectsAndLinks(file, false);
  }
  vectalo::RecordReader reader(file);
  unsigned char head[14];
  if (!reader.Read(head, sizeof head, "feature layer head (old layout)")) return 0;
  const short featureType = static_cast<short>(vectalo::GetLE16(head));
  const std::uint32_t maxId = vectalo::GetLE32(head + 2);
  const std::int32_t objectCount = static_cast<std::int32_t>(vectalo::GetLE32(head + 6));
  const std::int32_t indexType = static_cast<std::int32_t>(vectalo::GetLE32(head + 10));
  m_nIndexType = indexType;
  if (indexType == 1 || indexType == 2) {
    // The objects live in index files of their own; the layer still routes and numbers them.
    m_FeatureLayerRecord.counts.nFeatureType = featureType;
    m_FeatureLayerRecord.counts.nMaxID = maxId;
    m_FeatureLayerRecord.counts.nObjectCount = objectCount;
    m_FeatureLayerRecord.counts.nIndexType = indexType;
    SetFeatureInfo(featureType);
    SetMaxID(maxId);
    return ReadIndexedSection(indexType);
  }
  m_FeatureLayerRecord.counts.nFeatureType = featureType;
  m_FeatureLayerRecord.counts.nMaxID = maxId;
  m_FeatureLayerRecord.counts.nObjectCount = objectCount;
  m_FeatureLayerRecord.counts.nIndexType = indexType;
  return ReadObjectsAndLinks(file, true);
}

int CFeatureLayer::ReadObjectsAndLinks(FILE* file, bool oldLayout) {
  vectalo::RecordReader reader(file);
  SetFeatureInfo(m_FeatureLayerRecord.counts.nFeatureType);
  SetMaxID(m_FeatureLayerRecord.counts.nMaxID);
  DeleteObjects();
  const std::int32_t objectCount = m_FeatureLayerRecord.counts.nObjectCount;
  if (!reader.CheckCount(objectCount, 0, INT32_MAX, 4, "object count")) return 0;
  CFRect extent(0, 0, 0, 0);
  for (std::int32_t i = 0; i < objectCount; ++i) {
    std::int32_t shape = 0;
    if (!reader.ReadInt32(shape, "object shape code")) return 0;
    CBaseObj* obj = NewPlenwickShape(shape);
    if (!obj) {
      const std::string what = "unknown object shape code " + std::to_string(shape);
      return vectalo::SetRecordFault(vectalo::RecordFault::kSizeOutOfRange, what.c_str()), 0;
    }
    if (!obj->RWPicFile(file, 0)) {
      obj->Delete();
      return 0;
    }
    // An object that follows its layer stores no style of its own: it shows the layer's, as when
    // it was added.
    FollowLayerStyle(obj);
    m_ObjectList.AddLast(obj);
    m_IdList.AddLast(IdEntry(obj->GetObjectID()));
    const CFRect position = obj->GetPosition(1);
    if (extent.IsRectNull()) {
      extent = position;
    } else {
      extent.left = std::min(extent.left, position.left);
      extent.top = std::min(extent.top, position.top);
      extent.right = std::max(extent.right, position.right);
      extent.bottom = std::max(extent.bottom, position.bottom);
    }
  }
  m_LayerInfo.rcExtent = extent;

  std::int32_t hotLinkCount = m_FeatureLayerRecord.counts.nHotLinkCount;
  if (oldLayout) {
    if (!reader.ReadInt32(hotLinkCount, "hot link count")) return 0;
    m_FeatureLayerRecord.counts.nHotLinkCount = static_cast<short>(hotLinkCount);
    hotLinkCount = m_FeatureLayerRecord.counts.nHotLinkCount;
  }
  DeleteLinks();
  if (!reader.CheckCount(hotLinkCount, 0, INT16_MAX, kMinHotLinkBytes, "hot link count")) return 0;
  for (std::int32_t i = 0; i < hotLinkCount; ++i) {
    auto* link = new CHotLink;
    m_HotLinkList.AddLast(link);
    if (!link->RWPicFile(file, 0)) return 0;
    link->SetAttachObj(FindObject(link->GetObjectID()));
  }
  const std::int32_t scriptCount = oldLayout ? 0 : m_FeatureLayerRecord.counts.nScriptCount;
  if (!reader.CheckCount(scriptCount, 0, INT16_MAX, kMinScriptLinkBytes, "script link count")) return 0;
  for (std::int32_t i = 0; i < scriptCount; ++i) {
    auto* link = new CScriptLink;
    m_ScriptList.AddLast(link);
    if (!link->RWPicFile(file, 0)) return 0;
    link->SetAttachObj(FindObject(link->GetObjectID()));
  }
  return 1;
}

int CFeatureLayer::ReadIndexedSection(int indexType) {
  FreeFileIndexes();
  m_nIndexType = indexType;
  std::string fault;
  if (indexType == 2) {
    CFRect extent(m_LayerInfo.rcExtent);
    InitTree(extent);
    if (m_pVGQuadTree) {
      if (m_pVGQuadTree->Load()) m_LayerInfo.rcExtent = m_pVGQuadTree->GetExtent();
      fault = m_pVGQuadTree->LoadFault();
    }
  } else {
    m_pGrid = new Grid;
    m_pGrid->SetLayer(this);
    m_pGrid->SetFolder(IndexFolder());
    m_pGrid->Load();
    fault = m_pGrid->LoadFault();
    if (!m_pGrid->_mapRect.IsRectNull()) m_LayerInfo.rcExtent = m_pGrid->_mapRect;
  }
  if (!fault.empty()) {
    // The display still opens; this layer shows nothing of its index.
    m_strIndexFault = fault;
    const std::string what = std::string("layer \"") + GetLayerName() + "\": " + fault;
    vectalo::SetRecordFault(vectalo::RecordFault::kNoStream, what.c_str());
    TRACE("CFeatureLayer::RWPicFile: %s\n", what.c_str());
  }
  return 1;
}
