// The sandbox against hostile display scripts: what they must not reach (disk, bytecode, the
// process), the one bound of a run (also inside C, in waits and error handlers), the memory cap,
// and the environments that keep one display's changes from another's scripts.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
}

#include "ScriptTestSupport.h"
#include "script/ScriptLibrary.h"
#include "script/ScriptRunner.h"

using namespace script_test;

namespace {

// The chunk of source, precompiled by a plain Lua state.
std::string Bytecode(const char* source) {
  lua_State* L = luaL_newstate();
  std::string out;
  if (luaL_loadstring(L, source) == 0) {
    lua_dump(
        L,
        [](lua_State*, const void* p, size_t size, void* sink) {
          static_cast<std::string*>(sink)->append(static_cast<const char*>(p), size);
          return 0;
        },
        &out);
  }
  lua_close(L);
  return out;
}

std::string g_bytecode;
std::vector<std::string> g_kept;

int PushBytecode(lua_State* L) {
  lua_pushlstring(L, g_bytecode.data(), g_bytecode.size());
  return 1;
}

int Keep(lua_State* L) {
  size_t length = 0;
  const char* text = luaL_checklstring(L, 1, &length);
  g_kept.emplace_back(text, length);
  return 0;
}

class SandboxTest : public ::testing::Test {
 protected:
  static constexpr DWORD kBoundMs = 300;
  static constexpr size_t kCap = 8u << 20;

  SandboxTest() {
    Root();
    g_bytecode = Bytecode("note(99)");
    g_kept.clear();
    runner_.SetBusyLimitMs(kBoundMs);
    runner_.SetMemoryCapBytes(kCap);
    runner_.WithState([this](lua_State* L) {
      RegisterNotes(L, &notes_);
      lua_register(L, "bytecode", PushBytecode);
      lua_register(L, "keep", Keep);
    });
  }

  // The log line of the script named name (its first line) written after offset, "" for none.
  static std::string LineOf(const std::string& name, size_t offset) {
    const std::string log = LogText();
    const size_t at = log.find("[" + name + "]", offset);
    if (at == std::string::npos) return "";
    const size_t start = log.rfind('\n', at);
    const size_t end = log.find('\n', at);
    return log.substr(start == std::string::npos ? 0 : start + 1, end - (start == std::string::npos ? 0 : start + 1));
  }

