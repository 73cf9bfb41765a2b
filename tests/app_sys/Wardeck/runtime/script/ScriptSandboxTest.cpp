// The sandbox against hostile display scripts: what they must not reach (disk, bytecode, the
// process), the one bound of a run (also inside C, in waits and error handlers), the memory cap
// and each window's charge, and the environments that keep one display's changes from another's
// scripts.
#include <gtest/gtest.h>

#include <chrono>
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
const char* const kTooLong = u8"超过编译上限";
// How far past its bound a stopped script may end: looks at the bound come every few thousand
// steps, and the sanitizer's build is slow.
constexpr auto kMargin = std::chrono::milliseconds(1500);

// The hostile scripts of a table: each run now and queued, then the window's next script.
struct HostileCase {
  const char* name;
  const char* body;
  const char* logged;  // in the script's log line
};

TEST_F(SandboxTest, HostileScriptsAreRefusedOrStoppedAndTheRunnerGoesOn) {
  using Case = HostileCase;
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
      // Counts and ranges Lua trusts.
      {"unpack past the stack", "unpack({}, -1e9, 1.5e9)", "too many results to unpack"},
      {"unpack caught", "while true do pcall(unpack, {}, -1e9, 1.5e9) end", kStopped},
      {"insert far below", "table.insert({}, -2^27, 1)", "position out of bounds"},
      {"insert past int", "table.insert({}, 2^31 + 5, 1)", "position out of bounds"},
      // A stop is not caught: by resume, wrap, pcall or xpcall, nor inside a coroutine.
      {"stop in a coroutine", "coroutine.resume(coroutine.create(function() while true do end end))", kStopped},
      {"stop in a callback of a coroutine",
       "coroutine.resume(coroutine.create(function() string.gsub('abc', '%w', function() while true do end end) end))",
       kStopped},
      {"stop in a wrapped coroutine caught",
       "pcall(coroutine.wrap(function() string.find(('a'):rep(5000), '.-.-.-.-.-.-.-b') end))", kStopped},
      {"stop caught by pcall", "pcall(function() while true do end end)", kStopped},
      {"stop caught by xpcall", "xpcall(function() while true do end end, function() return 'fine' end)", kStopped},
      {"a tree of coroutines",
       "local function grow() for i = 1, 2 do coroutine.resume(coroutine.create(grow)) end end grow()", kStopped},
      {"a tree of wrapped coroutines",
       "local function grow() for i = 1, 2 do pcall(coroutine.wrap(grow)) end end grow()", kStopped},
      // Work inside C that the count hook never sees.
      {"an and chain", "assert(loadstring('local a; return a' .. string.rep(' and a', 60000)))", kTooLong},
      {"load from a C reader", "assert(load(math.random))", kTooLong},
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
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(1, runner_.RunScript(text.c_str(), FakeWindow(1), FALSE));
        if (c.logged == kStopped) {
          EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(kBoundMs) + kMargin);
        }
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

// Work inside C that the count hook never sees meets the bound all the same: the compiler (when
// the compile cap lets a long text through), load's reader and sort's order, whatever function
// they are, and the shifts of table.insert.
TEST_F(SandboxTest, WorkInsideCEndsAtTheBound) {
  runner_.SetCompileCapBytes(size_t{16} << 20);
  runner_.SetMemoryCapBytes(size_t{64} << 20);
  const std::string chain = "local a; return a" + [] {
    std::string terms;
    for (int i = 0; i < 120000; ++i) terms += " and a";
    return terms;
  }();
  WriteScript("chain.lua", "-- chain\n" + chain);
  struct Case {
    const char* name;
    std::string text;  // a display's script, or a script file's name
    bool file;
  };
  const Case cases[] = {
      {"loadstring", "assert(loadstring('local a; return a' .. string.rep(' and a', 120000)))", false},
      {"load of pieces", "local n = 0 assert(load(function() n = n + 1 "
       "if n == 1 then return 'local a; return a' elseif n <= 120000 then return ' and a' end end))",
       false},
      {"load from a C reader", "assert(load(math.random))", false},
      {"a display's script", chain, false},
      {"a script file", "chain.lua", true},
      // The collection first: the table before was as large.
      {"sort by a C order", "collectgarbage() local t = {} for i = 1, 2e6 do t[i] = i % 7 end table.sort(t, rawequal)",
       false},
      {"sort by Lua's order",
       "collectgarbage() local t = {} for i = 1, 2e6 do t[i] = (i * 7919) % 65521 end table.sort(t)", false},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const size_t offset = LogText().size();
    const auto start = std::chrono::steady_clock::now();
    if (c.file) {
      char message[8] = {};
      EXPECT_EQ(kScriptFileLoadError, runner_.RunScriptFile(c.text.c_str(), message));
    } else {
      EXPECT_EQ(1, runner_.RunScript(c.text.c_str(), FakeWindow(1), FALSE));
    }
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(kBoundMs) + kMargin);
    EXPECT_NE(std::string::npos, LogText().find(kStopped, offset)) << LogText().substr(offset);
    const std::string after = "note(" + std::to_string(++n) + ")";
    EXPECT_EQ(0, runner_.RunScript(after.c_str(), FakeWindow(1), FALSE));
    EXPECT_TRUE(notes_.Has(n));
  }
}

