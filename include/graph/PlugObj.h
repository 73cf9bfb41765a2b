// The plug-in object (shape SHAPE_PLUGIN): a rectangle of a display reserved for a component from a
// display plug-in (graph/VGPlugInCore.h). It stores the plug-in's name, which names the section of
// KVROOT\cfg\graphset\DraftonPlug.ini that gives the plug-in's library, and an opaque block of the
// plug-in's configuration.
//
// Edit mode (run type 0): the core draws a picture of itself and the frame is drawn over it.
// Run mode (run type 1): CreatePlug makes the core's child window of the parent window; each draw
// moves it over the object's rectangle and draws nothing else.
//
// Stored: the root object's part (not the rectangle part), the 44-byte record, then "插件长度" bytes
// of configuration. The record's length and the block held always agree. The data block is the
// rectangle's: record and configuration are not part of it.
//
// A plug-in that cannot be loaded or fails (see LoadFault) leaves the object without a core; it
// then draws its frame, and every draw tries again unless the name is still the marker.
#pragma once

#include <cstddef>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "compat/sys/library.h"
#include "graph/ColRecord.h"
#include "graph/RectObj.h"

class CVGPlugInCore;
class CWnd;
class CString;

constexpr int PLUG_NAME_SIZE = 40;
// The name of an object whose plug-in is not chosen yet.
#define PLUG_NAME_MARKER "请填入插件名称"
// The control id of every plug-in window.
constexpr UINT PLUG_WINDOW_ID = 11111;
// The largest configuration block taken from a file or a plug-in.
constexpr unsigned PLUG_MAX_EXDATA = 1u << 20;

struct STRUCT_PLUG_INFO {
  char szPlugName[PLUG_NAME_SIZE];  // "插件名称": the section of the plug-in ini, NUL-terminated
  unsigned nExDataLen;              // "插件长度": bytes of configuration
};
static_assert(sizeof(STRUCT_PLUG_INFO) == 44, "the plug-in record is 44 bytes");
static_assert(offsetof(STRUCT_PLUG_INFO, nExDataLen) == 40, "stored offsets of the plug-in record");

class AFX_EXT_CLASS CPlugObj : public CRectObj {
 public:
  static constexpr int kRecordSize = 44;
  static constexpr int kColumnCount = 2;

  CPlugObj();
  explicit CPlugObj(const FRECT& rect);
  // Frees the configuration, deletes the core, then frees the library.
  ~CPlugObj() override;
  CPlugObj(const CPlugObj&) = delete;
  CPlugObj& operator=(const CPlugObj&) = delete;

  // The root part, the record and the configuration; reading starts from InitPlugInfo. A length
  // beyond PLUG_MAX_EXDATA or beyond what the file holds fails the read.
  int RWPicFile(FILE* file, unsigned char write) override;
  void Draw(CDC* dc, CTransDriver* driver) override;
  int CanRotate() override { return 0; }
  // Name and configuration copied; no core, no library, run and draw type 0.
  CBaseObj* Clone() override;

  // Name set to the marker, no configuration.
  void InitPlugInfo();
  CString GetPlugObjName() const;
  // At most 39 bytes, never half a double-byte character; the rest of the field is cleared.
  void SetPlugObjName(const char* name);
  void SetParentWnd(CWnd* parent) { m_pParentWnd = parent; }
  void SetRunType(int type) { m_nRunType = type; }
  void SetDrawType(int type) { m_nDrawType = type; }
  int GetRunType() const { return m_nRunType; }
  int GetDrawType() const { return m_nDrawType; }

  // Loads the plug-in named by the object (dropping any core and library held before) and makes
  // its core with arg. Edit mode: null, the core kept for drawing and editing. Run mode: the core
  // once its window was created at the object's rectangle, else null.
  CVGPlugInCore* CreatePlug(void* arg);
  CVGPlugInCore* GetPlugCore() const { return m_pCore; }
  HMODULE GetPlugModule() const { return m_hModule; }
  // Why the last load gave no core, with the loader's message; empty after a good load.
  const std::string& LoadFault() const { return m_LoadFault; }

  // Lets the plug-in edit the configuration (loading it first when needed); the plug-in is given the
  // block held and its length. *len receives the length held afterwards (left alone when no
  // plug-in could be loaded).
  void ShowEditPage(int* len);
  // A copy of the first "插件长度" bytes of data, when data is given and the length is not 0.
  void SetExData(const char* data);
  // A new configuration of length bytes copied from data; a null block or a length beyond
  // PLUG_MAX_EXDATA changes nothing (false). Length 0 drops the block.
  bool SetExData(const char* data, unsigned length);
  unsigned GetExDataLen() const { return m_Info.nExDataLen; }
  // The configuration, null when it is empty.
  const char* GetExData() const { return m_ExData.empty() ? nullptr : m_ExData.data(); }

  STRUCT_PLUG_INFO GetPlugInfo() const { return m_Info; }

  static const STRUCT_FILECOLINFO m_CurFileColInfo[kColumnCount];
  static STRUCT_FILECOLBASEINFO m_FileColBaseInfo;
  static STRUCT_FILECOLINFO* m_FileColInfo;
  static int RWPicColInfo(FILE* file, unsigned char write);
  static int FreeColInfo();

  // The plug-in ini: KVROOT's value followed by "\cfg\graphset\DraftonPlug.ini".
  static std::string PlugIniPath();
  // The library file a name from the ini stands for: absolute names as they are, bare and relative
  // ones only under the program's folder and its ../lib. Empty when there is none.
  static std::string FindPlugLibrary(const std::string& name);

 protected:
  void ResetLevelsAfterFailedRead() {
    CBaseObj::ResetLevelsAfterFailedRead();
    InitPlugInfo();
  }

 private:
  void ReleasePlug();
  // Runs a call into the plug-in; one that throws drops core and library and gives false.
  bool GuardCall(const char* what, const std::function<void()>& call);
  void MoveCore(const CRect& position);
  void DrawCore(CDC* dc, const CRect& position);
  // The reason the object holds no core; traced only when it differs from the last one.
  void Fail(const std::string& reason);
  bool IsMarkerName() const;

  STRUCT_PLUG_INFO m_Info;
  std::vector<char> m_ExData;  // exactly m_Info.nExDataLen bytes
  CVGPlugInCore* m_pCore = nullptr;
  CWnd* m_pParentWnd = nullptr;
  int m_nRunType = 0;
  int m_nDrawType = 0;
  HMODULE m_hModule = nullptr;
  std::string m_LoadFault;
  std::string m_UnloadableFile;  // identity of the last file that did not load
};