  Notes notes_;
  CScriptRunner runner_;
};

const char* const kStopped = u8"超过300毫秒";
const char* const kMemoryCap = u8"内存上限";

TEST_F(SandboxTest, HostileScriptsAreRefusedOrStoppedAndTheRunnerGoesOn) {
  struct Case {
    const char* name;
    const char* body;
    const char* logged;  // in the script's log line
  };
  const Case cases[] = {
      // Files.
      {"loadfile", "loadfile('/etc/passwd')()", "loadfile"},
      {"dofile", "dofile('/etc/passwd')", "dofile"},
      {"package path", "package.path = '/tmp/?.lua' require('evil')", "package"},
      {"require from disk", "require('evil')", "evil"},
      // Bytecode.
      {"dump", "loadstring(string.dump(print))", "dump"},
      {"binary loadstring", "assert(loadstring(bytecode()))", u8"二进制"},
      {"binary load", "local c = bytecode() assert(load(function() local p = c c = nil return p end))", u8"二进制"},
      // The process and the collector.
      {"setlocale", "os.setlocale('C')", "setlocale"},
      {"os.getenv", "os.getenv('HOME')", "getenv"},
      {"newproxy", "getmetatable(newproxy(true)).__gc = function() while true do end end", "newproxy"},
      {"getfenv", "getfenv(0).string = nil", "getfenv"},
      {"collector stopped", "collectgarbage('stop')", "stop"},
      {"collector tuned", "collectgarbage('setpause', 1000)", "setpause"},
      // Time: error handlers, pattern matching and building inside C, waits.
      {"xpcall handler", "xpcall(function() error('x') end, function() while true do end end)", kStopped},
      {"xpcall past the bound", "xpcall(function() while true do end end, function() while true do end end)",
       kStopped},
      {"find", "string.find(string.rep('a', 5000), '.-.-.-.-.-.-.-.-b')", kStopped},
      {"match", "string.match(string.rep('a', 5000), '(.-)(.-)(.-)(.-)(.-)(.-)(.-)b')", kStopped},
      {"gmatch", "for _ in string.gmatch(string.rep('a', 5000), '.-.-.-.-.-.-.-b') do end", kStopped},
      {"gsub", "string.gsub(string.rep('a', 5000), '.-.-.-.-.-.-.-b', '')", kStopped},
      {"method find", "local s = ('a'):rep(5000) s:find('.-.-.-.-.-.-.-.-b')", kStopped},
      {"plain find", "string.find(string.rep('a', 1e6), string.rep('a', 5e5) .. 'b', 1, true)", kStopped},
      {"caught and retried", "while true do pcall(string.find, ('a'):rep(5000), '.-.-.-.-.-.-.-b') end", kStopped},
      {"rep in a loop", "while true do local s = string.rep('ab', 2^16) end", kStopped},
      {"sleep in a loop", "while true do sleep(1) end", kStopped},
      {"one long sleep", "sleep(1e9)", kStopped},
      {"pause in a loop", "while true do pause(20) end", kStopped},
      // Memory.
      {"rep past the cap", "for i = 1, 40 do local s = string.rep('ab', 2^24) end", kMemoryCap},
      {"hoard in a global", "hoard = {} while true do hoard[#hoard + 1] = string.rep('x', 1e5) .. #hoard end",
       kMemoryCap},
      {"tables without end", "local t = {} for i = 1, 1e9 do t[i] = {} end", kMemoryCap},
  };
  int n = 0;
  for (const Case& c : cases) {
    for (const bool queued : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (queued ? " (queued)" : " (now)"));
      // The cases that fill the memory get the time to reach the cap.
      runner_.SetBusyLimitMs(c.logged == kMemoryCap ? 20000 : kBoundMs);
      const std::string name = std::string("-- hostile ") + c.name;
      const std::string text = name + "\n" + c.body;
      const size_t offset = LogText().size();
      ++n;
      const std::string after = "note(" + std::to_string(n) + ")";
      if (queued) {
        EXPECT_EQ(0, runner_.RunScript(text.c_str(), FakeWindow(1), TRUE));
        runner_.RunScript(after.c_str(), FakeWindow(1), TRUE);
        ASSERT_TRUE(WaitFor([&] { return notes_.Has(n); })) << "the next queued script ran";
      } else {
        EXPECT_EQ(1, runner_.RunScript(text.c_str(), FakeWindow(1), FALSE));
        EXPECT_EQ(0, runner_.RunScript(after.c_str(), FakeWindow(1), FALSE));
        EXPECT_TRUE(notes_.Has(n)) << "the next script ran";
      }
      ASSERT_TRUE(WaitFor([&] { return !LineOf(name, offset).empty(); }));
      EXPECT_NE(std::string::npos, LineOf(name, offset).find(c.logged)) << LineOf(name, offset);
    }
  }
  EXPECT_FALSE(notes_.Has(99)) << "no bytecode ran";
  // The cap holds, but for the collector's own little after a run that met it.
  EXPECT_LE(runner_.PeakMemoryBytes(), kCap + kCap / 16);
  runner_.SetBusyLimitMs(kBoundMs);
  // What the hostile scripts held is gone: a hoarding window starts afresh.
  EXPECT_EQ(0, runner_.RunScript("assert(hoard == nil) collectgarbage()", FakeWindow(1), FALSE));
  EXPECT_LT(runner_.MemoryInUseBytes(), size_t{1} << 20);

  // A close script and an interlock script file are bounded the same way.
  EXPECT_EQ(1, runner_.RunCloseScript("string.find(('a'):rep(5000), '.-.-.-.-.-.-.-b')", FakeWindow(2)));
  WriteScript("endless_match.lua", "string.find(('a'):rep(5000), '.-.-.-.-.-.-.-b') dac.setresult(4, '')");
  char message[8] = {};
  EXPECT_EQ(kScriptFileRunError, runner_.RunScriptFile("endless_match.lua", message));
  EXPECT_NE(std::string::npos, LogText().find("[endless_match.lua]"));
}