// Lua 5.1 takes these counts, ranges and positions as they come: here each gives an error or a
// sound result, never a crash or billions of steps.
TEST_F(SandboxTest, CountsRangesAndPositionsAreChecked) {
  struct Case {
    const char* expression;  // results joined by spaces
    const char* expected;
  };
  const Case cases[] = {
      {"pcall(unpack, {}, -1e9, 1.5e9)", "false too many results to unpack"},
      {"pcall(unpack, {}, 1, 8001)", "false too many results to unpack"},
      {"pcall(unpack, {}, 1, 2^60)", "false too many results to unpack"},
      {"select('#', unpack({}, 2^31 - 2, 2^31 + 5))", "8"},
      {"unpack({1, 2, 3}, -1, 1)", "nil nil 1"},
      {"unpack({1, 2, 3}, 2.9)", "2 3"},
      {"select('#', unpack({1, 2}, 0/0, 1))", "2"},
      {"pcall(select, -2^40, 1, 2)", "false bad argument #1 to '?' (index out of range)"},
      {"select(2^40, 1, 2)", ""},
      {"select(2^32 + 1, 'a', 'b')", ""},
      {"select(-1, 'a', 'b')", "b"},
      {"pcall(table.concat, {}, '', -2^31, 2^31 - 1)", "false invalid value (nil) at index -2147483648 in table for 'concat'"},
      {"pcall(table.concat, {'a', {}}, ',')", "false invalid value (table) at index 2 in table for 'concat'"},
      {"table.concat({1, 2, 3}, ', ', 2)", "2, 3"},
      {"table.concat({'a', 'b'}, '', 3, 2)", ""},
      {"pcall(string.format, '%100d', 1)", "false invalid format (width or precision too long)"},
      {"#string.format('%-+ #099.99f', -1e308)", "410"},
      {"pcall(string.byte, string.rep('a', 10000), 1, -1)", "false stack overflow (string slice too long)"},
      {"pcall(table.insert, {}, -2^27, 1)", "false bad argument #2 to '?' (position out of bounds)"},
      {"pcall(table.insert, {}, 0, 1)", "false bad argument #2 to '?' (position out of bounds)"},
      {"pcall(table.insert, {}, 0/0, 1)", "false bad argument #2 to '?' (position out of bounds)"},
      {"(function() local t = {1, 2} table.insert(t, 1.5, 'x') table.insert(t, 9, 'y') return t[1], t[2], t[9] end)()",
       "x 1 y"},
      {"table.remove({1, 2, 3}, -2^31)", ""},
      {"pcall(table.sort, {3, 1, 2}, 5)", "false bad argument #2 to '?' (function expected, got number)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expression);
    g_kept.clear();
    const std::string text = std::string("local function pack(...) return {n = select('#', ...), ...} end "
                                         "local r = pack(") +
                             c.expression + ") local s = {} for i = 1, r.n do s[i] = tostring(r[i]) end " +
                             "keep(table.concat(s, ' '))";
    ASSERT_EQ(0, runner_.RunScript(text.c_str(), FakeWindow(1), FALSE)) << LogText().substr(LogText().size() - 300);
    ASSERT_EQ(1u, g_kept.size());
    EXPECT_EQ(c.expected, g_kept[0]);
  }
}

// A text at the compile cap compiles; one byte more does not, as a display's script or through load.
TEST(ScriptRunnerCompileCap, ATextAtTheCapCompilesOneByteMoreDoesNot) {
  Root();
  CScriptRunner runner;
  runner.SetCompileCapBytes(200);
  const std::string fits = "local x = 1" + std::string(200 - 11, ' ');
  EXPECT_EQ(0, runner.RunScript(fits.c_str(), FakeWindow(1), FALSE));
  EXPECT_EQ(1, runner.RunScript((fits + " ").c_str(), FakeWindow(1), FALSE));
  EXPECT_NE(std::string::npos, LogText().find(u8"脚本长度201字节超过编译上限200字节"));
  EXPECT_EQ(0, runner.RunScript("assert(loadstring(string.rep(' ', 200))) local f, m = loadstring(string.rep(' ', 201)) "
                                "assert(f == nil and m:find('201'))",
                                FakeWindow(1), FALSE));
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

// Each window's memory is what its own runs made and still hold, whichever run frees it; a
// window that went away no longer counts towards the shares.
TEST_F(SandboxTest, EachWindowIsChargedWithWhatItsRunsKeep) {
  constexpr size_t kKiB = 1024;
  CGWnd* a = FakeWindow(1);
  CGWnd* b = FakeWindow(2);
  ASSERT_EQ(0, runner_.RunScript("big = string.rep('x', 2^20)", a, FALSE));
  ASSERT_EQ(0, runner_.RunScript("small = 1", b, FALSE));
  EXPECT_GE(runner_.WindowMemoryBytes(a), 1024 * kKiB);
  EXPECT_LT(runner_.WindowMemoryBytes(b), 64 * kKiB);
  const size_t twoWindows = runner_.MemoryShareBytes();
  // A lets go; B's run frees it, and A is credited with it.
  ASSERT_EQ(0, runner_.RunScript("big = nil", a, FALSE));
  ASSERT_EQ(0, runner_.RunScript("collectgarbage() small = small + 1", b, FALSE));
  EXPECT_LT(runner_.WindowMemoryBytes(a), 64 * kKiB);
  EXPECT_LT(runner_.WindowMemoryBytes(b), 64 * kKiB);
  // The cap less the library, in equal parts.
  EXPECT_LT(twoWindows, kCap / 2);
  EXPECT_GT(twoWindows, kCap / 2 - 512 * kKiB);
  runner_.RemoveRequests(a);
  EXPECT_EQ(0, runner_.RunScript("assert(small == 2)", b, FALSE));
  EXPECT_EQ(0u, runner_.WindowMemoryBytes(a));
  // B's share is whole again (but for the rounding of the halves).
  EXPECT_GE(runner_.MemoryShareBytes(), 2 * twoWindows);
  EXPECT_LE(runner_.MemoryShareBytes(), 2 * twoWindows + 1);
}

// Lua keeps one copy of equal strings: what a window that went away made and another window keeps
// is charged to the window keeping it, wherever in its globals it keeps it; what no window is seen
// to keep (a suspended coroutine's local) is taken from every share instead.
TEST_F(SandboxTest, WhatAWindowThatWentAwayLeavesIsChargedToTheWindowKeepingIt) {
  constexpr size_t kMiB = size_t{1} << 20;
  const struct {
    const char* what;
    const char* keep;
    bool seen;
  } cases[] = {
      {"a global", "kept = made()", true},
      {"a key of a table", "kept = {[made()] = 1}", true},
      {"deep in tables", "kept = {{{{made()}}}}", true},
      {"an upvalue", "local s = made() kept = function() return s end", true},
      {"a field of a metatable", "kept = setmetatable({}, {s = made()})", true},
      {"a suspended coroutine's local",
       "kept = coroutine.create(function() local s = made() coroutine.yield() end) coroutine.resume(kept)", false},
  };
  char letter = 'a';
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CScriptRunner runner;
    runner.SetMemoryCapBytes(kCap);
    const size_t whole = runner.MemoryShareBytes();
    const std::string made =
        std::string("local function made() return string.rep('") + letter++ + "', 2^20) end\n";
    CGWnd* maker = FakeWindow(1);
    CGWnd* keeper = FakeWindow(2);
    ASSERT_EQ(0, runner.RunScript((made + "mine = made()").c_str(), maker, FALSE));
    ASSERT_EQ(0, runner.RunScript((made + c.keep).c_str(), keeper, FALSE));
    // Control: while its maker is there, the string is the maker's.
    EXPECT_GE(runner.WindowMemoryBytes(maker), kMiB);
    EXPECT_LT(runner.WindowMemoryBytes(keeper), kMiB / 4);
    runner.RemoveRequests(maker);
    if (c.seen) {
      EXPECT_GE(runner.WindowMemoryBytes(keeper), kMiB);
      EXPECT_GT(runner.MemoryShareBytes(), whole - kMiB / 4);
    } else {
      EXPECT_LT(runner.WindowMemoryBytes(keeper), kMiB / 4);
      EXPECT_LT(runner.MemoryShareBytes(), whole - kMiB);
    }
  }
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

TEST(ScriptRunnerCapSettings, TheCapsComeFromTheRuntimeIni) {
  Root();
  size_t (CScriptRunner::*const memory)() const = &CScriptRunner::GetMemoryCapBytes;
  size_t (CScriptRunner::*const compile)() const = &CScriptRunner::GetCompileCapBytes;
  struct Case {
    const char* line;
    size_t (CScriptRunner::*cap)() const;
    size_t expected;
  };
  const Case cases[] = {
      {"脚本内存上限=16", memory, size_t{16} << 20},
      {"脚本内存上限=1", memory, size_t{kLeastScriptMemoryCapMiB} << 20},
      {"脚本内存上限=0", memory, size_t{kDefaultScriptMemoryCapMiB} << 20},
      {"其他=1", memory, size_t{kDefaultScriptMemoryCapMiB} << 20},
      {"脚本编译上限=16", compile, size_t{16} << 10},
      {"脚本编译上限=0", compile, size_t{kDefaultScriptCompileCapKiB} << 10},
      {"脚本编译上限=-3", compile, size_t{kDefaultScriptCompileCapKiB} << 10},
      {"脚本编译上限=999999999", compile, size_t{kLargestScriptCompileCapKiB} << 10},
      {"其他=1", compile, size_t{kDefaultScriptCompileCapKiB} << 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    Root().WriteFile("cfg/Wardeckcfg.ini", std::string("[全局定义]\n") + c.line + "\n");
    CScriptRunner runner;
    EXPECT_EQ(c.expected, (runner.*c.cap)());
  }
  std::remove(Root().Join("cfg/Wardeckcfg.ini").c_str());
}

}  // namespace
