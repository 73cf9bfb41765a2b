// The feature catalogue: the kinds of display objects (number, name, device type, object form,
// power and link flags, model table and key field) and the editor's toolboxes.
//
// One catalogue serves every process of a workstation. The first process to load it publishes
// the built-in table in the shared mapping "VIVUZ_FEATURE_INFO" (a 32-bit record count, then the
// records); later processes map the same records, so a free-id counter raised in one process is
// seen by all. Kinds added or removed afterwards change only the calling process's own list.
#pragma once

#include <cstddef>

#include "EasyList.h"
#include "compat/wintypes.h"

#define FEATURE_NAME_SIZE 64
#define FEATURE_TABLE_SIZE 64
#define FEATURE_KEY_SIZE 64
#define MAX_TOOLBOX_NUM 20
#define FEATURE_MAPPING_NAME "VIVUZ_FEATURE_INFO"

// One feature kind, 204 bytes, stored alike in the shared mapping and in heap copies.
struct _featureinfo {
  short nFID;                            // feature type number
  char szName[FEATURE_NAME_SIZE];        // GBK, NUL-terminated
  short nDevType;                        // device type
  unsigned char nOType;                  // object form: 2 line kinds, 1 the others
  unsigned char nPower;                  // 1 for power-network kinds
  unsigned char nLink;                   // 1 when objects of the kind take part in topology links
  char szTable[FEATURE_TABLE_SIZE];      // model table name, empty when none
  char szKeyField[FEATURE_KEY_SIZE];     // key field of that table
  unsigned char reserved;                // not significant
  DWORD nFreeID;                         // last id handed out; shared by all processes when mapped
};
static_assert(sizeof(_featureinfo) == 204, "_featureinfo is stored byte-exact");
static_assert(offsetof(_featureinfo, szName) == 2 && offsetof(_featureinfo, nDevType) == 66 &&
                  offsetof(_featureinfo, nOType) == 68 && offsetof(_featureinfo, nPower) == 69 &&
                  offsetof(_featureinfo, nLink) == 70 && offsetof(_featureinfo, szTable) == 71 &&
                  offsetof(_featureinfo, szKeyField) == 135 && offsetof(_featureinfo, nFreeID) == 200,
              "_featureinfo field offsets are shared with other processes");

// Bytes of the shared catalogue for count records.
constexpr size_t FeatureMappingSize(size_t count) { return sizeof(LONG) + count * sizeof(_featureinfo); }

// A named toolbox of the editor: references to catalogue records (not owned).
struct S_ToolBox {
  char szName[FEATURE_NAME_SIZE];
  CEasyList lstFeature;
};

class AFX_EXT_CLASS CFeatureManage {
 public:
  CFeatureManage();
  // Unmaps the catalogue and frees the records this process added.
  virtual ~CFeatureManage();
  CFeatureManage(const CFeatureManage&) = delete;
  CFeatureManage& operator=(const CFeatureManage&) = delete;

  // Attaches to the workstation's catalogue, or builds and publishes it when none exists yet;
  // then reads the toolboxes. 1 on success; 0 leaves the catalogue empty. Loading again first
  // closes what was loaded.
  int Load();
  // Unmaps the catalogue and empties the list and the toolboxes (their entries point into the
  // mapping); returns 1. The mapping goes when the last process has closed it.
  int Close();
  // Deletes the records of the list that this catalogue allocated and empties the list; returns 1.
  int Free();
  // Empties the list, then appends heap copies of the built-in kinds in table order; returns 1.
  int LoadSysFeatures();
  // Rebuilds the toolboxes from KVROOT\cfg\graphset\Draftonbox.ini.
  void ResetToolBox();

  // The first record with that number, or null (with a trace).
  _featureinfo* GetFeatureInfo(short fid);
  short GetDevType(short fid);
  int canLink(short fid);
  unsigned char GetOType(short fid);
  // The number of the first record with that device type, or -1.
  short GetFeatureType(short devType);
  // The number of the first record with that name, or -1 (also for a null name).
  short GetFeatureType(char* name);
  // The record's counter raised by 1, atomically across processes; the new value, or -1 without
  // record.
  long GetFreeID(short fid);

  // Index of the existing record with that number; otherwise appends a record of this process
  // and returns the new list length.
  int AddNewFeature(short fid, char* name, int power);
  int AddNewFeature(_featureinfo& info);
  // Removes the first record with that number from this process's list, then rereads the toolboxes.
  void RemoveOneFeature(short fid);

  // Toolbox slot 0..MAX_TOOLBOX_NUM-1; null outside.
  S_ToolBox* GetToolBoxInfo(short index);
  CEasyList* GetAllFeature() { return &m_FeatureList; }

  int m_nToolBoxNum;  // toolboxes read from the ini file, 0..MAX_TOOLBOX_NUM

 private:
  // Shared catalogue found: takes its records when the size and content hold together.
  int AttachMapping(HANDLE mapping);
  // No catalogue yet: copies the built-in kinds into the new mapping and publishes it.
  int PublishMapping(HANDLE mapping);
  void ReleaseMapping();
  void ClearToolBoxes();
  bool IsInMapping(const _featureinfo* record) const;
  int AppendOwnRecord(const _featureinfo& info);

  CEasyList m_FeatureList;
  S_ToolBox m_ToolBox[MAX_TOOLBOX_NUM];
  HANDLE m_hMapping;
  void* m_pView;
  size_t m_nViewSize;
};

// The one catalogue of the library.
extern AFX_EXT_DATA CFeatureManage g_FeatureMan;
