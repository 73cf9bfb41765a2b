// Loading and closing the workstation's shared catalogue.
//
// The creator fills the mapping before it marks it ready, so no other process ever sees a
// half-written table; a process that finds the mapping checks that the stored count fits the
// mapping and that every text is terminated before it trusts a record.
#include <cstring>

#include "SysFeatures.h"
#include "compat/diag.h"
#include "compat/sys/file_mapping.h"
#include "graph/FeatureManage.h"

namespace {

// Every text field of the record ends within its field.
bool HasTerminatedTexts(const _featureinfo& record) {
  return std::memchr(record.szName, 0, sizeof record.szName) != nullptr &&
         std::memchr(record.szTable, 0, sizeof record.szTable) != nullptr &&
         std::memchr(record.szKeyField, 0, sizeof record.szKeyField) != nullptr;
}

}  // namespace

int CFeatureManage::Load() {
  // A catalogue loaded before is let go only after the new handle holds the mapping: were this
  // process its last holder, letting go first would discard the workstation's free-id counters.
  ClearToolBoxes();
  Free();
  HANDLE previousMapping = m_hMapping;
  void* previousView = m_pView;
  m_hMapping = nullptr;
  m_pView = nullptr;
  m_nViewSize = 0;

  int loaded = 0;
  compat::SharedMappingResult result = compat::SharedMappingResult::Failed;
  HANDLE mapping = compat::CreateSharedMapping(FEATURE_MAPPING_NAME, FeatureMappingSize(SYS_FEATURE_COUNT),
                                               compat::kSharedObjectWaitMs, &result);
  switch (result) {
    case compat::SharedMappingResult::Created:
      loaded = PublishMapping(mapping);
      break;
    case compat::SharedMappingResult::Opened:
      loaded = AttachMapping(mapping);
      break;
    case compat::SharedMappingResult::Busy:
      TRACE0("CFeatureManage::Load:另一进程正在建立共享特征表,等待超时!\n");
      break;
    default:
      TRACE0("CFeatureManage::Load:不能建立共享特征表!\n");
      break;
  }
  if (previousView != nullptr) UnmapViewOfFile(previousView);
  if (previousMapping != nullptr) CloseHandle(previousMapping);
  return loaded;
}

int CFeatureManage::PublishMapping(HANDLE mapping) {
  LoadSysFeatures();
  const int count = m_FeatureList.GetListLen();
  void* view = MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, 0);
  if (view == nullptr || compat::SharedMappingSize(mapping) < FeatureMappingSize(count)) {
    if (view != nullptr) UnmapViewOfFile(view);
    CloseHandle(mapping);  // unmarked: the next process starts afresh
    Free();
    TRACE0("CFeatureManage::Load:不能映射共享特征表!\n");
    return 0;
  }
  char* bytes = static_cast<char*>(view);
  const LONG storedCount = count;
  std::memcpy(bytes, &storedCount, sizeof storedCount);
  for (int i = 0; i < count; ++i) {
    std::memcpy(bytes + FeatureMappingSize(i), m_FeatureList.GetNth(i), sizeof(_featureinfo));
  }
  Free();
  if (!compat::MarkSharedMappingReady(mapping)) {
    UnmapViewOfFile(view);
    CloseHandle(mapping);
    TRACE0("CFeatureManage::Load:不能发布共享特征表!\n");
    return 0;
  }
  m_hMapping = mapping;
  m_pView = view;
  m_nViewSize = compat::SharedMappingSize(mapping);
  for (int i = 0; i < count; ++i) m_FeatureList.AddLast(bytes + FeatureMappingSize(i));
  ResetToolBox();
  return 1;
}

int CFeatureManage::AttachMapping(HANDLE mapping) {
  void* view = MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, 0);
  const size_t size = compat::SharedMappingSize(mapping);
  LONG count = -1;
  if (view != nullptr && size >= sizeof count) std::memcpy(&count, view, sizeof count);
  bool sound = count >= 0 && FeatureMappingSize(static_cast<size_t>(count)) <= size;
  char* bytes = static_cast<char*>(view);
  for (LONG i = 0; sound && i < count; ++i) {
    sound = HasTerminatedTexts(*reinterpret_cast<const _featureinfo*>(bytes + FeatureMappingSize(i)));
  }
  if (!sound) {
    if (view != nullptr) UnmapViewOfFile(view);
    CloseHandle(mapping);
    TRACE2("CFeatureManage::Load:共享特征表已损坏(记录数%d,大小%zu)!\n", static_cast<int>(count), size);
    return 0;
  }
  m_hMapping = mapping;
  m_pView = view;
  m_nViewSize = size;
  for (LONG i = 0; i < count; ++i) m_FeatureList.AddLast(bytes + FeatureMappingSize(i));
  ResetToolBox();
  return 1;
}

void CFeatureManage::ReleaseMapping() {
  if (m_pView != nullptr) UnmapViewOfFile(m_pView);
  if (m_hMapping != nullptr) CloseHandle(m_hMapping);
  m_pView = nullptr;
  m_hMapping = nullptr;
  m_nViewSize = 0;
}

int CFeatureManage::Close() {
  // The toolboxes and the list point into the view: both are emptied before it goes.
  ClearToolBoxes();
  Free();
  ReleaseMapping();
  return 1;
}