TEST_F(SandboxTest, BinaryChunksAreRefusedFromFilesAndDisplaysAndNothingRuns) {
  g_bytecode = Bytecode("dac.setresult(9, 'compiled') note(99)");
  ASSERT_EQ(wardeck::script::kBinaryChunkMark, g_bytecode[0]);
  WriteScript("compiled.luc", g_bytecode);
  WriteScript("text.lua", "dac.setresult(3, 'text')");
  char message[8] = {};
  const size_t offset = LogText().size();
  EXPECT_EQ(kScriptFileLoadError, runner_.RunScriptFile("compiled.luc", message));
  EXPECT_NE(std::string::npos, LogText().find(u8"拒绝运行二进制代码块", offset));
  EXPECT_EQ(3, runner_.RunScriptFile("text.lua", message));

  // A display's script that is a binary chunk, run now and queued (its text ends at its first
  // zero byte, but its first byte tells already).
  EXPECT_EQ(1, runner_.RunScript(g_bytecode.c_str(), FakeWindow(1), FALSE));
  runner_.RunScript(g_bytecode.c_str(), FakeWindow(1), TRUE);
  runner_.RunScript("note(1)", FakeWindow(1), TRUE);
  ASSERT_TRUE(WaitFor([&] { return notes_.Has(1); }));
  EXPECT_FALSE(notes_.Has(99));
}

TEST_F(SandboxTest, TwoDisplaysDoNotSeeEachOthersChangesOfLibrariesOrGlobals) {
  CGWnd* a = FakeWindow(1);
  CGWnd* b = FakeWindow(2);
  const char* refused[] = {
      "string.upper = function() return 'forged' end",
      "rawset(string, 'upper', print)",
      "table.insert(math, 'shared')",
      "graph.yk = print",
      "dac.setresult = print",
      "setmetatable(string, {})",
      "getmetatable('').__index.upper = print",
      "setmetatable(_G, nil)",
  };
  for (const char* text : refused) {
    SCOPED_TRACE(text);
    EXPECT_EQ(1, runner_.RunScript(text, a, FALSE));
  }
  // Changes that are allowed stay with the display that made them.
  EXPECT_EQ(0, runner_.RunScript("shared = 5 print = 7 loadstring('leaked = 6')() "
                                 "rawset(_G, '_G', nil) tostring = function() return 'x' end",
                                 a, FALSE));
  EXPECT_EQ(0, runner_.RunScript("note(shared + leaked) note(print == 7 and 1 or 0) note(_G == nil and 1 or 0)", a,
                                 FALSE));
  EXPECT_EQ(0, runner_.RunScript("note(shared == nil and leaked == nil and 1 or 0) "
                                 "note(string.upper('a') == 'A' and math[1] == nil and 1 or 0) "
                                 "note(type(print) == 'function' and _G.string == string and 1 or 0) "
                                 "note(tostring(5) == '5' and require('string') == string and 1 or 0)",
                                 b, FALSE));
  EXPECT_EQ((std::vector<int>{11, 1, 1, 1, 1, 1, 1}), notes_.Get());
  // A window that went away leaves nothing to the next window at its address.
  runner_.RemoveRequests(a);
  EXPECT_EQ(0, runner_.RunScript("note(shared == nil and 2 or 0)", a, FALSE));
  EXPECT_EQ(2, notes_.Get().back());
}

