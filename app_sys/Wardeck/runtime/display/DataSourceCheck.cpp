// The data-source check of a display window: objects of the checked live shapes (device symbols
// and measured values, LiveBinders.h) whose point codes the model lacks (wrong) or that have none
// (undefined) blink red or white, with tips, while a line at the top counts them. The codes are looked up in batches, each code bound, never spliced.
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "../../WardeckLog.h"
#include "Cadwin.h"
#include "Sorbin/DBOption.h"
#include "compat/kits/XInfoTip.h"
#include "display/GWnd.h"
#include "display/LiveBinders.h"
#include "display/MouseSupport.h"
#include "graph/FeatureLayer.h"
#include "graph/ObjectTypes.h"
#include "graph/VGRegion.h"

using wardeck::kWardeckLogModule;

namespace {

enum CheckKind : DWORD { kDiWrong = 0, kDiUndefined = 1, kAiWrong = 2, kAiUndefined = 3 };

// Statement lengths the batches are measured against, with the model table each one reads.
struct ModelTable {
  size_t prefixLength;
  const char* sql;
};
const ModelTable kDigital{sizeof "select t.f4009_pointcode from kvmodel.tb4009_digpoint t where t.f4009_pointcode in (" - 1,
                          "select t.F4009_POINTCODE from KVMODEL.TB4009_DIGPOINT t where t.F4009_POINTCODE in (?)"};
const ModelTable kAnalog{sizeof "select t.f4007_pointcode from kvmodel.tb4007_anapoint t where t.f4007_pointcode in (" - 1,
                         "select t.F4007_POINTCODE from KVMODEL.TB4007_ANAPOINT t where t.F4007_POINTCODE in (?)"};
const ModelTable kEnergy{sizeof "select t.f4014_pointcode from kvmodel.tb4014_accpoint t where t.f4014_pointcode in (" - 1,
                         "select t.F4014_POINTCODE from KVMODEL.TB4014_ACCPOINT t where t.F4014_POINTCODE in (?)"};

wardeck_display::ModelBatchRunner SorbinRunner(const ModelTable& table) {
  return [&table](const std::vector<std::string>& codes, std::set<std::string>& found) {
    CKV_DBParams params;
    params.AddTextList(codes);
    CKV_DBOption db;
    if (db.BeginSelectRcdSet(table.sql, KVDB_MODEL_SELECTOR, params) != 1) return false;
    for (int row = 0; row < db.GetRcdCount(); ++row) {
      if (const char* code = db.GetStringVal(row, 0, nullptr)) found.insert(code);
    }
    db.EndSelectRcdSet();
    return true;
  };
}

}  // namespace

void CGWnd::CollectObjectsOfShape(int shape, CArray<CBaseObj*, CBaseObj*>& list) {
  CEasyList* layers = m_Graph.GetAllFeatureLayers();
  for (int i = 0; layers && i < layers->GetListLen(); ++i) {
    auto* layer = static_cast<CFeatureLayer*>(layers->GetNth(i));
    if (!layer || layer->IsClosed()) continue;
    const CEasyList* objects = layer->GetObjects();
    for (int j = 0; objects && j < objects->GetListLen(); ++j) {
      auto* obj = static_cast<CBaseObj*>(objects->GetNth(j));
      if (obj && obj->GetObjectShape() == shape) list.Add(obj);
    }
  }
}

namespace {

// The check's mark on or off an object, by the entry of its shape.
void MarkCheckedObject(CBaseObj* obj, bool on, COLORREF colour) {
  const LiveBinder* entry = LiveBinderOf(obj->GetObjectShape());
  if (entry && entry->markCheck) entry->markCheck(obj, on, colour);
}

struct Judged {
  CBaseObj* obj;
  std::vector<std::string> codes;  // empty: undefined
  std::string tip;
  bool judged = true;
};

}  // namespace

