// Trend curve objects of a display: each curve's save interval from the model, the stored values
// of its day from the monthly history tables, a live sample a minute and a fresh day at 00:03.
// Codes are bound values, never part of the statement text.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "Sorbin/DBOption.h"
#include "host/DisplayHost.h"
#include "display/GWnd.h"
#include "display/LiveUnits.h"
#include "graph/CurverObj.h"
#include "graph/ObjectTypes.h"
#include "graph/VGRegion.h"

// The monthly history table of a curve: "KVDATUM.dbo.kv_datumYYYYMM" for analog curves,
// "...kv_accdataYYYYMM" for energy curves.
std::string CurveHistoryTable(int curveType, int year, int month) {
  // Curve type 0 in March 2024 gives "KVDATUM.dbo.kv_datum202403"; the month is padded to two
  // digits.
  char name[64];
  std::snprintf(name, sizeof name, "%s.dbo.%s%4d%02d", "KVDATUM", curveType == 0 ? "kv_datum" : "kv_accdata", year,
                month);
  return name;
}

namespace {

std::string CurveCode(const STRUCT_ONECUR_INFO* info) {
  // The code may fill the whole array without a terminating zero, so the length is bounded by the
  // array size.
  return std::string(info->szPointCode, strnlen(info->szPointCode, sizeof info->szPointCode));
}

}  // namespace

void CGWnd::LoadCurveInterval(STRUCT_ONECUR_INFO* info, int curve, CCurverObj* obj) {
  if (!info || !obj || curve < 0) return;
  // Stays in force when the database is not open, the query fails or the point has no row; the
  // curve is given an interval in each of these cases.
  int interval = 60;
  CKV_DBSession session;
  if (session.IsOpen()) {
    const bool energy = obj->GetCurType() != 0;
    const char* sql = energy ? "select F4014_SAVEINTERVAL from KVMODEL.dbo.TB4014_ACCPOINT where F4014_POINTCODE=?"
                             : "select F4007_SAVEINTERVAL,F4007_PLANINTERVAL from KVMODEL.dbo.TB4007_ANAPOINT "
                               "where F4007_POINTCODE=?";
    CKV_DBParams params;
    params.AddText(CurveCode(info));
    CKV_DBOption db;
    if (db.BeginSelectRcdSet(sql, KVDB_MODEL_SELECTOR, params) == 1 && db.GetRcdCount() > 0) {
      const int save = db.GetShortVal(0, 0);
      // The energy query selects a single column, so there is no plan interval to read and 10 is
      // used.
      const int plan = energy ? 10 : db.GetShortVal(0, 1);
      interval = info->nKind == 1 ? plan : save;
    }
    db.EndSelectRcdSet();
  }
  obj->SetOneCurverSaveSpace(static_cast<unsigned>(curve), interval);
}

