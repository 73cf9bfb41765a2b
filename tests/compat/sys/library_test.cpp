// Loading a library built for the tests.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <string>

#include "compat/sys/all.h"

namespace {

// Cuts SYS_PROBE_PATH at its last slash. The folder comes back without a trailing slash, so
// callers add the separator themselves.
std::string ProbeFolder() {
  std::string path = SYS_PROBE_PATH;
  return path.substr(0, path.rfind('/'));
}

TEST(SysLibraries, DllNameFindsTheSharedObjectBesideItAndEntriesAreCalled) {
  // The spellings cover both separators, another letter case, the shared object's own name and
  // bare names without a folder. Each round frees its handle before the next name is tried.
  for (std::string name : {ProbeFolder() + "\\SysProbe.dll", ProbeFolder() + "/SYSPROBE.DLL",
                           ProbeFolder() + "/libSysProbe.so", std::string("SysProbe.dll"), std::string("SysProbe")}) {
    HMODULE module = LoadLibrary(name.c_str());
    ASSERT_NE(module, nullptr) << name;
    auto add = reinterpret_cast<int (*)(int, int)>(GetProcAddress(module, "ProbeAdd"));
    ASSERT_NE(add, nullptr) << name;
    EXPECT_EQ(add(2, 3), 5);
    EXPECT_TRUE(FreeLibrary(module));
  }
}

TEST(SysLibraries, LoadingTwiceSharesTheModuleUntilBothAreFreed) {
  HMODULE first = LoadLibrary(SYS_PROBE_PATH);
  // A different spelling of the same library must lead to the same module handle, not to a second
  // copy.
  HMODULE second = LoadLibrary((ProbeFolder() + "/SysProbe.dll").c_str());
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first, second);
  auto count = reinterpret_cast<int (*)()>(GetProcAddress(first, "ProbeCountCalls"));
  ASSERT_NE(count, nullptr);
  // ProbeCountCalls returns a counter kept inside the library and raised by each call. If before
  // is 1, the next call gives 2; a library unloaded and loaded afresh would start again at 1.
  int before = count();
  EXPECT_TRUE(FreeLibrary(second));
  EXPECT_EQ(count(), before + 1);  // still loaded: the state is the same
  EXPECT_TRUE(FreeLibrary(first));
  // Two loads allow two frees. The third finds a handle that no longer stands for a module.
  EXPECT_FALSE(FreeLibrary(first));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

TEST(SysLibraries, MissingLibrariesAndEntriesFailCleanly) {
  EXPECT_EQ(LoadLibrary("NoSuchProbe.dll"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
  EXPECT_EQ(LoadLibrary((ProbeFolder() + "\\none.dll").c_str()), nullptr);
  HMODULE module = LoadLibrary(SYS_PROBE_PATH);
  ASSERT_NE(module, nullptr);
  EXPECT_EQ(GetProcAddress(module, "CreatePlugIn"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PROC_NOT_FOUND));
  FreeLibrary(module);
  // The address of a local variable is not null, yet no LoadLibrary call returned it. The handle
  // has to be checked against known modules to be refused with this error.
  EXPECT_EQ(GetProcAddress(reinterpret_cast<HMODULE>(&module), "ProbeAdd"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

TEST(SysLibraries, AFileThatDoesNotLoadKeepsTheLoadersMessage) {
  // The process id keeps test programs that run at the same time from sharing the file.
  const std::string path = ::testing::TempDir() + "NotALibrary" + std::to_string(::getpid()) + ".so";
  FILE* file = std::fopen(path.c_str(), "w");
  ASSERT_NE(file, nullptr);
  std::fputs("not a shared object\n", file);
  std::fclose(file);
  // The file exists but is no shared object. The error code is the same as for a missing library,
  // so the loader's message is what tells the two cases apart.
  EXPECT_EQ(LoadLibrary(path.c_str()), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
  EXPECT_NE(compat::LastLoaderMessage().find("NotALibrary"), std::string::npos) << compat::LastLoaderMessage();
  // This failure must also clear the message left by the one before it.
  EXPECT_EQ(LoadLibrary("NoSuchProbe.dll"), nullptr);
  EXPECT_EQ(compat::LastLoaderMessage(), "") << "no file was found: nothing from the loader";
  HMODULE module = LoadLibrary(SYS_PROBE_PATH);
  ASSERT_NE(module, nullptr);
  EXPECT_EQ(compat::LastLoaderMessage(), "");
  FreeLibrary(module);
  std::remove(path.c_str());
}

TEST(SysLibraries, ModuleFileNameIsTheLoadedPathCutToTheBuffer) {
  HMODULE module = LoadLibrary(SYS_PROBE_PATH);
  ASSERT_NE(module, nullptr);
  char path[MAX_PATH];
  DWORD length = GetModuleFileName(module, path, sizeof path);
  EXPECT_EQ(std::string(path, length), SYS_PROBE_PATH);
  char small[8];
  // Eight bytes hold seven characters and the terminating null. A cut name returns the buffer's
  // size, 8, and not the 7 characters copied.
  EXPECT_EQ(GetModuleFileName(module, small, sizeof small), 8u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  EXPECT_EQ(std::string(small), std::string(SYS_PROBE_PATH).substr(0, 7));
  FreeLibrary(module);

  // A null module stands for the running program itself.
  length = GetModuleFileName(nullptr, path, sizeof path);
  ASSERT_GT(length, 0u);
  EXPECT_NE(std::string(path).find("sys_tests"), std::string::npos);
}

}  // namespace
