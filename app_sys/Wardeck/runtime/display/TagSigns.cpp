// Tag signs: a small sign beside every tagged device of the display, added and removed with the
// tags, and re-read from the main frame's copy of the tag table after a device's tag changed.
#include <cstring>
#include <vector>

#include "host/DisplayHost.h"
#include "display/GWnd.h"
#include "display/LiveBinders.h"
#include "graph/BaseLine.h"
#include "graph/FeatureLayer.h"
#include "graph/ObjectTypes.h"
#include "graph/PointDevice.h"
#include "graph/StatusObj.h"
#include "graph/VGRegion.h"
#include "graph/YaoCeObj.h"

namespace {

// The comparison stops at the width of the devCode field, so a code that fills the field is not
// read past its end.
bool SameCode(const char* a, const char* b) { return std::strncmp(a, b, sizeof(STRUCT_TAGINFO::devCode)) == 0; }

// Lines carry their device's tag; the live shapes say through their entries whose tags they carry.
bool ObjectHasCode(CBaseObj* obj, const char* code) {
  switch (obj->GetObjectShape()) {
    case SHAPE_BUSLINE:
    case SHAPE_POWERLINE:
    case SHAPE_DEVLINE: {
      STRUCT_DEVBASEINFO info{};
      if (!obj->GetDeviceInfo(info)) return false;
      // A line without a device code matches nothing.
      return info.szDevCode[0] && SameCode(info.szDevCode, code);
    }
    default: {
      const LiveBinder* entry = LiveBinderOf(obj->GetObjectShape());
      return entry && entry->anchorsTag && entry->anchorsTag(obj, code);
    }
  }
}

}  // namespace

// Returns the first match in layer order, then in list order, and passes over closed layers. When
// nothing matches, layerOut is set to null. The object still belongs to its layer.
CBaseObj* CGWnd::FindObjectByCode(const char* code, CFeatureLayer** layerOut) {
  if (layerOut) *layerOut = nullptr;
  if (!code || !*code) return nullptr;
  CEasyList* layers = m_Graph.GetAllFeatureLayers();
  for (int l = 0; layers && l < layers->GetListLen(); ++l) {
    auto* layer = static_cast<CFeatureLayer*>(layers->GetNth(l));
    if (!layer || layer->IsClosed()) continue;
    const CEasyList* objects = layer->GetObjects();
    for (int o = 0; objects && o < objects->GetListLen(); ++o) {
      auto* obj = static_cast<CBaseObj*>(objects->GetNth(o));
      if (obj && ObjectHasCode(obj, code)) {
        if (layerOut) *layerOut = layer;
        return obj;
      }
    }
  }
  return nullptr;
}

// The sign returned is in no layer yet; the caller must insert or delete it.
CSignObj* CGWnd::CreateTagSign(STRUCT_TAGSIGN& record, CBaseObj* device) {
  const CFRect rect = device->GetObjectRect();
  auto* sign = new CSignObj(rect);
  sign->SetSignType(static_cast<int>(record.tag.tagType));
  sign->SetDrawingAttr(252, static_cast<int>(record.tag.tagType), 0);
  const double left = rect.left;
  const double right = rect.right;
  const double top = rect.top;
  const double bottom = rect.bottom;
  double x = (left + right) / 2;
  double y = (top + bottom) / 2;
  STRUCT_DEVBASEINFO info{};
  if (device->GetDeviceInfo(info) && info.nDevType == 1) {
    auto* line = dynamic_cast<CBaseLine*>(device);
    // The centre of a bent line's bounding box can lie well off the line, so the second point
    // serves as the anchor instead.
    if (line && line->GetPointCount() > 2) {
      const CFPoint second = line->GetPointPos(1);
      x = second.x;
      y = second.y;
    }
  }
  // Values 1 to 4 move the anchor 10 units beyond one edge and 5 to 8 beyond a corner; other
  // values leave it where it is. With 1 to 4 the other coordinate stays that of the centre or of
  // the line's second point.
  switch (record.tag.orientation) {
    case 1: y = bottom + 10; break;
    case 2: y = top - 10; break;
    case 3: x = left - 10; break;
    case 4: x = right + 10; break;
    case 5: x = left - 10; y = bottom + 10; break;
    case 6: x = right + 10; y = bottom + 10; break;
    case 7: x = left - 10; y = top - 10; break;
    case 8: x = right + 10; y = top - 10; break;
    default: break;
  }
  CFRect place = rect;
  // The sign is 30 wide and 20 high and reaches further left of the anchor than right. For a
  // device from 100 to 140 across and 50 to 70 down, orientation 4 puts the anchor at (150, 60)
  // and the sign at 130 to 160 by 50 to 70.
  place.left = x - 20;
  place.right = x + 10;
  place.top = y - 10;
  place.bottom = y + 10;
  sign->SetObjectRect(place);
  return sign;
}

