// Binding a display's live objects to the real-time database: one subscription unit per field
// with its value-cache record at the same index (the units of each live shape come from its binder,
// LiveBinders.h), the point lists of scripts and expressions, and the reset when the window enters
// accident recall.
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "Kestane/RdbSubScibe.h"
#include "host/DisplayHost.h"
#include "display/GWnd.h"
#include "display/LiveBinders.h"
#include "display/LiveUnits.h"
#include "graph/BaseObj.h"

namespace {

// The field must hold RDB_NAME_LEN bytes. A null text becomes an empty name, and the last byte is
// set by hand because strncpy leaves no terminator when the text fills the field.
void CopyName(char* field, const char* text) {
  std::strncpy(field, text ? text : "", RDB_NAME_LEN - 1);
  field[RDB_NAME_LEN - 1] = '\0';
}

}  // namespace

std::vector<CBaseObj*> ShapeObjects(CGWnd* wnd, int shape) {
  CArray<CBaseObj*, CBaseObj*>& list = wnd->GetObjectsByShape(shape);
  std::vector<CBaseObj*> objects;
  for (INT_PTR i = 0; i < list.GetSize(); ++i) objects.push_back(list[i]);
  return objects;
}

int AppendLiveUnit(CGWnd* wnd, CBaseObj* obj, const char* table, const char* code, const char* field, int type,
                   LiveKind kind, int subIndex) {
  SRDB_PARAINFO unit{};
  CopyName(unit.TableName, table);
  CopyName(unit.PointCode, code);
  CopyName(unit.FieldName, field);
  STRUCT_LIVEVALUE record{};
  record.object = obj;
  record.value.type = static_cast<BYTE>(type);
  record.changed = 1;
  record.kind = static_cast<uint8_t>(kind);
  record.subIndex = static_cast<int16_t>(subIndex);
  return wnd->AddLiveUnit(unit, record);
}

// The object table and the value cache must grow in step, since the one index returned here is
// later used for both. Adding to either of them elsewhere would pair units with the wrong records.
int CGWnd::AddLiveUnit(const SRDB_PARAINFO& unit, const STRUCT_LIVEVALUE& record) {
  const int index = m_ObjTable.AddUnit(&unit);
  m_ValueCache.AddUnit(&record);
  // No news marks these records: only a walk over the whole cache finds them.
  m_bCacheWalkDue = true;
  return index;
}

namespace {

template <typename T>
void ForEachShape(CGWnd* wnd, int shape, T&& fn) {
  // The position passed on is the place in the shape's list, with null entries skipped but still
  // counted: a list of A, null, B calls fn with 0 and 2.
  const std::vector<CBaseObj*> objects = ShapeObjects(wnd, shape);
  for (size_t i = 0; i < objects.size(); ++i) {
    if (objects[i]) fn(objects[i], static_cast<int>(i));
  }
}

}  // namespace

bool CGWnd::IsAnalogQualityOn() {
  const STRUCT_UISETTING& ui = DisplayHost().Ui();
  for (BYTE on : ui.analogQualityBackOn) {
    if (on) return true;
  }
  return false;
}

bool CGWnd::IsDigitalQualityOn() {
  const STRUCT_UISETTING& ui = DisplayHost().Ui();
  for (BYTE on : ui.digitalQualityFrameOn) {
    if (on) return true;
  }
  return false;
}

bool CGWnd::IsColorSchemeOn() { return DisplayHost().Ui().systemColouring != 0; }

// Binders and the train layer append their units first and the subscription is set last, because
// it is given one pointer to the first unit and a count: a unit appended later would not be in
// that count.
void CGWnd::BuildSubscription() {
  CollectTimedObjects();
  const LiveBinding binding(this);
  for (const LiveBinder& binder : LiveBinders()) {
    // A binder for every shape has no single shape list to count in, so its objects get position
    // -1.
    if (binder.shape == LiveBinder::kEveryShape) {
      ForEachFeatureObject(m_Graph, [&](CBaseObj* obj) { binder.bind(binding, obj, -1); });
    } else {
      ForEachShape(this, binder.shape, [&](CBaseObj* obj, int position) { binder.bind(binding, obj, position); });
    }
  }

  BuildTrainLayer();

  CRdbSubScibe* subscription = DisplayHost().Subscription();
  // The count is tested before unit 0 is asked for, so a display without live units sets no
  // subscription.
  if (m_ObjTable.GetUnitCount() > 0 && subscription) {
    subscription->SetSubScibePara(DisplayHost().RefreshPeriod(), m_ObjTable.GetUnitCount(),
                                  static_cast<const SRDB_PARAINFO*>(m_ObjTable.GetUnit(0)),
                                  m_nWndId - kDisplayWndIdBase, GetSafeHwnd(), m_nDataMode);
  }
}

