// The bounded pattern functions of display scripts: string.find, match, gmatch (and gfind) and
// gsub. Lua's own cannot be stopped once they run inside C. The matcher is adapted from Lua 5.1's
// lstrlib.c (Copyright (C) 1994-2012 Lua.org, PUC-Rio; MIT licence): same patterns, same results;
// it looks at the run's bound every few thousand steps and refuses patterns that nest too deep.
#include <cctype>
#include <cstddef>
#include <cstring>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

#include "script/ScriptLibrary.h"
#include "script/ScriptSandboxParts.h"

namespace wardeck::script {

namespace {

// Steps of the matcher (or bytes compared) between two looks at the run's bound.
constexpr int kStepsPerLook = 4096;
// Deepest nesting of the matcher's recursion (as later Lua versions have it).
constexpr int kMaxMatchDepth = 200;

constexpr char kEscape = '%';
// A find whose pattern holds none of these characters is searched as plain text and never enters
// the matcher.
constexpr const char* kSpecials = "^$*+?.([%-";
// Both markers are stored in a capture's len. They are negative, so no real length, not even that
// of an empty capture, can be mistaken for one.
constexpr ptrdiff_t kCaptureUnfinished = -1;
constexpr ptrdiff_t kCapturePosition = -2;

// State of one search. Only capture entries below level hold values. The callers reset level
// before each start position but leave steps running, so many short failed attempts still add up
// to a look at the run's bound.
struct MatchState {
  const char* srcInit;
  const char* srcEnd;
  lua_State* L;
  int level;
  int depth;
  int steps;
  struct {
    const char* init;
    ptrdiff_t len;
  } capture[LUA_MAXCAPTURES];
};

void InitMatch(MatchState* ms, lua_State* L, const char* s, size_t length) {
  ms->L = L;
  ms->srcInit = s;
  ms->srcEnd = s + length;
  ms->level = 0;
  ms->depth = 0;
  ms->steps = kStepsPerLook;
}

// Charges count steps. A charge larger than what is left still causes just one look, after which a
// full allowance starts again.
void Step(MatchState* ms, int count = 1) {
  ms->steps -= count;
  if (ms->steps <= 0) {
    ms->steps = kStepsPerLook;
    CheckRunTime(ms->L);
  }
}

// The ctype functions need a value in the unsigned char range; where char is signed, bytes from
// 0x80 up would reach them as negative numbers.
int Uchar(char c) { return static_cast<unsigned char>(c); }

// Takes the digit character of a back reference and returns its capture index: '1' gives 0. '0'
// gives -1 and is refused, as is a capture that is still open, such as the one in "(%1)".
int CheckCapture(MatchState* ms, int l) {
  l -= '1';
  if (l < 0 || l >= ms->level || ms->capture[l].len == kCaptureUnfinished) {
    return luaL_error(ms->L, "invalid capture index");
  }
  return l;
}

// Finds the innermost capture still open by searching down from the newest. In "(a(b)c)" the first
// ')' closes index 1 and the second index 0. Position captures carry their own marker and are
// passed over.
int CaptureToClose(MatchState* ms) {
  int level = ms->level;
  for (level--; level >= 0; level--) {
    if (ms->capture[level].len == kCaptureUnfinished) return level;
  }
  return luaL_error(ms->L, "invalid pattern capture");
}

// Returns the position just after one single-character item, where a repetition sign may stand. It
// also checks that the item is complete, so SingleMatch can read it without further tests.
const char* ClassEnd(MatchState* ms, const char* p) {
  switch (*p++) {
    case kEscape:
      if (*p == '\0') luaL_error(ms->L, "malformed pattern (ends with '%%')");
      return p + 1;
    case '[':
      if (*p == '^') p++;
      // The test comes after the first character has been consumed, so a ']' directly after '[' or
      // '[^' is an ordinary member: "[]]" is a whole set.
      do {  // look for a ']'
        if (*p == '\0') luaL_error(ms->L, "malformed pattern (missing ']')");
        if (*(p++) == kEscape && *p != '\0') p++;  // skip escapes (e.g. '%]')
      } while (*p != ']');
      return p + 1;
    default:
      return p;
  }
}

bool MatchClass(int c, int cl) {
  bool res;
  switch (std::tolower(cl)) {
    case 'a': res = std::isalpha(c) != 0; break;
    case 'c': res = std::iscntrl(c) != 0; break;
    case 'd': res = std::isdigit(c) != 0; break;
    case 'l': res = std::islower(c) != 0; break;
    case 'p': res = std::ispunct(c) != 0; break;
    case 's': res = std::isspace(c) != 0; break;
    case 'u': res = std::isupper(c) != 0; break;
    case 'w': res = std::isalnum(c) != 0; break;
    case 'x': res = std::isxdigit(c) != 0; break;
    // A zero byte ends a pattern, so %z is the way to ask for one in the subject.
    case 'z': res = (c == 0); break;
    default: return cl == c;
  }
  // An upper-case class letter is the complement: %D accepts whatever %d does not. Letters that
  // name no class returned above and stand for themselves.
  return std::isupper(cl) ? !res : res;
}

// Here p is at the '[' and ec at the closing ']'. sig is the answer for a member, so a leading '^'
// merely swaps the two results.
bool MatchBracketClass(int c, const char* p, const char* ec) {
  bool sig = true;
  if (*(p + 1) == '^') {
    sig = false;
    p++;  // skip the '^'
  }
  while (++p < ec) {
    if (*p == kEscape) {
      p++;
      if (MatchClass(c, Uchar(*p))) return sig;
    } else if (*(p + 1) == '-' && p + 2 < ec) {
      p += 2;
      if (Uchar(*(p - 2)) <= c && c <= Uchar(*p)) return sig;
    } else if (Uchar(*p) == c) {
      return sig;
    }
  }
  return !sig;
}

bool SingleMatch(int c, const char* p, const char* ep) {
  switch (*p) {
    case '.': return true;
    case kEscape: return MatchClass(c, Uchar(*(p + 1)));
    case '[': return MatchBracketClass(c, p, ep - 1);
    default: return Uchar(*p) == c;
  }
}

const char* Match(MatchState* ms, const char* s, const char* p);

const char* MatchBalance(MatchState* ms, const char* s, const char* p) {
  // Both delimiters must be present. As neither can then be zero, the next test also fails
  // properly at the subject's end, where the terminating zero is read.
  if (*p == '\0' || *(p + 1) == '\0') luaL_error(ms->L, "unbalanced pattern");
  if (*s != *p) return nullptr;
  const int b = *p;
  const int e = *(p + 1);
  int cont = 1;
  while (++s < ms->srcEnd) {
    Step(ms);
    // The closing character is tested first, so a pair of equal delimiters ends at the second one.
    // With %b() on "(a(b)c)" cont goes 1, 2, 1, 0 and the match takes in the last ')'.
    if (*s == e) {
      if (--cont == 0) return s + 1;
    } else if (*s == b) {
      cont++;
    }
  }
  return nullptr;
}

// ep is at the repetition sign and ep + 1 is the rest of the pattern. For "a*ab" on "aaab", i
// reaches 3, where the rest fails on "b"; with i at 2 the rest matches "ab".
const char* MaxExpand(MatchState* ms, const char* s, const char* p, const char* ep) {
  ptrdiff_t i = 0;
  while (s + i < ms->srcEnd && SingleMatch(Uchar(*(s + i)), p, ep)) {
    Step(ms);
    i++;
  }
  // Tries the longest repetition first, then one less each time.
  while (i >= 0) {
    const char* res = Match(ms, s + i, ep + 1);
    if (res != nullptr) return res;
    i--;
  }
  return nullptr;
}

// The shortest repetition comes first: the rest of the pattern is tried before each further
// character is taken. The steps are counted by the Match calls.
const char* MinExpand(MatchState* ms, const char* s, const char* p, const char* ep) {
  for (;;) {
    const char* res = Match(ms, s, ep + 1);
    if (res != nullptr) return res;
    if (s < ms->srcEnd && SingleMatch(Uchar(*s), p, ep)) {
      s++;
    } else {
      return nullptr;
    }
  }
}

// Match runs the whole remainder of the pattern, not just the capture's inside. A null result
// therefore means this path is dead, and the level must be given back before the caller tries
// another.
const char* StartCapture(MatchState* ms, const char* s, const char* p, ptrdiff_t what) {
  const int level = ms->level;
  if (level >= LUA_MAXCAPTURES) luaL_error(ms->L, "too many captures");
  ms->capture[level].init = s;
  ms->capture[level].len = what;
  ms->level = level + 1;
  const char* res = Match(ms, s, p);
  if (res == nullptr) ms->level--;  // undo the capture
  return res;
}

const char* EndCapture(MatchState* ms, const char* s, const char* p) {
  const int l = CaptureToClose(ms);
  ms->capture[l].len = s - ms->capture[l].init;  // close the capture
  const char* res = Match(ms, s, p);
  // Reopening it lets a caller that backtracks close the same capture at another place, as
  // "(a*)ab" needs on "aaab".
  if (res == nullptr) ms->capture[l].len = kCaptureUnfinished;  // undo the capture
  return res;
}

const char* MatchCapture(MatchState* ms, const char* s, int l) {
  l = CheckCapture(ms, l);
  const size_t len = static_cast<size_t>(ms->capture[l].len);
  // Comparing is charged at one step for each full 64 bytes, so long back references bring the
  // next look nearer: 640 bytes cost 10 steps.
  Step(ms, static_cast<int>(len / 64));
  if (static_cast<size_t>(ms->srcEnd - s) >= len && std::memcmp(ms->capture[l].init, s, len) == 0) return s + len;
  return nullptr;
}

// Matches the pattern from p on at s and returns the end of the match, or null. Plain items loop
// through init without deepening the recursion; captures, repetitions and a taken '?' go through
// Match and do.
const char* MatchBody(MatchState* ms, const char* s, const char* p) {
init:  // using goto's to optimize tail recursion
  Step(ms);
  switch (*p) {
    case '(':
      if (*(p + 1) == ')') return StartCapture(ms, s, p + 2, kCapturePosition);
      return StartCapture(ms, s, p + 1, kCaptureUnfinished);
    case ')':
      return EndCapture(ms, s, p + 1);
    case kEscape:
      switch (*(p + 1)) {
        case 'b':  // balanced string
          s = MatchBalance(ms, s, p + 2);
          if (s == nullptr) return nullptr;
          // Skips '%', 'b' and the two delimiters.
          p += 4;
          goto init;
        case 'f': {  // frontier
          p += 2;
          if (*p != '[') luaL_error(ms->L, "missing '[' after '%%f' in pattern");
          const char* ep = ClassEnd(ms, p);
          // The subject's edges count as zero bytes: here before the first character, and below
          // through the string's terminating zero. So %f[%w] can match at the very start and
          // %f[%W] at the very end.
          const char previous = (s == ms->srcInit) ? '\0' : *(s - 1);
          if (MatchBracketClass(Uchar(previous), p, ep - 1) || !MatchBracketClass(Uchar(*s), p, ep - 1)) {
            return nullptr;
          }
          p = ep;
          goto init;
        }
        default:
          if (std::isdigit(Uchar(*(p + 1)))) {  // capture results (%0-%9)
            s = MatchCapture(ms, s, Uchar(*(p + 1)));
            if (s == nullptr) return nullptr;
            p += 2;
            goto init;
          }
          goto dflt;
      }
    // The pattern is read as a zero-terminated string, so an embedded zero byte ends it early.
    case '\0':  // end of pattern
      return s;
    case '$':
      // '$' is an anchor only as the last character of the pattern; elsewhere it is matched
      // literally.
      if (*(p + 1) == '\0') return (s == ms->srcEnd) ? s : nullptr;  // end of the subject
      goto dflt;
    default:
    dflt: {
      const char* ep = ClassEnd(ms, p);
      const bool m = s < ms->srcEnd && SingleMatch(Uchar(*s), p, ep);
      switch (*ep) {
        case '?': {
          const char* res;
          // Taking the character is tried first; if the rest then fails, the loop goes on from the
          // same s without it.
          if (m && (res = Match(ms, s + 1, ep + 1)) != nullptr) return res;
          p = ep + 1;
          goto init;
        }
        case '*':
          return MaxExpand(ms, s, p, ep);
        case '+':
          // The required first character is consumed here, leaving MaxExpand to find zero or more
          // further ones.
          return m ? MaxExpand(ms, s + 1, p, ep) : nullptr;
        case '-':
          return MinExpand(ms, s, p, ep);
        default:
          if (!m) return nullptr;
          s++;
          p = ep;
          goto init;
      }
    }
  }
}

// Every recursive step passes here, so depth measures the C stack in use. The outermost call
// counts as 1: two hundred matched "a?" items in a row would need depth 201 and raise the error.
// An error leaves depth raised, which is harmless as the search ends with it.
const char* Match(MatchState* ms, const char* s, const char* p) {
  if (++ms->depth > kMaxMatchDepth) luaL_error(ms->L, "pattern too complex");
  const char* res = MatchBody(ms, s, p);
  ms->depth--;
  return res;
}

// Lua's plain search, with the bytes it compares counted as steps.
const char* FindPlain(MatchState* ms, const char* s1, size_t l1, const char* s2, size_t l2) {
  if (l2 == 0) return s1;  // the empty string is everywhere
  if (l2 > l1) return nullptr;
  l2--;  // the first character is found with memchr
  // l1 becomes the number of possible start positions: 10 bytes searched for 3 leave 8. This keeps
  // memcmp from reading past the subject.
  l1 = l1 - l2;
  const char* init;
  while (l1 > 0 && (init = static_cast<const char*>(std::memchr(s1, *s2, l1))) != nullptr) {
    Step(ms, 1 + static_cast<int>(l2 / 64));
    init++;
    if (std::memcmp(init, s2 + 1, l2) == 0) return init - 1;
    // init is already one past the candidate, so the rejected start is taken off the count too.
    l1 -= static_cast<size_t>(init - s1);
    s1 = init;
  }
  return nullptr;
}

// Index 0 stands for the whole match when the pattern has no captures, so %1 in a gsub replacement
// works then as well. Position captures are pushed as numbers counted from 1.
void PushOneCapture(MatchState* ms, int i, const char* s, const char* e) {
  if (i >= ms->level) {
    if (i == 0) {
      lua_pushlstring(ms->L, s, static_cast<size_t>(e - s));  // the whole match
    } else {
      luaL_error(ms->L, "invalid capture index");
    }
    return;
  }
  const ptrdiff_t l = ms->capture[i].len;
  // Reached when the pattern ends with a capture still open, as in "(a".
  if (l == kCaptureUnfinished) luaL_error(ms->L, "unfinished capture");
  if (l == kCapturePosition) {
    lua_pushinteger(ms->L, ms->capture[i].init - ms->srcInit + 1);
  } else {
    lua_pushlstring(ms->L, ms->capture[i].init, static_cast<size_t>(l));
  }
}

int PushCaptures(MatchState* ms, const char* s, const char* e) {
  // A null s tells that the whole match is not wanted: find has already pushed the two positions
  // and adds only explicit captures.
  const int levels = (ms->level == 0 && s != nullptr) ? 1 : ms->level;
  luaL_checkstack(ms->L, levels, "too many captures");
  for (int i = 0; i < levels; i++) PushOneCapture(ms, i, s, e);
  return levels;
}

// For length 5, -1 gives 5 and -10 gives 0. The caller subtracts 1 and raises what is then
// negative to 0, so both 0 and a position too far back mean the start.
ptrdiff_t RelativePosition(ptrdiff_t pos, size_t len) {
  if (pos < 0) pos += static_cast<ptrdiff_t>(len) + 1;  // negative counts back from the end
  return pos >= 0 ? pos : 0;
}

int FindOrMatch(lua_State* L, bool find) {
  size_t l1 = 0;
  size_t l2 = 0;
  const char* s = luaL_checklstring(L, 1, &l1);
  const char* p = luaL_checklstring(L, 2, &l2);
  ptrdiff_t init = RelativePosition(luaL_optinteger(L, 3, 1), l1) - 1;
  if (init < 0) {
    init = 0;
  } else if (static_cast<size_t>(init) > l1) {
    // A start beyond the end becomes the end itself, where an empty match is still possible:
    // find("abc", "", 10) returns 4 and 3.
    init = static_cast<ptrdiff_t>(l1);
  }
  MatchState ms;
  InitMatch(&ms, L, s, l1);
  if (find && (lua_toboolean(L, 4) || std::strpbrk(p, kSpecials) == nullptr)) {
    const char* s2 = FindPlain(&ms, s + init, l1 - static_cast<size_t>(init), p, l2);
    if (s2 != nullptr) {
      lua_pushinteger(L, s2 - s + 1);
      lua_pushinteger(L, static_cast<lua_Integer>(s2 - s + static_cast<ptrdiff_t>(l2)));
      return 2;
    }
  } else {
    const bool anchor = (*p == '^');
    if (anchor) p++;
    const char* s1 = s + init;
    do {
      ms.level = 0;
      const char* res = Match(&ms, s1, p);
      if (res != nullptr) {
        if (find) {
          lua_pushinteger(L, s1 - s + 1);  // start
          lua_pushinteger(L, res - s);     // end
          return PushCaptures(&ms, nullptr, nullptr) + 2;
        }
        return PushCaptures(&ms, s1, res);
      }
    } while (s1++ < ms.srcEnd && !anchor);
  }
  lua_pushnil(L);  // not found
  return 1;
}

int StrFind(lua_State* L) { return FindOrMatch(L, true); }
int StrMatch(lua_State* L) { return FindOrMatch(L, false); }

// The upvalues are the subject, the pattern and the offset where the next search starts. '^' is
// not taken off here, so it is matched as an ordinary character.
int GmatchStep(lua_State* L) {
  size_t ls = 0;
  const char* s = lua_tolstring(L, lua_upvalueindex(1), &ls);
  const char* p = lua_tostring(L, lua_upvalueindex(2));
  MatchState ms;
  InitMatch(&ms, L, s, ls);
  for (const char* src = s + static_cast<size_t>(lua_tointeger(L, lua_upvalueindex(3))); src <= ms.srcEnd; src++) {
    ms.level = 0;
    const char* e = Match(&ms, src, p);
    if (e != nullptr) {
      lua_Integer next = e - s;
      // Without this the same empty match would come back for ever. After one at the very end the
      // offset exceeds the length, the loop is not entered, and returning no values ends the
      // script's for loop.
      if (e == src) next++;  // an empty match: go at least one position on
      lua_pushinteger(L, next);
      lua_replace(L, lua_upvalueindex(3));
      return PushCaptures(&ms, src, e);
    }
  }
  return 0;  // not found
}

int StrGmatch(lua_State* L) {
  luaL_checkstring(L, 1);
  luaL_checkstring(L, 2);
  // Extra arguments are dropped so that exactly subject, pattern and offset become the closure's
  // three upvalues, in that order.
  lua_settop(L, 2);
  lua_pushinteger(L, 0);
  lua_pushcclosure(L, GmatchStep, 3);
  return 1;
}

void AddReplacementText(MatchState* ms, luaL_Buffer* b, const char* s, const char* e) {
  size_t l = 0;
  const char* news = lua_tolstring(ms->L, 3, &l);
  Step(ms, static_cast<int>(l / 64));
  for (size_t i = 0; i < l; i++) {
    if (news[i] != kEscape) {
      luaL_addchar(b, news[i]);
      continue;
    }
    i++;  // skip the escape
    if (!std::isdigit(Uchar(news[i]))) {
      luaL_addchar(b, news[i]);
    } else if (news[i] == '0') {
      luaL_addlstring(b, s, static_cast<size_t>(e - s));
    } else {
      // The pushed capture must be on top of the stack for luaL_addvalue, which takes it off
      // again.
      PushOneCapture(ms, news[i] - '1', s, e);
      luaL_addvalue(b);  // add the capture to the result
    }
  }
}

// Appends what replaces the match from s to e. A function gets all captures as arguments; a table
// is looked up by the first capture, or by the whole match if there is none.
void AddReplacement(MatchState* ms, luaL_Buffer* b, const char* s, const char* e) {
  lua_State* L = ms->L;
  switch (lua_type(L, 3)) {
    case LUA_TNUMBER:
    case LUA_TSTRING:
      AddReplacementText(ms, b, s, e);
      return;
    case LUA_TFUNCTION: {
      lua_pushvalue(L, 3);
      const int n = PushCaptures(ms, s, e);
      lua_call(L, n, 1);
      break;
    }
    case LUA_TTABLE:
      PushOneCapture(ms, 0, s, e);
      lua_gettable(L, 3);
      break;
    default:
      break;
  }
  if (!lua_toboolean(L, -1)) {  // nil or false: keep the original text
    lua_pop(L, 1);
    // The false value is popped first so that just one value, the original text, is left for
    // luaL_addvalue.
    lua_pushlstring(L, s, static_cast<size_t>(e - s));
  } else if (!lua_isstring(L, -1)) {
    luaL_error(L, "invalid replacement value (a %s)", luaL_typename(L, -1));
  }
  luaL_addvalue(b);  // add the result to the accumulated text
}

int StrGsub(lua_State* L) {
  size_t srcl = 0;
  const char* src = luaL_checklstring(L, 1, &srcl);
  const char* p = luaL_checkstring(L, 2);
  const int tr = lua_type(L, 3);
  // The default limit allows one match at each position and one at the end. gsub("abc", "", "-")
  // makes 4 replacements and gives "-a-b-c-".
  const int maxS = luaL_optint(L, 4, static_cast<int>(srcl + 1));
  const bool anchor = (*p == '^');
  if (anchor) p++;
  luaL_argcheck(L, tr == LUA_TNUMBER || tr == LUA_TSTRING || tr == LUA_TFUNCTION || tr == LUA_TTABLE, 3,
                "string/function/table expected");
  luaL_Buffer b;
  luaL_buffinit(L, &b);
  MatchState ms;
  InitMatch(&ms, L, src, srcl);
  int n = 0;
  while (n < maxS) {
    ms.level = 0;
    const char* e = Match(&ms, src, p);
    if (e != nullptr) {
      n++;
      AddReplacement(&ms, &b, src, e);
    }
    if (e != nullptr && e > src) {  // a non-empty match
      src = e;
    } else if (src < ms.srcEnd) {
      // After a failed or empty match one subject character is copied unchanged, which also moves
      // the search forward.
      luaL_addchar(&b, *src++);
    } else {
      break;
    }
    if (anchor) break;
  }
  // Whatever was not searched, because of the limit or the anchor, is kept as it was.
  luaL_addlstring(&b, src, static_cast<size_t>(ms.srcEnd - src));
  luaL_pushresult(&b);
  lua_pushinteger(L, n);
  return 2;
}

}  // namespace

// Overwrites the entries in the existing string table, so the string library must be open already.
// Method calls such as s:find() get the new functions too, since they look them up in that table.
void OpenBoundedPatternFunctions(lua_State* L) {
  lua_getglobal(L, "string");
  const luaL_Reg functions[] = {{"find", StrFind},    {"match", StrMatch}, {"gmatch", StrGmatch},
                                {"gfind", StrGmatch}, {"gsub", StrGsub},   {nullptr, nullptr}};
  for (const luaL_Reg* f = functions; f->name != nullptr; ++f) {
    lua_pushcfunction(L, f->func);
    lua_setfield(L, -2, f->name);
  }
  lua_pop(L, 1);
}

}  // namespace wardeck::script