// Code and type together identify a sign; a second call with the same pair does nothing, whatever
// its orientation.
void CGWnd::AddTagSign(const char* code, int type, int orientation) {
  if (!code) return;
  for (INT_PTR i = 0; i < m_TagSigns.GetSize(); ++i) {
    if (SameCode(m_TagSigns[i].tag.devCode, code) && m_TagSigns[i].tag.tagType == static_cast<uint32_t>(type)) return;
  }
  STRUCT_TAGSIGN record{};
  record.tag.tagType = static_cast<uint32_t>(type);
  std::strncpy(record.tag.devCode, code, sizeof record.tag.devCode - 1);
  record.tag.orientation = static_cast<uint32_t>(orientation);
  CFeatureLayer* layer = nullptr;
  // If no open layer holds the device, the record is still stored, with null sign and layer, so
  // the tag stays known and can be removed later.
  if (CBaseObj* device = FindObjectByCode(record.tag.devCode, &layer)) {
    CSignObj* sign = CreateTagSign(record, device);
    // Drawing by region goes through the layer's indexes: the layer's own call keeps them right.
    if (!layer->InsertObject(sign)) {
      delete sign;  // a layer of a file-backed index shows no object of its list
      m_TagSigns.Add(record);
      return;
    }
    record.sign = sign;
    record.layer = layer;
    record.listPosition = layer->GetObjects()->GetListLen() - 1;
    CVGRegion region;
    region.Add(sign);
    m_Graph.RefreshRegion(region, nullptr);
  }
  m_TagSigns.Add(record);
}

// Removes one record and stops, which is enough because AddTagSign stores no pair twice.
void CGWnd::RemoveTagSign(const char* code, int type) {
  if (!code) return;
  for (INT_PTR i = 0; i < m_TagSigns.GetSize(); ++i) {
    STRUCT_TAGSIGN& record = m_TagSigns[i];
    if (!SameCode(record.tag.devCode, code) || record.tag.tagType != static_cast<uint32_t>(type)) continue;
    if (record.sign && record.layer) {
      CSignObj* sign = record.sign;
      // The sign leaves the layer before the refresh, so that the redraw no longer finds it there.
      // It is deleted last because the region is built from it.
      record.layer->RemoveObject(sign);
      CVGRegion region;
      region.Add(sign);
      m_Graph.RefreshRegion(region, nullptr);
      delete sign;
    }
    // record refers into the array, so it must not be used after this call.
    m_TagSigns.RemoveAt(i);
    return;
  }
}

// Works by difference: the first pass adds what is new, while AddTagSign ignores what is already
// there, and the second drops what is no longer listed. Unchanged signs are not rebuilt, and an
// empty list removes them all.
void CGWnd::ReloadTagSigns() {
  std::vector<STRUCT_TAGINFO> tags;
  DisplayHost().TagList(tags);
  for (const STRUCT_TAGINFO& tag : tags) {
    // The extra zeroed byte ends the text even when the code fills its field.
    char code[sizeof tag.devCode + 1] = {};
    std::memcpy(code, tag.devCode, sizeof tag.devCode);
    AddTagSign(code, static_cast<int>(tag.tagType), static_cast<int>(tag.orientation));
  }
  // Runs from the end because RemoveTagSign shortens the array; only positions already visited
  // move.
  for (INT_PTR i = m_TagSigns.GetSize() - 1; i >= 0; --i) {
    bool listed = false;
    for (const STRUCT_TAGINFO& tag : tags) {
      listed = listed || (SameCode(tag.devCode, m_TagSigns[i].tag.devCode) && tag.tagType == m_TagSigns[i].tag.tagType);
    }
    if (listed) continue;
    // A copy is passed because RemoveTagSign removes the very record the code comes from.
    char code[sizeof m_TagSigns[i].tag.devCode + 1] = {};
    std::memcpy(code, m_TagSigns[i].tag.devCode, sizeof m_TagSigns[i].tag.devCode);
    RemoveTagSign(code, static_cast<int>(m_TagSigns[i].tag.tagType));
  }
}
