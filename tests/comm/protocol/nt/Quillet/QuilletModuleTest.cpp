/*
 * Loads the built module at run time, creates a protocol through its exported factory function and
 * checks the fixed answers of a protocol that was never given any interfaces. A trace sink set
 * before the load collects the module's messages on loading and unloading.
 */
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Gastrel/ProtocolBase.h"
#include "compat/diag.h"

namespace {

std::vector<std::string> g_traces;
void CollectTrace(const char* utf8Text) { g_traces.emplace_back(utf8Text); }

std::string ModulePath() { return QUILLET_MODULE_PATH; }

TEST(QuilletModule, LoadsCreatesItsProtocolAndTracesLoadAndUnload) {
  g_traces.clear();
  compat::SetTraceSink(&CollectTrace);
  void* handle = dlopen(ModulePath().c_str(), RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(handle, nullptr) << dlerror();
  EXPECT_EQ(g_traces, std::vector<std::string>{"QUILLET.DLL Initializing!\n"});

  auto create = reinterpret_cast<CreateProtocolFunction>(dlsym(handle, kCreateProtocolSymbol));
  ASSERT_NE(create, nullptr);
  std::unique_ptr<CProtocolBase> protocol(create());
  ASSERT_NE(protocol, nullptr);
  EXPECT_EQ(protocol->SendProc(), 1);
  EXPECT_EQ(protocol->Reserved5(), 0);
  EXPECT_EQ(protocol->OnLinkEvent(5), 1);
  protocol.reset();

  // The protocol is already destroyed here, because its code belongs to the module.
  dlclose(handle);
  compat::SetTraceSink(nullptr);
  ASSERT_EQ(g_traces.size(), 2u);
  EXPECT_EQ(g_traces[1], "QUILLET.DLL Terminating!\n");
}

}  // namespace
