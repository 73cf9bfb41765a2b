// The lookups by code. Returned texts live in one buffer per function and thread.
#include "Ostrum/Lookups.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Internal.h"

namespace {

using ostrum::Fill;
using Rows = std::vector<std::vector<std::string>>;

bool Usable(const char* code) { return code != nullptr && *code != '\0' && std::strlen(code) < 24; }

// A text for the caller to read until the next call of the same function on this thread.
const char* Keep(std::string& slot, const Rows& rows) {
  if (rows.empty() || rows[0][0].empty()) return nullptr;
  slot = rows[0][0];
  return slot.c_str();
}

}  // namespace

int GetYcLimit(const char* code, double limits[4]) {
  if (limits == nullptr) return 0;
  for (int i = 0; i < 4; ++i) limits[i] = 0;
  Rows rows;
  if (!Usable(code) ||
      !ostrum::Select("select F4007_HIREASON, F4007_LOREASON from KVMODEL.TB4007_ANAPOINT where F4007_POINTCODE = ?",
                      {code}, rows) ||
      rows.empty())
    return 0;
  double high = std::atof(rows[0][0].c_str());
  double low = std::atof(rows[0][1].c_str());
  if (high == 0 && low == 0) return 0;
  limits[0] = limits[2] = high;
  limits[1] = limits[3] = low;
  return 1;
}

int GetYCValue(const char* code, float& value, DWORD& status, char* table, char* description) {
  Fill(table, 24, "");
  Fill(description, 64, "");
  std::uint32_t word = 0;
  float v = 0;
  if (!Usable(code) || !ostrum::ReadValue("analog", code, v, word)) return 0;
  value = v;
  status = word;
  Fill(table, 24, "analog");
  if (description != nullptr) {
    Rows rows;
    if (ostrum::Select("select F4007_POINTDESC from KVMODEL.TB4007_ANAPOINT where F4007_POINTCODE = ?", {code}, rows) &&
        !rows.empty())
      Fill(description, 64, rows[0][0]);
  }
  return 1;
}

int GetYXValue(const char* code, int& value, DWORD& status, char* table, char* description, char* deviceCode) {
  Fill(table, 24, "");
  Fill(description, 64, "");
  Fill(deviceCode, 24, "");
  if (!Usable(code)) return 0;
  for (const char* name : {"digital", "digital_vp"}) {
    float v = 0;
    std::uint32_t word = 0;
    if (!ostrum::ReadValue(name, code, v, word)) continue;
    value = static_cast<int>(v);
    status = word;
    Fill(table, 24, name);
    if (description != nullptr || deviceCode != nullptr) {
      Rows rows;
      if (ostrum::Select("select F4009_POINTDESC, F1004_DEVCODE from KVMODEL.TB4009_DIGPOINT where "
                         "F4009_POINTCODE = ?",
                         {code}, rows) &&
          !rows.empty()) {
        Fill(description, 64, rows[0][0]);
        Fill(deviceCode, 24, rows[0][1]);
      }
    }
    return 1;
  }
  return 0;
}

int GetYxOfRgzwDesc(const char* code, char texts[2][40]) {
  if (texts == nullptr) return 0;
  Fill(texts[0], 40, "");
  Fill(texts[1], 40, "");
  Rows rows;
  if (!Usable(code) ||
      !ostrum::Select("select s.F4005_STATEVALUE, d.F4025_STATEDESC from KVMODEL.TB4009_DIGPOINT p, "
                      "KVMODEL.TB4005_MEASTYPESTATE s, KVMODEL.TB4025_STATEDESC d where p.F4009_POINTCODE = ? and "
                      "s.F4004_MEASTYPEID = p.F4004_MEASTYPEID and d.F4025_DESCVALUE = s.F4025_DESCVALUE and "
                      "s.F4005_STATEVALUE in (0, 1)",
                      {code}, rows))
    return 0;
  int found = 0;
  for (const auto& r : rows) {
    int state = std::atoi(r[0].c_str());
    if ((state == 0 || state == 1) && !r[1].empty()) {
      Fill(texts[state], 40, r[1]);
      ++found;
    }
  }
  return found > 2 ? 2 : found;
}

int GetDevType(const char* deviceCode) {
  Rows rows;
  if (!Usable(deviceCode) ||
      !ostrum::Select("select F1010_APPSYSID from KVMODEL.TB1004_DEVICE where F1004_DEVCODE = ?", {deviceCode}, rows) ||
      rows.empty())
    return 0;
  int type = std::atoi(rows[0][0].c_str());
  return type > 0 ? type : 0;
}

const char* GetContainerDescByCode(const char* groupCode) {
  thread_local std::string slot;
  Rows rows;
  if (!Usable(groupCode) ||
      !ostrum::Select("select F1001_GROUPDESC from KVMODEL.TB1001_GROUP where F1001_GROUPCODE = ?", {groupCode}, rows))
    return nullptr;
  return Keep(slot, rows);
}

const char* GetYXDescByCode(const char* code) {
  thread_local std::string slot;
  Rows rows;
  if (!Usable(code) ||
      !ostrum::Select("select F4009_POINTDESC from KVMODEL.TB4009_DIGPOINT where F4009_POINTCODE = ?", {code}, rows))
    return nullptr;
  return Keep(slot, rows);
}

const char* GetPdrGroupDescByno(int group) {
  thread_local std::string slot;
  Rows rows;
  if (!ostrum::Select("select g.F4039_DISTURBGROUPCODE, d.F1004_DEVDESC from KVMODEL.TB4039_DISTURBGROUP g left join "
                      "KVMODEL.TB1004_DEVICE d on d.F1004_DEVCODE = g.F4039_DISTURBGROUPCODE where "
                      "g.F4039_DISTURBGROUPNO = ?",
                      CKV_DBParams().AddInt(group), rows) ||
      rows.empty() || rows[0][0].empty())
    return nullptr;
  slot = rows[0][0];
  if (!rows[0][1].empty()) slot += " " + rows[0][1];
  return slot.c_str();
}

const char* GetDevDescTypeByCode(const char* deviceCode, int* type) {
  thread_local std::string slot;
  if (type != nullptr) *type = 0;
  Rows rows;
  if (!Usable(deviceCode) ||
      !ostrum::Select("select F1004_DEVDESC, F1010_APPSYSID from KVMODEL.TB1004_DEVICE where F1004_DEVCODE = ?",
                      {deviceCode}, rows) ||
      rows.empty())
    return nullptr;
  if (type != nullptr) *type = std::max(0, std::atoi(rows[0][1].c_str()));
  slot = rows[0][0];
  return slot.c_str();
}
