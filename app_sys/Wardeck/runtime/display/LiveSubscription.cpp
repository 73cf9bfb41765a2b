// Binding a display's live objects to the real-time database: one subscription unit per field
// with its value-cache record at the same index, the point lists of scripts and expressions, and
// the reset when the window enters accident recall.
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "Kestane/RdbSubScibe.h"
#include "display/GWnd.h"
#include "display/LiveServices.h"
#include "display/LiveUnits.h"
#include "graph/BarObj.h"
#include "graph/ButtonObj.h"
#include "graph/CounterObj.h"
#include "graph/CurverObj.h"
#include "graph/FeatureLayer.h"
#include "graph/MeterObj.h"
#include "graph/ObjectTypes.h"
#include "graph/PieGrp.h"
#include "graph/PointDevice.h"
#include "graph/StatusObj.h"
#include "graph/TermObj.h"
#include "graph/YaoCeObj.h"
#include "graph/YaokongObj.h"

namespace {

constexpr COLORREF kGrey = RGB(192, 192, 192);

const char* const kEnergyFields[18] = {
    "ValSave",      "ValMark",      "ValIntegral",  "DaySum",        "MonthSum",      "YearSum",
    "DayInterVal1", "DayInterVal2", "DayInterVal3", "DayInterVal4",  "MonInterVal1",  "MonInterVal2",
    "MonInterVal3", "MonInterVal4", "YearInterVal1", "YearInterVal2", "YearInterVal3", "YearInterVal4"};

void CopyName(char* field, const char* text) {
  std::strncpy(field, text ? text : "", RDB_NAME_LEN - 1);
  field[RDB_NAME_LEN - 1] = '\0';
}

}  // namespace

const char* EnergyFieldName(int energyType) {
  return kEnergyFields[energyType >= 0 && energyType < 18 ? energyType : 0];
}

std::vector<CBaseObj*> ShapeObjects(CGWnd* wnd, int shape) {
  CArray<CBaseObj*, CBaseObj*>& list = wnd->GetObjectsByShape(shape);
  std::vector<CBaseObj*> objects;
  for (INT_PTR i = 0; i < list.GetSize(); ++i) objects.push_back(list[i]);
  return objects;
}

int AppendLiveUnit(CGWnd* wnd, CBaseObj* obj, const char* table, const char* code, const char* field, int type, int kind,
            int subIndex) {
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
  const int index = wnd->m_ObjTable.AddUnit(&unit);
  wnd->m_ValueCache.AddUnit(&record);
  return index;
}

namespace {

int AddUnit(CGWnd* wnd, CBaseObj* obj, const char* table, const char* code, const char* field, int type, int kind,
            int subIndex) {
  return AppendLiveUnit(wnd, obj, table, code, field, type, kind, subIndex);
}

template <typename T>
void ForEachShape(CGWnd* wnd, int shape, T&& fn) {
  const std::vector<CBaseObj*> objects = ShapeObjects(wnd, shape);
  for (size_t i = 0; i < objects.size(); ++i) {
    if (objects[i]) fn(objects[i], static_cast<int>(i));
  }
}

void ApplyBarLimits(CBarObj* bar) {
  double limits[4] = {};
  if (CLiveServices::Get().GetYcLimit(bar->GetBarInfo()->szCode, limits)) {
    bar->SetBarUpLimit(static_cast<float>(limits[2]));
    bar->SetBarDownLimit(static_cast<float>(limits[3]));
  }
}

}  // namespace

bool CGWnd::IsAnalogQualityOn() {
  const STRUCT_UISETTING& ui = CLiveServices::Get().Ui();
  for (BYTE on : ui.analogQualityBackOn) {
    if (on) return true;
  }
  return false;
}

bool CGWnd::IsDigitalQualityOn() {
  const STRUCT_UISETTING& ui = CLiveServices::Get().Ui();
  for (BYTE on : ui.digitalQualityFrameOn) {
    if (on) return true;
  }
  return false;
}

bool CGWnd::IsColorSchemeOn() { return CLiveServices::Get().Ui().systemColouring != 0; }

