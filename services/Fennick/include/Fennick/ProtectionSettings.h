// The setting values a protection relay holds, as the real-time table "protset" keeps them: one
// record per device, setting group and item, keyed "<device>/<group>/<item>". A read of a group
// (CScdCsi::ProtectionRead) answers with how many values it found, and the dialogs show them from
// here; a setting sent (CScdCsi::ProtectionSet) changes the item's value here. Texts are GBK.
#pragma once

#include <string>
#include <vector>

namespace fennick {

struct ProtectionSetting {
  int group = 0;
  int item = 0;
  std::string description;
  float value = 0;
  std::string unit;
};

// The items of one group of a device, in item order. False with the reason (GBK) when the table
// cannot be read; a group the device lacks gives none.
bool ReadProtectionSettings(const std::string& device, int group, std::vector<ProtectionSetting>& settings,
                            std::string& reason);

// The key of an item's record.
std::string ProtectionSettingKey(const std::string& device, int group, int item);

}  // namespace fennick