TEST_F(SandboxTest, TheBoundedLibraryFunctionsGiveLuasOwnResults) {
  const char* expressions[] = {
      "string.find('hello world', 'o w')",
      "string.find('hello world', 'l+')",
      "string.find('a.b', '.', 1, true)",
      "string.find('abc', '', 10)",
      "string.find('abc', 'b', -1)",
      "string.find('key = value', '(%w+)%s*=%s*(%w+)')",
      "string.find('aXb', '()X()')",
      "string.match('  trim  ', '^%s*(.-)%s*$')",
      "string.match('f(a(b)c)d', '%b()')",
      "string.match('THE (quick) fox', '%f[%a]%a+', 5)",
      "string.match('2024-01-02', '(%d+)-(%d+)-(%d+)')",
      "string.match('abab', '(ab)%1')",
      "string.match('[x]', '[%]]')",
      "string.match('a-b', '[a-]+')",
      "string.gsub('hello world', 'o', '0')",
      "string.gsub('hello world', '(%w+)', '<%1>')",
      "string.gsub('abc', '%w', '%0%0', 2)",
      "string.gsub('$name is $age', '%$(%w+)', {name = 'Li', age = 3})",
      "string.gsub('a b c', '%a', function(c) return c:upper() end)",
      "string.gsub('abc', '', '-')",
      "string.gsub('abc', '^a', 'x')",
      "table.concat({string.byte(string.rep('ab', 3), 1, -1)}, ',')",
      "string.rep('x', 0) .. '|' .. string.rep('', 5) .. '|' .. string.rep('ab', 2.7)",
      "(function() local r = {} for k, v in string.gmatch('a=1, b=2', '(%w+)=(%w+)') do r[#r + 1] = k .. v end "
      "return table.concat(r, ';') end)()",
      "(function() local r = {} for w in string.gmatch('one two', '%a*') do r[#r + 1] = '[' .. w .. ']' end "
      "return table.concat(r) end)()",
      "(function() local t = {5, 3, 9, 1} table.sort(t) return table.concat(t, ',') end)()",
      "(function() local t = {5, 3, 9, 1} table.sort(t, function(x, y) return x > y end) "
      "return table.concat(t, ',') end)()",
      "select('#', xpcall(function() return 1, 2 end, print))",
      "xpcall(function() error('e1', 0) end, function(m) return 'handled ' .. m end)",
      "pcall(string.find, 'a', '(')",
      "pcall(string.rep)",
      "pcall(string.gsub, 'a', 'a', true)",
  };
  // Each expression's results as one text: in a plain state with Lua's own libraries, then in the
  // runner.
  auto wrap = [](const char* expression) {
    return std::string("local r = {") + expression +
           "} for i = 1, #r do r[i] = tostring(r[i]) end keep(table.concat(r, ' '))";
  };
  std::vector<std::string> expected;
  lua_State* plain = luaL_newstate();
  luaL_openlibs(plain);
  lua_register(plain, "keep", Keep);
  for (const char* expression : expressions) {
    ASSERT_EQ(0, luaL_dostring(plain, wrap(expression).c_str())) << expression << ": " << lua_tostring(plain, -1);
  }
  lua_close(plain);
  expected.swap(g_kept);
  for (const char* expression : expressions) {
    EXPECT_EQ(0, runner_.RunScript(wrap(expression).c_str(), FakeWindow(1), FALSE)) << expression;
  }
  ASSERT_EQ(expected.size(), g_kept.size());
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(expected[i], g_kept[i]) << expressions[i];
}

TEST(ScriptRunnerMemorySetting, TheCapComesFromTheRuntimeIni) {
  Root();
  struct Case {
    const char* line;
    size_t expected;
  };
  const Case cases[] = {
      {"脚本内存上限=16", size_t{16} << 20},
      {"脚本内存上限=1", size_t{kLeastScriptMemoryCapMiB} << 20},
      {"脚本内存上限=0", size_t{kDefaultScriptMemoryCapMiB} << 20},
      {"其他=1", size_t{kDefaultScriptMemoryCapMiB} << 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    Root().WriteFile("cfg/Wardeckcfg.ini", std::string("[全局定义]\n") + c.line + "\n");
    CScriptRunner runner;
    EXPECT_EQ(c.expected, runner.GetMemoryCapBytes());
  }
  std::remove(Root().Join("cfg/Wardeckcfg.ini").c_str());
}

}  // namespace