void CGWnd::LoadCurveHistory(STRUCT_ONECUR_INFO* info, int curve, CCurverObj* obj) {
  if (!info || !obj || curve < 0) return;
  // Clearing empties all curves of the object, so curve 0 must be loaded first; loading it after
  // the others would wipe them.
  if (curve == 0) obj->ClearAllCurverData();
  CDisplayHost& host = DisplayHost();
  SKV_CLOCK now{};
  host.Now(now);
  const long nowSeconds = host.NowSeconds();
  SKV_CLOCK midnight = now;
  midnight.hour = 0;
  midnight.minute = 0;
  midnight.second = 0;
  midnight.millisecond = 0;
  long dayStart = 0;
  if (!CKvTime::CovertClock(midnight, dayStart)) return;

  const bool energy = obj->GetCurType() != 0;
  int year = now.year;
  int month = now.month;
  long from = dayStart;
  long to = nowSeconds;
  int flag = energy ? 2 : 1;
  // The kind picks the time span and the row flag. Kind 0 reads from midnight to now, kind 1 the
  // whole day up to the next midnight with flag 4 for either curve type, and kind 2 the day
  // before. Other kinds load nothing.
  switch (info->nKind) {
    case 0:
      break;
    case 1:
      to = dayStart + 86400;
      flag = 4;
      break;
    case 2: {
      SKV_DATE yesterday{};
      if (!host.Yesterday(yesterday)) return;
      // The table follows yesterday's date, not today's: on 1 March 2024 kind 2 reads the table
      // ending in 202402.
      year = yesterday.year;
      month = yesterday.month;
      from = dayStart - 86400;
      to = dayStart;
      break;
    }
    default:
      return;
  }
  const std::string table = CurveHistoryTable(obj->GetCurType(), year, month);
  // A table name cannot be a bound value, so it is joined into the text; it is made of fixed words
  // and numbers only.
  const std::string sql = "select KVDATUM,KV_T from " + table + " where KVCODE=? and KV_T>=? and KV_T<=? and FLAG=?";
  CKV_DBSession session;
  if (!session.IsOpen()) return;
  CKV_DBParams params;
  // The order must match the question marks in the statement: code, start, end, flag.
  params.AddText(CurveCode(info)).AddInt(from).AddInt(to).AddInt(flag);
  CKV_DBOption db;
  if (db.BeginSelectRcdSet(sql.c_str(), KVDB_MODEL_SELECTOR, params) != 1) return;
  std::vector<STRUCT_CURDATVAL> samples;
  for (int row = 0; row < db.GetRcdCount(); ++row) {
    // A row without a value has nothing to show.
    if (!db.GetColVal(row, 0) || !db.GetColVal(row, 1)) continue;
    STRUCT_CURDATVAL sample{};
    sample.dValue = db.GetFloatVal(row, 0);
    // Minutes count from the start of the span read, so a row 5400 seconds after it lands on
    // minute 90. For kind 2 that start is yesterday's midnight. The end is inclusive, so a full
    // day can reach minute 1440.
    sample.nMinute = static_cast<int>((db.GetIntVal(row, 1) - from) / 60);
    samples.push_back(sample);
  }
  db.EndSelectRcdSet();
  if (!samples.empty()) {
    obj->InputOneCurveData(static_cast<unsigned>(curve), static_cast<int>(samples.size()), samples.data());
  }
}

void CGWnd::SampleCurves(CVGRegion& region) {
  SKV_CLOCK now{};
  DisplayHost().Now(now);
  // True for the whole minute 00:03. OnSecondTick calls this once in 60 ticks, which keeps the
  // reload from repeating every second of that minute.
  const bool newDay = now.hour == 0 && now.minute == 3;
  CArray<CBaseObj*, CBaseObj*> objects;
  for (CBaseObj* each : ShapeObjects(this, SHAPE_CURVE)) objects.Add(each);
  for (INT_PTR i = 0; i < objects.GetSize(); ++i) {
    auto* curves = static_cast<CCurverObj*>(objects[i]);
    if (!curves || curves->GetCurveNum() <= 0) continue;
    // Only marks the object for redrawing; the caller draws the region after the new samples are
    // in.
    region.Add(curves);
    for (int c = 0; c < curves->GetCurveNum(); ++c) {
      STRUCT_ONECUR_INFO* info = curves->GetOneCurveInfo(static_cast<unsigned>(c));
      if (!info) continue;
      if (newDay) {
        if (c == 0) curves->ClearAllCurverData();
        LoadCurveInterval(info, c, curves);
        LoadCurveHistory(info, c, curves);
      }
      // Only kind 0 takes live values; kinds 1 and 2 show what LoadCurveHistory read.
      if (info->nKind == 0) {
        STRUCT_CURDATVAL sample{};
        // Minutes since midnight, the same scale as the stored rows of kind 0: 13:05 gives 785.
        sample.nMinute = now.hour * 60 + now.minute;
        sample.dValue = curves->GetRealValue(static_cast<unsigned>(c));
        curves->InputOneCurveData(static_cast<unsigned>(c), 1, &sample);
      }
    }
  }
}
