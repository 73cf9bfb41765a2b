// Finding symbols and pictures in the library, and the editor's changes to it.
#include <cstring>
#include <mutex>
#include <set>
#include <string>
#include <utility>

#include "compat/diag.h"
#include "compat/gbk.h"
#include "graph/BaseObj.h"
#include "graph/FeatureManage.h"
#include "graph/SymbolLib.h"

namespace {

// Class ids the catalogue does not give start above this.
constexpr short kFirstOwnClassId = 1000;

// Finds symbols and pictures by id or by name with linear scans over the classes and their
// symbols, and applies the editor's changes by name. Edits go to m_lstSymClass; BackupToCopyList
// then rebuilds m_lstCopySymClass from it, so pointers into the copy list do not outlive an edit.
// Pictures handed in for adding or replacing pass to the library, which deletes those it refuses.
void DeleteSymbol(void* entry) { delete static_cast<CSymbol*>(entry); }

// A null class ends the loop at once, so callers can pass the result of FindClass straight in.
// Both ids must match, so a symbol whose class id was not set is passed over.
CSymbol* FindSymbolById(_symclass* symClass, short classId, short symbolId) {
  for (int s = 0; symClass && s < symClass->lstSymbol.GetListLen(); ++s) {
    auto* symbol = static_cast<CSymbol*>(symClass->lstSymbol.GetNth(s));
    if (symbol && symbol->m_nClassID == classId && symbol->m_nSymbolID == symbolId) return symbol;
  }
  return nullptr;
}

CSymbol* FindSymbolByName(_symclass* symClass, const char* name) {
  for (int s = 0; symClass && name && s < symClass->lstSymbol.GetListLen(); ++s) {
    auto* symbol = static_cast<CSymbol*>(symClass->lstSymbol.GetNth(s));
    // The bound keeps the comparison inside the name field even when no terminator is found there.
    if (symbol && std::strncmp(symbol->m_szName, name, SYMBOL_NAME_SIZE) == 0) return symbol;
  }
  return nullptr;
}

// Displays ask for their symbols on every drawing: a symbol the library lacks is traced the first
// time it is asked for, not on every redraw.
bool FirstMiss(short classId, short symbolId) {
  // Mutex and set are allocated once and not freed, so they stay usable while other static objects
  // are destroyed at exit.
  static std::mutex* mutex = new std::mutex;
  static auto* seen = new std::set<std::pair<short, short>>;
  std::lock_guard<std::mutex> hold(*mutex);
  // The pair (5, 12) answers true once and false from then on, because insert reports whether the
  // key was new.
  return seen->insert({classId, symbolId}).second;
}

// The name must not be null. It is cut at the same length the class search compares, so names that
// search alike are traced once.
bool FirstMiss(const char* className) {
  static std::mutex* mutex = new std::mutex;
  static auto* seen = new std::set<std::string>;
  std::lock_guard<std::mutex> hold(*mutex);
  return seen->insert(std::string(className, strnlen(className, SYMBOL_NAME_SIZE))).second;
}

}  // namespace

// The list is a parameter so that the live and the copy list share one search. With duplicate ids
// the first class wins.
_symclass* CSymbolLib::FindClass(CEasyList& list, short classId) {
  for (int c = 0; c < list.GetListLen(); ++c) {
    auto* symClass = static_cast<_symclass*>(list.GetNth(c));
    if (symClass && symClass->nClassID == classId) return symClass;
  }
  return nullptr;
}

_symclass* CSymbolLib::FindClassByName(const char* className) {
  for (int c = 0; className && c < m_lstSymClass.GetListLen(); ++c) {
    auto* symClass = static_cast<_symclass*>(m_lstSymClass.GetNth(c));
    if (symClass && std::strncmp(symClass->szClassName, className, SYMBOL_NAME_SIZE) == 0) return symClass;
  }
  return nullptr;
}

_symclass* CSymbolLib::GetSymByClass(short classId) { return FindClass(m_lstSymClass, classId); }

CSymbol* CSymbolLib::GetSymbol(short classId, short symbolId) {
  CSymbol* symbol = FindSymbolById(FindClass(m_lstSymClass, classId), classId, symbolId);
  // The lookup comes first, so a hit takes no lock.
  if (!symbol && FirstMiss(classId, symbolId))
    TRACE("CSymbolLib::GetSymbol: ERROR! (class %d, symbol %d)\n", classId, symbolId);
  return symbol;
}

CSymbol* CSymbolLib::GetSymbol(const char* className, const char* symbolName) {
  _symclass* symClass = FindClassByName(className);
  if (!symClass) {
    // The null test has to stand before FirstMiss, which reads the name.
    if (className == nullptr || FirstMiss(className))
      TRACE("CSymbolLib::GetSymbol: ERROR! (class %s)\n", className != nullptr ? className : "");
    return nullptr;
  }
  return FindSymbolByName(symClass, symbolName);
}