void CGWnd::BuildSubscription() {
  const bool analogQuality = IsAnalogQualityOn();
  const bool digitalQuality = IsDigitalQualityOn();
  const bool colourScheme = IsColorSchemeOn();
  const STRUCT_UISETTING& ui = CLiveServices::Get().Ui();

  ForEachShape(this, SHAPE_YAOCE, [&](CBaseObj* obj, int) {
    auto* text = static_cast<CYaoCeObj*>(obj);
    const CString code = text->GetYCCode();
    if (text->GetTypeID() != 0) {
      text->SetUserControl(0);
      AddUnit(this, obj, "acc", code, EnergyFieldName(text->GetKWHType()), RDB_TYPE_DOUBLE, 1, -1);
      return;
    }
    AddUnit(this, obj, "analog", code, "Value", RDB_TYPE_FLOAT, 1, -1);
    if (analogQuality) {
      AddUnit(this, obj, "analog", code, "Status", RDB_TYPE_LONG, 2, -1);
    } else {
      text->SetUserControl(0);
    }
  });

  ForEachShape(this, SHAPE_BAR, [&](CBaseObj* obj, int) {
    auto* bar = static_cast<CBarObj*>(obj);
    bar->SetBarValue(0);
    STRUCT_BAR_INFO* info = bar->GetBarInfo();
    if (!info) return;
    char code[RDB_NAME_LEN] = {};
    CopyName(code, info->szCode);
    AddUnit(this, obj, "analog", code, "Value", RDB_TYPE_FLOAT, 7, -1);
    ApplyBarLimits(bar);
  });

  ForEachShape(this, SHAPE_CURVE, [&](CBaseObj* obj, int) {
    auto* curves = static_cast<CCurverObj*>(obj);
    for (int c = 0; c < curves->GetCurveNum(); ++c) {
      STRUCT_ONECUR_INFO* info = curves->GetOneCurveInfo(static_cast<unsigned>(c));
      if (!info) continue;
      char code[RDB_NAME_LEN] = {};
      CopyName(code, info->szPointCode);
      if (curves->GetCurType() == 0) {
        AddUnit(this, obj, "analog", code, "Value", RDB_TYPE_FLOAT, 8, c);
      } else {
        AddUnit(this, obj, "acc", code, "ValSave", RDB_TYPE_DOUBLE, 8, c);
      }
      LoadCurveInterval(info, c, curves);
      LoadCurveHistory(info, c, curves);
    }
  });

  ForEachShape(this, SHAPE_PIEGRP, [&](CBaseObj* obj, int) {
    auto* pie = static_cast<CPieGrp*>(obj);
    for (int s = 0; s < pie->GetPieNum(); ++s) {
      STRUCT_ONEPIE_INFO* info = pie->GetOnePieInfo(static_cast<unsigned>(s));
      if (!info) continue;
      char code[RDB_NAME_LEN] = {};
      CopyName(code, info->szPointCode);
      // Energy slices read "ValMark" as a float as well.
      if (pie->GetValType() != 0) {
        AddUnit(this, obj, "acc", code, "ValMark", RDB_TYPE_FLOAT, 9, s);
      } else {
        AddUnit(this, obj, "analog", code, "Value", RDB_TYPE_FLOAT, 9, s);
      }
    }
  });

  ForEachShape(this, SHAPE_METER, [&](CBaseObj* obj, int position) {
    auto* meter = static_cast<CMeterObj*>(obj);
    char code[64] = {};
    meter->GetPointCode(code);
    code[RDB_NAME_LEN - 1] = '\0';
    if (meter->GetDataType() != 0) {
      AddUnit(this, obj, "acc", code, "ValMark", RDB_TYPE_DOUBLE, 14, position);
    } else {
      AddUnit(this, obj, "analog", code, "Value", RDB_TYPE_FLOAT, 14, position);
    }
  });

  ForEachShape(this, SHAPE_BUTTON, [&](CBaseObj* obj, int position) {
    auto* button = static_cast<CButtonObj*>(obj);
    if (!button->GetExtendFlag()) return;
    char code[64] = {};
    button->GetPointCode(code);
    code[RDB_NAME_LEN - 1] = '\0';
    AddUnit(this, obj, "digital", code, "Value", RDB_TYPE_INT, 15, position);
  });

  ForEachShape(this, SHAPE_POINTDEVICE, [&](CBaseObj* obj, int) {
    auto* device = static_cast<CPointDevice*>(obj);
    if (device->GetDllType() > 0) return;
    device->SetObjectStatus(OBJECT_STATUS_NORMAL);
    STRUCT_DEVBASEINFO info{};
    device->GetDevInfo(info);
    char statusCode[RDB_NAME_LEN] = {};
    CopyName(statusCode, info.szYxCode);
    char deviceCode[RDB_NAME_LEN] = {};
    CopyName(deviceCode, info.szDevCode);
    if (statusCode[0]) {
      AddUnit(this, obj, "digital", statusCode, "Value", RDB_TYPE_STATE, 3, -1);
      if (digitalQuality) {
        AddUnit(this, obj, "digital", statusCode, "Status", RDB_TYPE_LONG, 4, -1);
      } else {
        device->SetUserControl(0);
      }
      AddUnit(this, obj, "digital", statusCode, "Tag", RDB_TYPE_STATE, 6, -1);
    }
    if (colourScheme) {
      device->SetRealSetColor(1, ui.deviceStateColor[0]);
      AddUnit(this, obj, "dacdevice", deviceCode, "Status", RDB_TYPE_LONG, 5, -1);
    } else {
      device->SetRealSetColor(0, kGrey);
    }
  });

  ForEachShape(this, SHAPE_TERM, [&](CBaseObj* obj, int) {
    auto* term = static_cast<CTermObj*>(obj);
    term->RemoveAllItems();
    if (term->GetYCCount() <= 0) return;
    for (int i = 0; i < term->GetYCCount(); ++i) {
      DynaField item{};
      if (!term->GetYCItem(i, item)) continue;
      char code[RDB_NAME_LEN] = {};
      CopyName(code, item.szYCCode);
      term->AddTextItem(code, 0, item.crText, 1, item.crSecond);
      char zero[32];
      std::snprintf(zero, sizeof zero, "%.2f", 0.0);
      term->UpdateItemText(i, zero);
      AddUnit(this, obj, "analog", code, "Value", RDB_TYPE_FLOAT, 10, i);
      if (analogQuality) {
        AddUnit(this, obj, "analog", code, "Status", RDB_TYPE_LONG, 11, i);
      } else {
        term->SetItemStyle(i, item.crText, 1, 0);
      }
    }
  });

  ForEachShape(this, SHAPE_STATUS, [&](CBaseObj* obj, int) {
    auto* status = static_cast<CStatusObj*>(obj);
    status->SetObjectStatus(OBJECT_STATUS_NORMAL);
    const CString table = status->GetTableID();
    const CString code = status->GetStatusCode();
    AddUnit(this, obj, table, code, status->GetFieldID(), RDB_TYPE_STATE, 3, -1);
    if (digitalQuality) {
      if (std::strcmp(table, "digital") == 0) AddUnit(this, obj, table, code, "Status", RDB_TYPE_LONG, 4, -1);
    } else {
      status->SetRealSetColor(0, kGrey);
    }
  });

  ForEachShape(this, SHAPE_REALSTRING, [&](CBaseObj* obj, int) {
    auto* text = static_cast<CRealStringObj*>(obj);
    text->SetObjectStatus(OBJECT_STATUS_NORMAL);
    const CString table = text->GetTableID();
    const CString code = text->GetRealStringCode();
    AddUnit(this, obj, table, code, text->GetFieldID(), RDB_TYPE_FLOAT, 3, -1);
    if (digitalQuality) {
      AddUnit(this, obj, table, code, "Status", RDB_TYPE_LONG, 4, -1);
    } else {
      text->SetRealSetColor(0, kGrey);
    }
  });

  ForEachShape(this, SHAPE_YAOKONG, [&](CBaseObj* obj, int) {
    auto* control = static_cast<CYaokongObj*>(obj);
    control->SetObjectStatus(OBJECT_STATUS_NORMAL);
    char code[RDB_NAME_LEN] = {};
    CopyName(code, control->GetAttchYx());
    AddUnit(this, obj, "digital", code, "Value", RDB_TYPE_STATE, 3, -1);
    if (digitalQuality) {
      AddUnit(this, obj, "digital", code, "Status", RDB_TYPE_LONG, 4, -1);
    } else {
      control->SetRealSetColor(0, kGrey);
    }
  });

  // Point lists of expressions and scripts, over every object of every feature layer.
  CEasyList* layers = m_Graph.GetAllFeatureLayers();
  for (int l = 0; layers && l < layers->GetListLen(); ++l) {
    auto* layer = static_cast<CFeatureLayer*>(layers->GetNth(l));
    CEasyList* objects = layer ? layer->GetObjects() : nullptr;
    for (int o = 0; objects && o < objects->GetListLen(); ++o) {
      auto* obj = static_cast<CBaseObj*>(objects->GetNth(o));
      if (!obj) continue;
      if (obj->GetObjectShape() == SHAPE_POINTDEVICE) {
        auto* device = static_cast<CPointObj*>(obj);
        if (device->GetParamData()) ParsePointLinks(device->GetParamData(), device->GetParamLen(), obj, 0);
      }
      if (obj->m_pScriptDataPoint) ParsePointLinks(obj->m_pScriptDataPoint, obj->GetScriptLenPoint(), obj, 1);
    }
  }

  ForEachShape(this, SHAPE_COUNTER, [&](CBaseObj* obj, int position) {
    char code[64] = {};
    static_cast<CCounterObj*>(obj)->GetPointCode(code);
    code[RDB_NAME_LEN - 1] = '\0';
    AddUnit(this, obj, "analog", code, "Value", RDB_TYPE_LONG, 17, position);
  });

  BuildTrainLayer();

  CRdbSubScibe* subscription = CLiveServices::Get().Subscription();
  if (m_ObjTable.GetUnitCount() > 0 && subscription) {
    subscription->SetSubScibePara(CLiveServices::Get().RefreshPeriod(), m_ObjTable.GetUnitCount(),
                                  static_cast<const SRDB_PARAINFO*>(m_ObjTable.GetUnit(0)),
                                  m_nWndId - kDisplayWndIdBase, GetSafeHwnd(), m_nDataMode);
  }
}

