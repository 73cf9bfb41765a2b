// The symbol library: symbol classes holding symbols, each symbol holding one picture (a display
// object, normally a group) per status. One process-wide instance, g_SymLib, serves every display
// of a process; the hosts load the common library file into it after start-up.
//
// Ownership: the library owns its classes (in the class list and in the copy set), each class its
// symbols, each symbol its status pictures and their default rectangles. Nothing is shared between
// the class list and the copy set, so copying a library or a symbol is not offered.
#pragma once

#include "EasyList.h"
#include "compat/wintypes.h"
#include "graph/FGeometry.h"

class CBaseObj;

constexpr int SYMBOL_NAME_SIZE = 40;
constexpr int SYMBOL_PATH_SIZE = 256;

class AFX_EXT_CLASS CSymbol {
 public:
  CSymbol();
  // Deletes every status picture and default rectangle.
  virtual ~CSymbol();
  CSymbol(const CSymbol&) = delete;
  CSymbol& operator=(const CSymbol&) = delete;

  short m_nClassID;                   // id of the class that holds the symbol
  short m_nSymbolID;                  // unique within its class
  short m_nCurStatus;                 // index of the status picture in use; not stored
  char m_szName[SYMBOL_NAME_SIZE];    // GBK, NUL-terminated, unique within its class
  CEasyList m_lstStatusObj;           // CBaseObj*, owned; the index is the status number
  CEasyList m_lstDefaultRect;         // CFRect*, owned, one per status picture; not stored
};

// A symbol class: a plain record that the editor also reads directly.
struct _symclass {
  short nClassID = -1;
  char szClassName[SYMBOL_NAME_SIZE] = {};  // GBK, NUL-terminated, unique within the library
  CEasyList lstSymbol;                      // CSymbol*, owned
};

class AFX_EXT_CLASS CSymbolLib {
 public:
  // An empty library: no classes, no symbols, the load path cleared.
  CSymbolLib();
  // Frees every class, symbol and status picture of the class list and of the copy set.
  virtual ~CSymbolLib();
  CSymbolLib(const CSymbolLib&) = delete;
  CSymbolLib& operator=(const CSymbolLib&) = delete;

  CEasyList* GetSymClassList() { return &m_lstSymClass; }
  const char* GetLoadPath() const { return m_szLoadPath; }

  // Deletes a class with its symbols (and their pictures); null is ignored.
  static void DeleteSymClass(_symclass* symClass);

 protected:
  // Deletes every class of list and empties it.
  static void FreeClassList(CEasyList& list);

  CEasyList m_lstCopySymClass;             // _symclass*, an independent copy of the class list
  char m_szLoadPath[SYMBOL_PATH_SIZE];     // full path of the library file
  CEasyList m_lstSymClass;                 // _symclass*, the master classes in file order
};

// The symbol library of the process.
extern AFX_EXT_DATA CSymbolLib g_SymLib;