// Splits a list such as "A:P1;P2;M1:Box" at the semicolons. A:P1 becomes an analog unit named A,
// P2 a digital one named var2, and M1:Box a link to the display object Box, which adds no unit.
// The result is 2, the number of point units; null text, no text or no object gives 0.
int CGWnd::ParsePointLinks(const char* text, int length, CBaseObj* obj, int script) {
  if (!text || length <= 0 || !obj) return 0;
  std::string compact;
  for (int i = 0; i < length && text[i]; ++i) {
    // isspace needs a value in the unsigned char range; a plain char above 0x7F could be negative.
    const auto byte = static_cast<unsigned char>(text[i]);
    // Bytes of double-byte characters stay; only ASCII white space goes.
    if (byte < 0x80 && std::isspace(byte)) continue;
    compact.push_back(text[i]);
  }
  if (compact.empty()) return 0;

  CWordArray& indexes = script ? m_ScriptLinkIndexes : m_ExprLinkIndexes;
  // This object's indexes are added one after another from here on, so a start and a count are
  // enough to find them again.
  const int firstPosition = static_cast<int>(indexes.GetSize());
  int counted = 0;
  int metaCount = 0;
  int firstMeta = static_cast<int>(m_MetaLinks.GetSize());
  size_t start = 0;
  // The last item ends at the text's end, which moves start one past the size and stops the loop.
  // After a closing semicolon start equals the size, giving one more, empty item that is skipped.
  while (start <= compact.size()) {
    size_t end = compact.find(';', start);
    if (end == std::string::npos) end = compact.size();
    const std::string item = compact.substr(start, end - start);
    start = end + 1;
    if (item.empty()) continue;
    std::string prefix;
    std::string code = item;
    const size_t colon = item.find(':');
    if (colon != std::string::npos) {
      prefix = item.substr(0, colon);
      code = item.substr(colon + 1);
      // A prefix beginning with M is taken out here whether or not the object is found, so such an
      // item never becomes a point unit.
      if (!prefix.empty() && (prefix[0] == 'M' || prefix[0] == 'm')) {
        CBaseObj* watched = m_Graph.GetObjectbyname(code.c_str());
        if (watched) {
          STRUCT_METALINK link{};
          link.owner = obj;
          link.watched = watched;
          CopyName(link.variable, prefix.c_str());
          // An owner's meta links are kept together: its first entry is where the run started.
          int existing = 0;
          if (metaCount == 0 && m_MetaLinkMap.Lookup(obj, existing)) firstMeta = existing & 0xFFFF;
          m_MetaLinks.Add(link);
          ++metaCount;
          int total = 0;
          // Counts over the whole table, so links this owner got from an earlier call are in the
          // total.
          for (INT_PTR i = 0; i < m_MetaLinks.GetSize(); ++i) total += m_MetaLinks[i].owner == obj ? 1 : 0;
          m_MetaLinkMap.SetAt(obj, (total << 16) | firstMeta);
        }
        continue;
      }
    }
    ++counted;
    const bool analog = !prefix.empty() && (prefix[0] == 'A' || prefix[0] == 'a');
    char variable[32];
    if (prefix.empty()) {
      // The number counts point items with a prefix too, but no M items.
      std::snprintf(variable, sizeof variable, "var%d", counted);
    } else {
      CopyName(variable, prefix.c_str());
    }
    char pointCode[RDB_NAME_LEN] = {};
    CopyName(pointCode, code.c_str());
    const int index = AppendLiveUnit(this, obj, analog ? "analog" : "digital", pointCode, "Value",
                                     analog ? RDB_TYPE_FLOAT : RDB_TYPE_STATE,
                                     script ? LiveKind::ObjectScript : LiveKind::Expression, -1);
    indexes.Add(static_cast<WORD>(index));
    // Script names sit at the same positions as their entries in m_ScriptLinkIndexes, so the two
    // lists have to be filled and emptied together.
    if (script) m_ScriptLinkNames.Add(variable);
  }
  if (counted > 0) {
    CMap<CBaseObj*, CBaseObj*, int, int>& map = script ? m_ScriptLinkMap : m_ExprLinkMap;
    // The count goes in the high 16 bits and the start in the low 16: two links starting at
    // position 5 are stored as 131077.
    map.SetAt(obj, (counted << 16) | firstPosition);
  }
  return counted;
}

// The subscription was set up from a pointer into m_ObjTable, so it is cancelled before that table
// is emptied. Flashing objects are redrawn while the list still names them.
void CGWnd::ResetLiveData() {
  CancelSubscription();
  for (INT_PTR i = 0; i < m_FlashList.GetSize(); ++i) {
    CBaseObj* obj = m_FlashList[i];
    CFRect rect = obj->GetObjectRect();
    obj->Refresh(&m_GraphGUI, &rect);
  }
  m_FlashList.RemoveAll();
  // Tag records keep their signs through the recall, so that a tag removed meanwhile takes its
  // sign away. The link tables index the value cache and go with it.
  m_ObjTable.Empty();
  m_ValueCache.Empty();
  m_ExprLinkMap.RemoveAll();
  m_ExprLinkIndexes.RemoveAll();
  m_ScriptLinkMap.RemoveAll();
  m_ScriptLinkNames.RemoveAll();
  m_ScriptLinkIndexes.RemoveAll();
  m_MetaLinkMap.RemoveAll();
  m_MetaLinks.RemoveAll();

  for (const LiveBinder& binder : LiveBinders()) {
    // Binders for every shape are passed over here even if they have a reset, as they have no
    // shape to fetch objects by.
    if (binder.reset && binder.shape != LiveBinder::kEveryShape) {
      ForEachShape(this, binder.shape, [&](CBaseObj* obj, int) { binder.reset(obj); });
    }
  }
}
