// Every script shipped with the sample station fits the runtime's default compile cap, with room to
// spare, and compiles: the cap refuses hostile texts, never the system's own.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

#include "compat/gbk.h"
#include "graph/BaseObj.h"
#include "graph/FeatureLayer.h"
#include "graph/VGGraph.h"
#include "script/ScriptRunner.h"

namespace {

struct ShippedScript {
  std::string where;
  std::string text;
};

// Copies the bytes, because the graph that holds them is destroyed at the end of each pass through
// the display files. The explicit length keeps any zero bytes inside a script.
void Add(std::vector<ShippedScript>& scripts, const std::string& where, const char* data, size_t length) {
  if (data != nullptr && length > 0) scripts.push_back({where, std::string(data, length)});
}

std::vector<ShippedScript> SampleScripts() {
  std::vector<ShippedScript> scripts;
  const std::filesystem::path sample(RUNTIME_SAMPLE_DIR);
  for (const auto& entry : std::filesystem::recursive_directory_iterator(sample / "graph")) {
    const std::string extension = entry.path().extension().string();
    if (extension != ".SVM" && extension != ".svm") continue;
    const std::string name = entry.path().filename().string();
    // The display library takes system paths, GBK (a train's display is named in Chinese).
    std::string path;
    // A name that cannot be converted is recorded as a failure and skipped, so the remaining
    // displays are still collected.
    if (!gbk::FromUtf8(entry.path().string(), path)) {
      ADD_FAILURE() << name << ": not a GBK name";
      continue;
    }
    CVGGraph graph;
    // EXPECT rather than ASSERT: GoogleTest's fatal assertions return without a value, which a
    // function returning a vector cannot do.
    EXPECT_EQ(OPENPIC_OK, graph.OpenPic(path.c_str())) << name;
    Add(scripts, name + " load", graph.m_ScriptDataload, graph.GetScriptLenload());
    Add(scripts, name + " run", graph.m_ScriptDatarun, graph.GetScriptLenrun());
    Add(scripts, name + " close", graph.m_ScriptDataclose, graph.GetScriptLenclose());
    CEasyList* layers = graph.GetAllFeatureLayers();
    // The null tests sit in the loop conditions, so a missing layer list, layer or object list
    // simply gives no passes.
    for (int l = 0; layers != nullptr && l < layers->GetListLen(); ++l) {
      auto* layer = static_cast<CFeatureLayer*>(layers->GetNth(l));
      const CEasyList* objects = layer != nullptr ? layer->GetObjects() : nullptr;
      for (int o = 0; objects != nullptr && o < objects->GetListLen(); ++o) {
        auto* object = static_cast<CBaseObj*>(objects->GetNth(o));
        if (object == nullptr) continue;
        const std::string where = name + " " + object->GetObjectName();
        if (object->GetScriptLen() > 0) Add(scripts, where, object->m_pScriptData, object->GetScriptLen());
        if (object->GetScriptLenRun() > 0) Add(scripts, where + " run", object->m_pScriptDataRun, object->GetScriptLenRun());
      }
    }
  }
  for (const auto& entry : std::filesystem::directory_iterator(sample / "data" / "script")) {
    // Binary mode keeps line endings as stored, so the size measured against the cap is that of
    // the file.
    std::ifstream in(entry.path(), std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    scripts.push_back({entry.path().filename().string(), bytes.str()});
  }
  return scripts;
}

TEST(ShippedScripts, FitTheDefaultCompileCapAndCompile) {
  const std::vector<ShippedScript> scripts = SampleScripts();
  // With an empty list the loop below would check nothing and the test would still pass.
  ASSERT_FALSE(scripts.empty());
  const size_t cap = static_cast<size_t>(kDefaultScriptCompileCapKiB) * 1024;
  lua_State* L = luaL_newstate();
  for (const ShippedScript& script : scripts) {
    SCOPED_TRACE(script.where);
    // The room to spare is a factor of eight: with a cap of 1024 KiB, for instance, a script could
    // have at most 128 KiB.
    EXPECT_LE(script.text.size() * 8, cap);
    // Loading only compiles the chunk and does not run it, so the bare state needs no libraries or
    // station functions. On failure the message is on top of the stack.
    EXPECT_EQ(0, luaL_loadbuffer(L, script.text.data(), script.text.size(), "shipped")) << lua_tostring(L, -1);
    // Removes the compiled chunk or the error message, so the shared state's stack does not grow
    // with each script.
    lua_settop(L, 0);
  }
  lua_close(L);
}

}  // namespace
