// The sample logic functions, bound by name from the sample cfg\logic.ini as the runtime binds them.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "compat/profile.h"
#include "compat/sys/library.h"

namespace {

// GetProcAddress returns an untyped address, so nothing checks that an exported function really
// has this signature; the two must be kept in step by hand.
typedef int (*LogicFunction)(int* values, int count);

// Entry name -> function, for every logic of the sample ini.
std::map<std::string, LogicFunction> BindSampleLogics() {
  // The ini is followed in steps: the global section gives the count and, under a numbered key
  // starting at 1, the name of each logic's section; that section gives the library file and the
  // entry name.
  std::string ini = std::string(SAMPLE_DIR) + "/cfg/logic.ini";
  std::map<std::string, LogicFunction> bound;
  int count = static_cast<int>(GetPrivateProfileInt("全局定义", "逻辑个数", 0, ini.c_str()));
  for (int i = 1; i <= count; ++i) {
    char key[32], section[64] = {0}, file[260] = {0}, entry[64] = {0};
    std::snprintf(key, sizeof key, "逻辑%d", i);
    GetPrivateProfileString("全局定义", key, "", section, sizeof section, ini.c_str());
    GetPrivateProfileString(section, "文件", "", file, sizeof file, ini.c_str());
    GetPrivateProfileString(section, "接口", "", entry, sizeof entry, ini.c_str());
    HMODULE module = LoadLibrary(file);
    // A library that does not load leaves its logic out of the map, which shows as a size below 4.
    // A missing entry point is stored as null instead and fails the null check. Loaded modules are
    // not freed here, so the pointers stay valid after the return.
    if (module == nullptr) continue;
    bound[entry] = reinterpret_cast<LogicFunction>(GetProcAddress(module, entry));
  }
  return bound;
}

TEST(SampleLogic, EveryLogicOfTheSampleIniBinds) {
  auto logics = BindSampleLogics();
  ASSERT_EQ(4u, logics.size());
  for (const auto& [name, function] : logics) EXPECT_NE(nullptr, function) << name;
}

TEST(SampleLogic, FunctionsAsATable) {
  auto logics = BindSampleLogics();
  // Any nonzero value counts as on, negative ones too: {1, 0, 7, 0, -3} has 3 on. An empty block
  // gives 0 from every function, even from LogicAllOff.
  struct Case {
    const char* entry;
    std::vector<int> values;
    int expected;
  } cases[] = {
      {"LogicAllOn", {1, 1, 1}, 1},   {"LogicAllOn", {1, 0, 1}, 0},  {"LogicAllOn", {-1, 2}, 1},
      {"LogicAllOn", {}, 0},          {"LogicAnyOn", {0, 0, 5}, 1},  {"LogicAnyOn", {0, 0}, 0},
      {"LogicAnyOn", {}, 0},          {"LogicCountOn", {1, 0, 7, 0, -3}, 3},
      {"LogicCountOn", {0}, 0},       {"LogicCountOn", {}, 0},       {"LogicAllOff", {0, 0}, 1},
      {"LogicAllOff", {0, 1}, 0},     {"LogicAllOff", {}, 0},
  };
  for (Case& c : cases) {
    // For a name that was not bound, operator[] inserts a null pointer, which the next line
    // catches.
    LogicFunction f = logics[c.entry];
    ASSERT_NE(nullptr, f) << c.entry;
    int* block = c.values.empty() ? nullptr : c.values.data();
    EXPECT_EQ(c.expected, f(block, static_cast<int>(c.values.size()))) << c.entry << " of " << c.values.size();
  }
  // A block given with a count of 0 or below is not read.
  int one = 1;
  // The block holds 1, so LogicAllOn, LogicAnyOn and LogicCountOn would answer 1 if they read it.
  for (const auto& [name, f] : logics) {
    EXPECT_EQ(0, f(&one, 0)) << name;
    EXPECT_EQ(0, f(&one, -4)) << name;
  }
}

}  // namespace