void CGWnd::CheckDataSource(int showTips) {
  m_bCheckMode = !m_bCheckMode;
  if (!m_bCheckMode) {
    CVGRegion region;
    for (INT_PTR i = 0; i < m_CheckObjects.GetSize(); ++i) {
      auto* obj = static_cast<CBaseObj*>(m_CheckObjects[i]);
      MarkCheckedObject(obj, false, 0);
      region.Add(obj);
    }
    if (region.GetRectCount() == 0) {
      CFRect unit(0, 0, 1, 1);
      region.Add(unit);
    }
    if (m_GraphGUI.hasInitMem()) m_Graph.RefreshRegion(region, &m_GraphGUI);
    ClearCheckMarks();
    m_strCheckResult.Empty();
    InvalidateCheckLine();
    return;
  }
  ClearCheckMarks();
  m_strCheckResult = "数据源定义检查中，请稍候...";
  // Shown while the selects below hold this thread.
  InvalidateCheckLine();
  if (GetSafeHwnd()) UpdateWindow();
  // One session for every batch of the check.
  CKV_DBSession session;
  int unchecked = 0;
  auto judge = [&](std::vector<Judged>& objects, const ModelTable& table, CheckKind wrong, CheckKind undefined) {
    std::vector<std::vector<std::string>> groups;
    for (const Judged& j : objects) groups.push_back(j.codes);
    std::set<std::string> found;
    const std::vector<bool> failed = wardeck_display::LookupCodeGroups(groups, table.prefixLength, SorbinRunner(table), found);
    for (size_t n = 0; n < objects.size(); ++n) {
      const Judged& j = objects[n];
      if (!j.judged) continue;
      CheckKind kind;
      if (j.codes.empty()) {
        kind = undefined;
      } else if (failed[n]) {
        ++unchecked;  // a database failure is not a wrong definition
        continue;
      } else {
        bool missing = false;
        for (const std::string& code : j.codes) missing = missing || found.count(code) == 0;
        if (!missing) continue;
        kind = wrong;
      }
      m_CheckObjects.Add(j.obj);
      m_CheckKinds.Add(kind);
      if (kind == wrong && showTips && GetSafeHwnd()) {
        CFRect world = j.obj->GetObjectRect();
        CRect rect;
        m_GraphGUI.MapToClient(&world, &rect);
        rect.NormalizeRect();
        ClientToScreen(&rect);
        auto* tip = new CXInfoTip;
        tip->Create(this, GetTipBorderColor(), GetTipTextColor());
        tip->SetShowDelay(0);
        CPoint centre = rect.CenterPoint();
        tip->Show(j.tip.c_str(), &centre);
        m_CheckTips.Add(tip);
      }
    }
  };

  // The objects of every checked shape, by the model table their codes are looked up in.
  std::vector<Judged> digital, analog, energy;
  for (const LiveBinder& entry : LiveBinders()) {
    if (!entry.checkCodes) continue;
    CArray<CBaseObj*, CBaseObj*> list;
    CollectObjectsOfShape(entry.shape, list);
    for (INT_PTR i = 0; i < list.GetSize(); ++i) {
      Judged j{list[i], {}, {}};
      const CheckTable table = entry.checkCodes(list[i], j.codes, j.tip);
      std::vector<Judged>* group = table == CheckTable::Digital  ? &digital
                                   : table == CheckTable::Analog ? &analog
                                   : table == CheckTable::Energy ? &energy
                                                                 : nullptr;
      if (group) group->push_back(std::move(j));
    }
  }
  judge(digital, kDigital, kDiWrong, kDiUndefined);
  judge(analog, kAnalog, kAiWrong, kAiUndefined);
  judge(energy, kEnergy, kAiWrong, kAiUndefined);
  m_nUncheckedCount = unchecked;
  if (unchecked > 0) kprintf(kWardeckLogModule, 0, 2, "数据源定义检查: %d 个对象因数据库查询失败未能检查", unchecked);
  m_nCheckBlink = 1;
}

void CGWnd::BlinkDataSourceMarks() {
  if (!m_bCheckMode) return;
  int counts[4] = {};
  CVGRegion region;
  for (INT_PTR i = 0; i < m_CheckObjects.GetSize(); ++i) {
    auto* obj = static_cast<CBaseObj*>(m_CheckObjects[i]);
    const DWORD kind = m_CheckKinds[i];
    ++counts[kind];
    const COLORREF colour = (kind == kDiWrong || kind == kAiWrong) ? RGB(255, 0, 0) : RGB(255, 255, 255);
    MarkCheckedObject(obj, m_nCheckBlink != 0, colour);
    region.Add(obj);
  }
  if (m_nCheckBlink) {
    m_strCheckResult = "当前处于数据源定义检查状态！";
  } else {
    m_strCheckResult.Format("DI定义错误：%d个，未定义：%d个！ AI定义错误：%d个，未定义：%d个！", counts[kDiWrong],
                            counts[kDiUndefined], counts[kAiWrong], counts[kAiUndefined]);
    if (m_nUncheckedCount > 0) {
      CString more;
      more.Format(" %d个对象因数据库查询失败未能检查！", m_nUncheckedCount);
      m_strCheckResult += more;
    }
  }
  if (region.GetRectCount() == 0) {
    CFRect unit(0, 0, 1, 1);
    region.Add(unit);
  }
  if (m_GraphGUI.hasInitMem()) m_Graph.RefreshRegion(region, &m_GraphGUI);
  InvalidateCheckLine();
  m_nCheckBlink = !m_nCheckBlink;
}

void CGWnd::InvalidateCheckLine() {
  if (!GetSafeHwnd()) return;
  CRect client;
  GetClientRect(&client);
  // The line's height in the font it is written in; the strip spans the window, so a longer
  // line written before goes too.
  int height = 0;
  CDC* popup = m_GraphGUI.GetPopupDC();
  if (popup && popup->GetSafeHdc()) {
    TEXTMETRIC metrics{};
    if (popup->GetTextMetrics(&metrics)) height = metrics.tmHeight + metrics.tmExternalLeading;
  }
  InvalidateRect(CRect(0, 0, client.right, height > 0 ? height + 1 : client.bottom), FALSE);
}