int CGWnd::ParsePointLinks(const char* text, int length, CBaseObj* obj, int script) {
  if (!text || length <= 0 || !obj) return 0;
  std::string compact;
  for (int i = 0; i < length && text[i]; ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    // Bytes of double-byte characters stay; only ASCII white space goes.
    if (byte < 0x80 && std::isspace(byte)) continue;
    compact.push_back(text[i]);
  }
  if (compact.empty()) return 0;

  CWordArray& indexes = script ? m_ScriptLinkIndexes : m_ExprLinkIndexes;
  const int firstPosition = static_cast<int>(indexes.GetSize());
  int counted = 0;
  int metaCount = 0;
  int firstMeta = static_cast<int>(m_MetaLinks.GetSize());
  size_t start = 0;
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
      std::snprintf(variable, sizeof variable, "var%d", counted);
    } else {
      CopyName(variable, prefix.c_str());
    }
    char pointCode[RDB_NAME_LEN] = {};
    CopyName(pointCode, code.c_str());
    const int index = AddUnit(this, obj, analog ? "analog" : "digital", pointCode, "Value",
                              analog ? RDB_TYPE_FLOAT : RDB_TYPE_STATE, script ? 12 : 16, -1);
    indexes.Add(static_cast<WORD>(index));
    if (script) m_ScriptLinkNames.Add(variable);
  }
  if (counted > 0) {
    CMap<CBaseObj*, CBaseObj*, int, int>& map = script ? m_ScriptLinkMap : m_ExprLinkMap;
    map.SetAt(obj, (counted << 16) | firstPosition);
  }
  return counted;
}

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

  ForEachShape(this, SHAPE_YAOCE, [&](CBaseObj* obj, int) {
    auto* text = static_cast<CYaoCeObj*>(obj);
    text->SetFloat(0.0);
    text->SetUserControl(0);
  });
  ForEachShape(this, SHAPE_BAR, [&](CBaseObj* obj, int) {
    auto* bar = static_cast<CBarObj*>(obj);
    bar->SetBarValue(0);
    if (bar->GetBarInfo()) ApplyBarLimits(bar);
  });
  ForEachShape(this, SHAPE_POINTDEVICE, [&](CBaseObj* obj, int) {
    auto* device = static_cast<CPointDevice*>(obj);
    device->SetObjectStatus(OBJECT_STATUS_NORMAL);
    device->SetRealSetColor(0, kGrey);
    device->SetUserControl(0);
  });
  ForEachShape(this, SHAPE_STATUS, [&](CBaseObj* obj, int) { obj->SetObjectStatus(OBJECT_STATUS_NORMAL); });
}
