// Version answers, GBK environment variables and debug output to the trace.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "compat/diag.h"
#include "compat/sys/all.h"

namespace {

// Checks the version answers, the conversion of environment values to GBK and the route of debug
// output. For the last, Collect is installed as the trace sink and appends to the vector behind
// g_traced. The pointer is set before the sink is installed and cleared after it is removed,
// because the vector is local to the test.
std::vector<std::string>* g_traced = nullptr;
void Collect(const char* text) {
  if (g_traced) g_traced->push_back(text);
}

TEST(SystemInfoTest, VersionIsAnNtSystem) {
  DWORD version = GetVersion();
  // A clear top bit marks an NT system; the low byte is the major version and the next byte the
  // minor, here 5.1.
  EXPECT_LT(version, 0x80000000u);
  EXPECT_EQ(version & 0xFF, 5u);
  EXPECT_EQ((version >> 8) & 0xFF, 1u);
  OSVERSIONINFO info{};
  info.dwOSVersionInfoSize = sizeof info;
  ASSERT_TRUE(GetVersionEx(&info));
  EXPECT_EQ(info.dwPlatformId, static_cast<DWORD>(VER_PLATFORM_WIN32_NT));
  EXPECT_GE(info.dwMajorVersion, 4u);
  OSVERSIONINFOEX extended{};
  extended.dwOSVersionInfoSize = sizeof extended;
  ASSERT_TRUE(GetVersionEx(reinterpret_cast<OSVERSIONINFO*>(&extended)));
  EXPECT_EQ(extended.wServicePackMajor, 3);
  // The size field stays 0, so the call cannot tell which structure it was given and must refuse.
  OSVERSIONINFO unsized{};
  EXPECT_FALSE(GetVersionEx(&unsized));
}

TEST(SystemInfoTest, EnvironmentVariablesInGbk) {
  setenv("KV_TEST_VALUE", "\xE5\x8E\x82\xE7\xAB\x99", 1);  // "厂站" in UTF-8
  char buffer[16];
  DWORD length = GetEnvironmentVariable("KV_TEST_VALUE", buffer, sizeof buffer);
  // Two characters take 6 bytes in UTF-8 but 4 in GBK. Success excludes the terminator from the
  // count; the size needed includes it, hence 5.
  EXPECT_EQ(length, 4u);
  EXPECT_EQ(std::string(buffer), "厂站");
  EXPECT_EQ(GetEnvironmentVariable("KV_TEST_VALUE", buffer, 4), 5u);  // too small: the size needed
  EXPECT_EQ(GetEnvironmentVariable("KV_TEST_VALUE", nullptr, 0), 5u);
  unsetenv("KV_TEST_VALUE");
  EXPECT_EQ(GetEnvironmentVariable("KV_TEST_VALUE", buffer, sizeof buffer), 0u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ENVVAR_NOT_FOUND));
}

TEST(SystemInfoTest, DebugOutputGoesToTheTrace) {
  std::vector<std::string> traced;
  g_traced = &traced;
  compat::SetTraceSink(Collect);
  OutputDebugString("调试输出\n");
  // Null text must add no entry, so the size checked below stays 1.
  OutputDebugString(nullptr);
  compat::SetTraceSink(nullptr);
  g_traced = nullptr;
  ASSERT_EQ(traced.size(), 1u);
  EXPECT_EQ(traced[0], "\xE8\xB0\x83\xE8\xAF\x95\xE8\xBE\x93\xE5\x87\xBA\n");  // in UTF-8
}

}  // namespace
