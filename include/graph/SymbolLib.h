// The symbol library: symbol classes holding symbols, each symbol holding one picture (a display
// object, normally a group) per status. One process-wide instance, g_SymLib, serves every display
// of a process; the hosts load the common library file into it after start-up.
//
// Ownership: the library owns its classes (in the class list and in the copy set), each class its
// symbols, each symbol its status pictures and their default rectangles. Nothing is shared between
// the class list and the copy set, so copying a library or a symbol is not offered. Pictures handed
// out by the lookups stay the library's: callers neither delete them nor keep them past a change.
//
// The library file: a 16-byte magic, the class-version block, then the classes, each with its
// symbols, each with its status pictures (shape code and the picture's own record, no length).
// Reading is all or nothing: the file is read into new lists, and the library changes only when
// the whole file was read. Saving writes a temporary file beside the old one and renames it over.
#pragma once

#include <cstdio>

#include "EasyList.h"
#include "compat/wintypes.h"
#include "graph/FGeometry.h"

class CBaseObj;
class CLinkNode;

constexpr int SYMBOL_NAME_SIZE = 40;
constexpr int SYMBOL_PATH_SIZE = 256;

class AFX_EXT_CLASS CSymbol {
 public:
  CSymbol();
  // Deletes every status picture and default rectangle.
  virtual ~CSymbol();
  CSymbol(const CSymbol&) = delete;
  CSymbol& operator=(const CSymbol&) = delete;

  void GetSymbolID(short& classId, short& symbolId) { classId = m_nClassID, symbolId = m_nSymbolID; }
  int SetSymbolID(short classId, short symbolId);
  char* GetSymbolName() { return m_szName; }
  // 0 for null; else the name cut to 39 bytes (never inside a double-byte character) and 1.
  int SetSymbolName(const char* name);
  short GetStatusNum() { return static_cast<short>(m_lstStatusObj.GetListLen()); }
  int GetSymbolStatusLen() { return m_lstStatusObj.GetListLen(); }
  short GetSymbolStatus() { return m_nCurStatus; }
  // 1 and the status becomes current when it names a picture; else 0 and no change.
  int SetSymbolStatus(short status);
  // The picture of a status, or null for a negative status or one at or beyond the count.
  CBaseObj* GetStatusObject(short status);
  // Takes picture (not null) as a status: status -1 or at or beyond the count appends it and
  // returns the new count; a status in the list replaces (and deletes) the old picture and is
  // returned. The picture's rectangle becomes the status's default rectangle. Below -1 or a null
  // picture: -1, nothing taken (the caller still owns the picture).
  int AddSymbolStatus(CBaseObj* picture, short status);
  // Deletes a status's picture and default rectangle (later statuses move down): 1; 0 for a
  // negative status or one at or beyond the count.
  int RemoveSymbolStatus(short status);
  int SetStatusDefaultRect(short status, CFRect& rect);
  int GetStatusDefaultRect(short status, CFRect& rect);
  // The link nodes of g_SymLib's picture for this symbol's ids and current status (a group).
  int GetLinkNum();
  // The n-th link node (from 1) of that picture in child order, or null.
  CLinkNode* GetLinkNode(int n);
  // Deletes every picture and default rectangle.
  void FreeSym();
  // target's pictures are replaced by clones of these (a picture that cannot be cloned leaves an
  // empty place, so statuses keep their numbers); ids and current status copied, not the name.
  void CopyTo(CSymbol* target);
  // Writes this symbol, or reads one into this empty symbol (1 or 0; a failed read keeps what
  // was read so far for the caller to delete).
  int RWLibFile(FILE* file, unsigned char write);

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

  // Library file ------------------------------------------------------------------------------------
  // The path is cut to 255 bytes.
  void SetLoadPath(const char* path);
  // Reads the file of the load path: 1, or 0 (with a trace) when it cannot be opened, has another
  // magic, or is damaged anywhere; on 0 the library is as it was.
  int Load();
  // Writes the library to the load path safely, each symbol with its own id: 1, or 0 after the
  // trace and the message box "图元保存失败!", with the old file intact and the library unchanged.
  int Save();
  // 1 when the load path can be opened for reading.
  int IsOpenOk();
  // Writes the whole file to file, or reads one (all or nothing, as Load).
  int RWLibFile(FILE* file, unsigned char write);
  // Deletes every class, symbol and picture of the class list and the copy set.
  void Empty();
  // Rebuilds the copy set from the class list.
  void BackupToCopyList();

  // Lookups -------------------------------------------------------------------------------------------
  _symclass* GetSymByClass(short classId);
  CSymbol* GetSymbol(short classId, short symbolId);
  CSymbol* GetSymbol(const char* className, const char* symbolName);
  // The library's own picture (not to be deleted); null for a missing symbol or a status that is
  // negative or at or beyond the count.
  CBaseObj* GetSymbolObject(short classId, short symbolId, short status);
  // The copy set's picture of the same symbol and status, which is also the library's: callers
  // may change it (symbol objects fit it as scratch) but neither delete nor keep it.
  CBaseObj* GetCopyOfSymbolObject(short classId, short symbolId, short status);
  // 0 for a status below -1 or a missing class or symbol; status -1: 1; else status < count.
  int Exist(short classId, short symbolId, short status);
  int Exist(const char* className, const char* symbolName, short status);

  // Editing (each change rebuilds the copy set) -------------------------------------------------------
  // Takes picture as a new status of the named symbol, making class and symbol when missing.
  void AddSymbolObject(const char* className, const char* symbolName, CBaseObj* picture);
  // Takes picture as status of the named symbol, or adds it as AddSymbolObject when the symbol is
  // missing. A status below -1 deletes the picture and changes nothing.
  void ReplaceObject(const char* className, const char* symbolName, short status, CBaseObj* picture);
  void RemoveSymbolStatus(const char* className, const char* symbolName, short status);
  void RemoveSymbol(const char* className, const char* symbolName);

  // Deletes a class with its symbols (and their pictures); null is ignored.
  static void DeleteSymClass(_symclass* symClass);

 protected:
  // Deletes every class of list and empties it.
  static void FreeClassList(CEasyList& list);
  // Reads the classes after the class-version block into list; false on any fault.
  static bool ReadClasses(FILE* file, CEasyList& list);
  int WriteLibFile(FILE* file);
  int ReadLibFile(FILE* file);
  static _symclass* FindClass(CEasyList& list, short classId);
  _symclass* FindClassByName(const char* className);

  CEasyList m_lstCopySymClass;             // _symclass*, an independent copy of the class list
  char m_szLoadPath[SYMBOL_PATH_SIZE];     // full path of the library file
  CEasyList m_lstSymClass;                 // _symclass*, the master classes in file order
};

// The symbol library of the process.
extern AFX_EXT_DATA CSymbolLib g_SymLib;
