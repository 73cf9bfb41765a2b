// One table of area cases: an object of a kind with an area value in the model, and a user whose
// areas for one right letter are given, covered or not. Yarrick's tests run it against the shared
// check, the runtime's tests against the command gate, the control dialogs and the command
// service, which must give the same verdict for every row.
//
// The model rows are written here with the columns named as the model has them (not from the
// table under test): an analog output is keyed by its analog point's code, a device's area is
// F1000_AOJ. Each case's code also stands in one other table with an area that gives the opposite
// verdict, so a check that reads the wrong table fails the row.
//
// A station row (kind 5) is a group with a sub-group, each holding one digital point: the group's
// of the object's area, the sub-group's of its own. Its decoys: a device of the group with the
// opposite area (a check of the station's devices fails the row), and for a station the model
// lacks, a point that names it as its group and lies in the user's areas (a check that takes an
// unknown station for one without points fails the row).
#pragma once

#include <cstdint>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "Jonquel/Settings.h"
#include "Sorbin/Admin.h"

inline constexpr int kStationCase = 5;

struct AreaCase {
  const char* name;
  int kind;  // 0 analog, 1 analog output, 2 digital, 3 digital output, 4 device, 5 station
  char right;
  std::uint32_t userAreas;   // the user's areas for the right letter (area n is bit n - 1)
  std::uint32_t objectArea;  // the object's area value in the model (a station: its own point's)
  bool covered;
  bool subGroupApart = false;      // a station: its sub-group's point has subGroupArea, else objectArea
  std::uint32_t subGroupArea = 0;
  bool inModel = true;             // false: the model holds no such object
};

inline constexpr std::uint32_t AreaBit(int n) { return 1u << (n - 1); }

inline const std::vector<AreaCase>& AreaCases() {
  static const std::vector<AreaCase> cases = {
      {"analog in its area", 0, 'S', AreaBit(1), AreaBit(1), true},
      {"analog in another area", 0, 'S', AreaBit(1), AreaBit(2), false},
      {"analog output, keyed by its analog point", 1, 'C', AreaBit(2), AreaBit(2) | AreaBit(3), true},
      {"analog output outside", 1, 'M', AreaBit(1), AreaBit(4), false},
      {"digital, one of two areas", 2, 'S', AreaBit(1) | AreaBit(2), AreaBit(2), true},
      {"digital, maintenance", 2, 'M', AreaBit(5), AreaBit(5), true},
      {"digital, no areas for the letter", 2, 'C', 0, AreaBit(1), false},
      {"digital output in its area", 3, 'C', AreaBit(1), AreaBit(1), true},
      {"digital output outside", 3, 'C', AreaBit(1), AreaBit(2), false},
      {"device, area column F1000_AOJ", 4, 'S', AreaBit(3), AreaBit(3), true},
      {"device outside", 4, 'C', AreaBit(3), AreaBit(4), false},
      {"object in no area", 2, 'S', 0xFFFFFFFFu, 0, false},
      {"area 32 on both sides", 4, 'C', AreaBit(32), AreaBit(32), true},
      {"object in every area", 2, 'S', AreaBit(7), 0xFFFFFFFFu, true},
      {"user in every area", 0, 'M', 0xFFFFFFFFu, AreaBit(20), true},
      {"display right", 4, 'D', AreaBit(1), AreaBit(1), true},
      {"station, its own and its sub-group's points in the area", kStationCase, 'S', AreaBit(1), AreaBit(1), true},
      {"station, a point of its sub-group outside", kStationCase, 'S', AreaBit(1), AreaBit(1), false, true,
       AreaBit(2)},
      {"station outside", kStationCase, 'S', AreaBit(1) | AreaBit(2), AreaBit(3), false},
      {"station with a point in no area", kStationCase, 'S', 0xFFFFFFFFu, 0, false},
      {"station the model lacks", kStationCase, 'S', 0xFFFFFFFFu, AreaBit(1), false, false, 0, false},
      {"station in area 32", kStationCase, 'S', AreaBit(32), AreaBit(32), true},
  };
  return cases;
}

