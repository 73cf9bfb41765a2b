// The catalogue list: lookups, free ids, and the kinds a process adds or removes for itself.
#include "graph/FeatureManage.h"

#include <cstring>

#include "SysFeatures.h"
#include "compat/diag.h"
#include "compat/gbk.h"
#include "compat/sys/interlocked.h"

// Keeps the feature records in a list that lookups scan from the front, so the first match wins. A
// record lies either in the shared mapping's view or in memory this process allocated, and only
// the second sort is ever deleted. Toolboxes point to the same records, so adding or removing a
// kind rebuilds them.
CFeatureManage::CFeatureManage() : m_nToolBoxNum(0), m_hMapping(nullptr), m_pView(nullptr), m_nViewSize(0) {
  for (S_ToolBox& box : m_ToolBox) std::memset(box.szName, 0, sizeof box.szName);
}

CFeatureManage::~CFeatureManage() { Close(); }

// Ownership is told by address alone: inside the view, end excluded, means shared. With no view
// every record counts as this process's own.
bool CFeatureManage::IsInMapping(const _featureinfo* record) const {
  const char* view = static_cast<const char*>(m_pView);
  const char* at = reinterpret_cast<const char*>(record);
  return view != nullptr && at >= view && at < view + m_nViewSize;
}

// Must run while m_pView and m_nViewSize still describe the view the records came from. Were they
// cleared first, a mapped record would look like an own one and be passed to delete.
int CFeatureManage::Free() {
  for (int i = 0; i < m_FeatureList.GetListLen(); ++i) {
    _featureinfo* record = static_cast<_featureinfo*>(m_FeatureList.GetNth(i));
    if (!IsInMapping(record)) delete record;
  }
  m_FeatureList.DelAll(nullptr);
  return 1;
}

int CFeatureManage::LoadSysFeatures() {
  Free();
  for (int i = 0; i < SYS_FEATURE_COUNT; ++i) m_FeatureList.AddLast(new _featureinfo(SysFeatureRecord(i)));
  return 1;
}

_featureinfo* CFeatureManage::GetFeatureInfo(short fid) {
  for (int i = 0; i < m_FeatureList.GetListLen(); ++i) {
    _featureinfo* record = static_cast<_featureinfo*>(m_FeatureList.GetNth(i));
    if (record->nFID == fid) return record;
  }
  TRACE("CFeatureManage::GetFeatureInfo: fid为%d的特征不在系统的特征列表中\n", fid);
  return nullptr;
}

short CFeatureManage::GetDevType(short fid) {
  _featureinfo* record = GetFeatureInfo(fid);
  if (record == nullptr) {
    TRACE0("CFeatureManage::GetDevType ： error!\n");
    // Also the device type of a kind added by number and name alone, so 0 does not prove the kind
    // is absent.
    return 0;
  }
  return record->nDevType;
}

int CFeatureManage::canLink(short fid) {
  _featureinfo* record = GetFeatureInfo(fid);
  if (record == nullptr) {
    TRACE0("CFeatureManage::canLink ： error!\n");
    return 0;
  }
  return record->nLink;
}

unsigned char CFeatureManage::GetOType(short fid) {
  _featureinfo* record = GetFeatureInfo(fid);
  return record == nullptr ? 0 : record->nOType;
}

short CFeatureManage::GetFeatureType(short devType) {
  for (int i = 0; i < m_FeatureList.GetListLen(); ++i) {
    const _featureinfo* record = static_cast<const _featureinfo*>(m_FeatureList.GetNth(i));
    if (record->nDevType == devType) return record->nFID;
  }
  TRACE0("CFeatureManage::GetFeatureType:error!\n");
  return -1;
}

short CFeatureManage::GetFeatureType(char* name) {
  if (name == nullptr) return -1;
  for (int i = 0; i < m_FeatureList.GetListLen(); ++i) {
    const _featureinfo* record = static_cast<const _featureinfo*>(m_FeatureList.GetNth(i));
    if (std::strncmp(record->szName, name, sizeof record->szName) == 0) return record->nFID;
  }
  return -1;
}

// Returns the counter after the increment: a kind whose counter stands at 0 hands out 1 first. An
// unknown kind gives -1.
long CFeatureManage::GetFreeID(short fid) {
  _featureinfo* record = GetFeatureInfo(fid);
  if (record == nullptr) return -1;
  // Mapped records are shared by every process of the workstation: the increment must be one
  // indivisible step, or two processes could hand out the same id.
  LONG raised = InterlockedIncrement(reinterpret_cast<volatile LONG*>(&record->nFreeID));
  // The step through DWORD keeps a counter past 0x7FFFFFFF positive where long has 64 bits:
  // 0x80000000 comes back as 2147483648.
  return static_cast<long>(static_cast<DWORD>(raised));
}

int CFeatureManage::AppendOwnRecord(const _featureinfo& info) {
  _featureinfo* record = new _featureinfo(info);
  // Texts are re-terminated within their fields so that lookups never read past a record.
  gbk::CopyToField(record->szName, sizeof record->szName, gbk::FieldText(info.szName, sizeof info.szName));
  gbk::CopyToField(record->szTable, sizeof record->szTable, gbk::FieldText(info.szTable, sizeof info.szTable));
  gbk::CopyToField(record->szKeyField, sizeof record->szKeyField,
                   gbk::FieldText(info.szKeyField, sizeof info.szKeyField));
  m_FeatureList.AddLast(record);
  // A box's ini section may already name this kind; the rebuild lets it appear there.
  ResetToolBox();
  return m_FeatureList.GetListLen();
}

int CFeatureManage::AddNewFeature(short fid, char* name, int power) {
  _featureinfo info;
  std::memset(&info, 0, sizeof info);
  info.nFID = fid;
  gbk::CopyToField(info.szName, sizeof info.szName, name);
  info.nPower = static_cast<unsigned char>(power);
  return AddNewFeature(info);
}

// A kind already listed is left unchanged and its index returned; a new one returns the new list
// length. With 72 records, repeating the first gives 0 and a new kind gives 73.
int CFeatureManage::AddNewFeature(_featureinfo& info) {
  for (int i = 0; i < m_FeatureList.GetListLen(); ++i) {
    if (static_cast<const _featureinfo*>(m_FeatureList.GetNth(i))->nFID == info.nFID) return i;
  }
  return AppendOwnRecord(info);
}

void CFeatureManage::RemoveOneFeature(short fid) {
  for (int i = 0; i < m_FeatureList.GetListLen(); ++i) {
    _featureinfo* record = static_cast<_featureinfo*>(m_FeatureList.GetNth(i));
    if (record->nFID != fid) continue;
    m_FeatureList.DeleteNth(i, 1, nullptr);
    if (!IsInMapping(record)) delete record;  // a shared record stays for the other processes
    break;
  }
  // Boxes may still hold the pointer just deleted, so they are rebuilt before anyone reads them.
  ResetToolBox();
}

// The limit is the array size, not the number of boxes loaded: a slot past m_nToolBoxNum yields an
// emptied box rather than null.
S_ToolBox* CFeatureManage::GetToolBoxInfo(short index) {
  if (index < 0 || index >= MAX_TOOLBOX_NUM) return nullptr;
  return &m_ToolBox[index];
}