CBaseObj* CSymbolLib::GetSymbolObject(short classId, short symbolId, short status) {
  CSymbol* symbol = FindSymbolById(FindClass(m_lstSymClass, classId), classId, symbolId);
  CBaseObj* picture = symbol ? symbol->GetStatusObject(status) : nullptr;
  if (!picture) TRACE("CSymbolLib::GetSymbolObject: !\n");
  return picture;
}

// Searches the copy list, which the next BackupToCopyList frees, so the pointer should not be held
// across an edit, load or save.
CBaseObj* CSymbolLib::GetCopyOfSymbolObject(short classId, short symbolId, short status) {
  CSymbol* symbol = FindSymbolById(FindClass(m_lstCopySymClass, classId), classId, symbolId);
  CBaseObj* picture = symbol ? symbol->GetStatusObject(status) : nullptr;
  if (!picture) TRACE("CSymbolLib::GetCopyOfSymbolObject: ERROR!\n");
  return picture;
}

namespace {

// Status -1 asks just whether the symbol is there. With two statuses, 0 and 1 give 1, and 2 gives
// 0.
int ExistIn(CSymbol* symbol, short status) {
  if (status < -1 || !symbol) return 0;
  if (status == -1) return 1;
  return status < symbol->GetSymbolStatusLen() ? 1 : 0;
}

}  // namespace

int CSymbolLib::Exist(short classId, short symbolId, short status) {
  return ExistIn(FindSymbolById(FindClass(m_lstSymClass, classId), classId, symbolId), status);
}

int CSymbolLib::Exist(const char* className, const char* symbolName, short status) {
  return ExistIn(FindSymbolByName(FindClassByName(className), symbolName), status);
}

// Creates the class and the symbol if they are missing, then appends the picture as a new status.
// The picture belongs to the library from the call on, whatever the outcome.
void CSymbolLib::AddSymbolObject(const char* className, const char* symbolName, CBaseObj* picture) {
  if (!className || !symbolName || !picture) {
    if (picture) picture->Delete();
    return;
  }
  _symclass* symClass = FindClassByName(className);
  if (!symClass) {
    symClass = new _symclass;
    gbk::CopyToField(symClass->szClassName, SYMBOL_NAME_SIZE, className);
    short id = g_FeatureMan.GetFeatureType(symClass->szClassName);
    if (id == -1) {
      // Starting from 1000, the first own class gets 1001; with 1001 and 1004 present the next
      // gets 1005. Ids up to 1000 do not count.
      short largest = kFirstOwnClassId;
      for (int c = 0; c < m_lstSymClass.GetListLen(); ++c) {
        auto* other = static_cast<_symclass*>(m_lstSymClass.GetNth(c));
        if (other && other->nClassID > largest) largest = other->nClassID;
      }
      id = static_cast<short>(largest + 1);
    }
    symClass->nClassID = id;
    m_lstSymClass.AddLast(symClass);
  }
  CSymbol* symbol = FindSymbolByName(symClass, symbolName);
  if (!symbol) {
    // Starting at -1 gives the first symbol id 0. Ids 0 and 3 lead to 4: gaps are not refilled, so
    // displays that still name a removed id in between do not meet a new symbol there.
    short largest = -1;
    for (int s = 0; s < symClass->lstSymbol.GetListLen(); ++s) {
      auto* other = static_cast<CSymbol*>(symClass->lstSymbol.GetNth(s));
      if (other && other->m_nSymbolID > largest) largest = other->m_nSymbolID;
    }
    symbol = new CSymbol;
    symbol->SetSymbolID(symClass->nClassID, static_cast<short>(largest + 1));
    symbol->SetSymbolName(symbolName);
    symClass->lstSymbol.AddLast(symbol);
  }
  symbol->AddSymbolStatus(picture, -1);
  BackupToCopyList();
}

// A missing symbol is created, and status is then ignored, since the picture becomes its first
// one.
void CSymbolLib::ReplaceObject(const char* className, const char* symbolName, short status, CBaseObj* picture) {
  CSymbol* symbol = FindSymbolByName(FindClassByName(className), symbolName);
  if (!symbol) {
    AddSymbolObject(className, symbolName, picture);
    return;
  }
  // Refusal means a null picture or a status below -1; a status past the end is appended.
  if (symbol->AddSymbolStatus(picture, status) == -1) {
    if (picture) picture->Delete();
    return;
  }
  BackupToCopyList();
}

void CSymbolLib::RemoveSymbolStatus(const char* className, const char* symbolName, short status) {
  CSymbol* symbol = FindSymbolByName(FindClassByName(className), symbolName);
  if (!symbol) return;
  symbol->RemoveSymbolStatus(status);
  BackupToCopyList();
}

void CSymbolLib::RemoveSymbol(const char* className, const char* symbolName) {
  _symclass* symClass = FindClassByName(className);
  CSymbol* symbol = FindSymbolByName(symClass, symbolName);
  if (!symbol) return;
  // symClass is not null here, because a symbol was found in it. The class stays in the list even
  // when this was its last symbol.
  symClass->lstSymbol.Del(symbol, DeleteSymbol);
  BackupToCopyList();
}