inline std::string AreaCaseNumber(size_t index) { return (index < 10 ? "0" : "") + std::to_string(index); }
inline std::string AreaCaseCode(size_t index) { return "AC" + AreaCaseNumber(index); }
inline std::string AreaCaseUser(size_t index) { return "areacase" + AreaCaseNumber(index); }
inline constexpr char kAreaCasePassword[] = "ac-Pass1";

// Writes every case's model rows as CSV files into folder and loads them into KVMODEL.
inline bool LoadAreaCaseModel(const std::string& folder, std::string& message) {
  struct Table {
    const char* name;
    const char* header;
  };
  // Per kind: the table, its columns (code first, area last) and the fixed middle of a row; then
  // the group table of the stations.
  const Table tables[] = {{"TB4007_ANAPOINT", "F4007_POINTCODE,F4007_AOJ"},
                          {"TB4008_AO", "F4007_POINTCODE,F4008_AOJ"},
                          {"TB4009_DIGPOINT", "F4009_POINTCODE,F1001_GROUPCODE,F4009_AOJ"},
                          {"TB4011_DO", "F4011_POINTCODE,F4011_CTRLVALUE,F4011_AOJ"},
                          {"TB1004_DEVICE", "F1004_DEVCODE,F1001_GROUPCODE,F1000_AOJ"},
                          {"TB1001_GROUP", "F1001_GROUPCODE,F1001_PARENTGROUPCODE"}};
  const char* const middle[] = {"", "", ",", "0,", ","};
  // The other table a case's code stands in: the analog point table for an analog output, the
  // digital one for every other kind but digital.
  const int decoy[] = {2, 0, 0, 2, 2};
  auto area = [](std::uint32_t mask) { return std::to_string(static_cast<std::int32_t>(mask)); };
  std::map<int, std::string> rows;
  const std::vector<AreaCase>& cases = AreaCases();
  for (size_t i = 0; i < cases.size(); ++i) {
    const AreaCase& c = cases[i];
    const std::string code = AreaCaseCode(i);
    // The model keeps an area value in a 32-bit column: area 32 makes it negative.
    const std::uint32_t opposite = c.covered ? 0 : c.userAreas;
    if (c.kind == kStationCase) {
      const std::string sub = code + "S";
      if (c.inModel) {
        rows[5] += code + ",\n" + sub + "," + code + "\n";
        rows[2] += code + "P," + code + "," + area(c.objectArea) + "\n";
        rows[2] += code + "Q," + sub + "," + area(c.subGroupApart ? c.subGroupArea : c.objectArea) + "\n";
      } else {
        rows[2] += code + "P," + code + "," + area(c.userAreas) + "\n";
      }
      rows[4] += code + "D," + code + "," + area(opposite) + "\n";
      continue;
    }
    rows[c.kind] += code + "," + middle[c.kind] + area(c.objectArea) + "\n";
    rows[decoy[c.kind]] += code + "," + middle[decoy[c.kind]] + area(opposite) + "\n";
  }
  for (const auto& [kind, lines] : rows) {
    const std::string file = folder + "/" + tables[kind].name + ".csv";
    std::ofstream(file, std::ios::binary) << tables[kind].header << "\n" << lines;
    if (!sorbin::LoadCsv(std::string("KVMODEL.") + tables[kind].name, file, message)) return false;
  }
  return true;
}

// Adds to settings one role and one account per case: the role holds "operator" and, for the
// case's letter only, the case's areas (all 32 areas are defined for them).
inline bool AddAreaCaseUsers(jonquel::Settings& settings) {
  for (int n = 1; n <= jonquel::kAreaCount; ++n) {
    if (settings.FindArea(n) == nullptr) settings.areas.push_back({n, "area " + std::to_string(n)});
  }
  const std::vector<AreaCase>& cases = AreaCases();
  for (size_t i = 0; i < cases.size(); ++i) {
    jonquel::Role role;
    role.name = AreaCaseUser(i);
    role.level = 1;
    role.privileges = {"operator"};
    role.areas[jonquel::RightIndex(cases[i].right)] = cases[i].userAreas;
    settings.roles.push_back(role);
    jonquel::Account account;
    account.name = AreaCaseUser(i);
    account.role = role.name;
    if (!jonquel::SetPassword(account, kAreaCasePassword)) return false;
    settings.accounts.push_back(account);
  }
  return true;
}
