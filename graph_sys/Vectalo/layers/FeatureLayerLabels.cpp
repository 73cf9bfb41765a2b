// A feature layer's label settings and the label texts it gives its objects.
#include <cstdio>

#include "compat/gbk.h"
#include "graph/BaseObj.h"
#include "graph/PowerBase.h"
#include "graph/FeatureLayer.h"
#include "graph/LiveDataText.h"

namespace {

// Holds the settings for a layer's labels and fills the label text of its objects from a chosen
// field. SetLabelField only records the field name; the texts change when SetLabelContent is
// called afterwards, which also hands each object it labels the layer's label flag. Changes to
// flags or texts drop m_pDrawIndex, because its record of labelled objects would be out of date.
constexpr FT_TYPE kRoadFeature = 102;

}  // namespace

void CFeatureLayer::InitLabelInfo() {
  m_LabelInfo.crLabelColor = 0;
  m_LabelInfo.lfLabelFont = DefaultLabelFont();
  // Must stay above zero: DrawDynaLabel divides by it and draws nothing otherwise.
  m_LabelInfo.dRefScale = 1.0;
  m_LabelInfo.bFlag1 = 1;
  m_LabelInfo.dValue1 = 0.1;
  m_LabelInfo.dValue2 = 5.0;
  m_LabelInfo.bFlag2 = 0;
}

// Passes the flag to the objects already in the layer, not just to the layer itself.
void CFeatureLayer::SetLabelFlag(int flag) {
  m_bLabelFlag = flag;
  m_pDrawIndex.reset();  // it knows which objects carry labels
  for (int i = 0; i < m_ObjectList.GetListLen(); ++i) {
    if (CBaseObj* obj = ObjectAt(i)) obj->SetDrawLabelFlag(flag);
  }
}

// A null field leaves the current one in place.
void CFeatureLayer::SetLabelField(const char* field) {
  if (field) gbk::CopyToField(m_LabelInfo.szLabelField, LABEL_FIELD_SIZE, field);
}

// The field name is resolved to a key once, before the loop, so the objects are not each compared
// against the names.
void CFeatureLayer::SetLabelContent() {
  enum class Key { kNone, kId, kFeatureId, kAngle, kRectPos, kRoadName, kDevType, kLineName };
  const char* field = m_LabelInfo.szLabelField;
  // Case is ignored, so "[ID]" selects the same key as "[id]".
  auto is = [field](const char* key) { return gbk::CompareNoCase(field, key) == 0; };
  Key key = Key::kNone;
  if (is("[id]")) {
    key = Key::kId;
  } else if (is("[featureid]")) {
    key = Key::kFeatureId;
  } else if (is("[nrotateangle]")) {
    key = Key::kAngle;
  } else if (is("[rectpos]")) {
    key = Key::kRectPos;
  } else if (is("道路名称")) {
    key = GetFeatureType() == kRoadFeature ? Key::kRoadName : Key::kNone;
  } else if (is("[ndevtype]")) {
    key = IsPower() ? Key::kDevType : Key::kNone;
  } else if (is("线路名称")) {
    key = IsPower() ? Key::kLineName : Key::kNone;
  }
  // An unknown field, or one that does not suit the layer's type, leaves the existing texts and
  // the index alone.
  if (key == Key::kNone) return;

  m_pDrawIndex.reset();  // it knows which objects carry labels
  for (int i = 0; i < m_ObjectList.GetListLen(); ++i) {
    CBaseObj* obj = ObjectAt(i);
    if (!obj) continue;
    CString text;
    char buffer[160];
    switch (key) {
      case Key::kId:
        std::snprintf(buffer, sizeof buffer, "%d", static_cast<int>(obj->GetObjectID()));
        text = buffer;
        break;
      case Key::kFeatureId:
        std::snprintf(buffer, sizeof buffer, "%d", obj->GetFeatureType());
        text = buffer;
        break;
      case Key::kAngle:
        // An angle of 45 reads "45.000000".
        std::snprintf(buffer, sizeof buffer, "%f", static_cast<double>(obj->GetRotateAngle()));
        text = buffer;
        break;
      case Key::kRectPos: {
        const CFRect r = obj->GetPosition(1);
        // snprintf cuts the text to the buffer if very large coordinates make it too long.
        std::snprintf(buffer, sizeof buffer, "[%f, %f, %f, %f]", r.left, r.top, r.right, r.bottom);
        text = buffer;
        break;
      }
      case Key::kDevType: {
        // The device type of the object's device record; objects without one keep their label.
        STRUCT_DEVBASEINFO info{};
        // This continue goes to the next object, skipping both the text and the label flag below.
        if (!obj->GetDeviceInfo(info)) continue;
        std::snprintf(buffer, sizeof buffer, "%d", info.nDevType);
        text = buffer;
        break;
      }
      case Key::kRoadName:
        // The shape is tested first, so the live text is read only for road sections.
        if (obj->GetObjectShape() != SHAPE_ROADSECT || !vectalo::ReadLiveText(vectalo::LiveText::kRoadName, obj, text)) {
          continue;
        }
        break;
      case Key::kLineName:
        if (obj->GetObjectShape() != SHAPE_DEVLINE || !vectalo::ReadLiveText(vectalo::LiveText::kLineName, obj, text)) {
          continue;
        }
        break;
      // Ruled out by the return above; listed so that the switch names each key.
      case Key::kNone:
        continue;
    }
    obj->SetLabelInfo(text);
    obj->SetDrawLabelFlag(m_bLabelFlag);
  }
}
