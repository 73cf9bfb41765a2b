// The symbol library's lifetime: an empty library at load, everything it holds freed at unload.
#include "graph/SymbolLib.h"

#include <cstring>

#include "graph/BaseObj.h"

namespace {

// Frees a tree of owned lists. Deleting a class deletes its symbols, and each symbol's destructor
// deletes its status pictures and default rectangles. List entries are untyped pointers, so each
// list must be given the callback for its own entry type.
void DeletePicture(void* entry) {
  if (entry) static_cast<CBaseObj*>(entry)->Delete();
}

void DeleteRect(void* entry) { delete static_cast<CFRect*>(entry); }

void DeleteSymbol(void* entry) { delete static_cast<CSymbol*>(entry); }

void DeleteClass(void* entry) { CSymbolLib::DeleteSymClass(static_cast<_symclass*>(entry)); }

}  // namespace

CSymbol::CSymbol() : m_nClassID(-1), m_nSymbolID(-1), m_nCurStatus(0), m_szName() {}

CSymbol::~CSymbol() {
  m_lstStatusObj.DelAll(DeletePicture);
  m_lstDefaultRect.DelAll(DeleteRect);
}

CSymbolLib::CSymbolLib() { std::memset(m_szLoadPath, 0, sizeof m_szLoadPath); }

CSymbolLib::~CSymbolLib() {
  FreeClassList(m_lstSymClass);
  // This list owns its classes as well, so one class must never sit on both lists.
  FreeClassList(m_lstCopySymClass);
}

void CSymbolLib::DeleteSymClass(_symclass* symClass) {
  if (!symClass) return;
  symClass->lstSymbol.DelAll(DeleteSymbol);
  delete symClass;
}

void CSymbolLib::FreeClassList(CEasyList& list) { list.DelAll(DeleteClass); }
