// The editor's toolboxes, read from KVROOT\cfg\graphset\Draftonbox.ini.
#include <cstdio>
#include <cstring>
#include <string>

#include "ReadConf.h"
#include "compat/diag.h"
#include "compat/paths.h"
#include "graph/FeatureManage.h"

namespace {

// A kind count beyond this is a damaged file, not a toolbox: reading stops there rather than
// asking the file for millions of keys.
constexpr long kMaxKindsPerToolBox = 1000;

}  // namespace

void CFeatureManage::ClearToolBoxes() {
  m_nToolBoxNum = 0;
  for (S_ToolBox& box : m_ToolBox) {
    std::memset(box.szName, 0, sizeof box.szName);
    box.lstFeature.DelAll(nullptr);
  }
}

void CFeatureManage::ResetToolBox() {
  ClearToolBoxes();
  const std::string root = compat::KvRoot();  // already without a trailing separator
  if (root.empty()) {
    ASSERT(!root.empty());
    TRACE0("CFeatureManage::ResetToolBox:环境变量KVROOT未设置!\n");
    return;
  }
  const std::string ini = root + "\\cfg\\graphset\\Draftonbox.ini";
  const long count = CReadConf::ReadLong("全局定义", "自定义工具箱个数", ini.c_str(), "0");
  if (count < 1 || count > MAX_TOOLBOX_NUM) return;

  for (int i = 0; i < count; ++i) {
    S_ToolBox& box = m_ToolBox[i];
    char key[32];
    std::snprintf(key, sizeof key, "箱%d", i);
    CReadConf::ReadString("工具箱", key, box.szName, ini.c_str(), "");
    long kinds = CReadConf::ReadLong(box.szName, "种类数", ini.c_str(), "0");
    if (kinds > kMaxKindsPerToolBox) {
      TRACE("CFeatureManage::ResetToolBox:工具箱%s的种类数%ld过大,只读前%ld种!\n", box.szName, kinds,
            kMaxKindsPerToolBox);
      kinds = kMaxKindsPerToolBox;
    }
    for (long k = 0; k < kinds; ++k) {
      std::snprintf(key, sizeof key, "种类%ld", k);
      const long fid = CReadConf::ReadLong(box.szName, key, ini.c_str(), "0");
      // A number beyond the range of a kind number names no kind; it must not wrap onto one.
      if (fid < -32768 || fid > 32767) {
        TRACE("CFeatureManage::ResetToolBox:特征号%ld无效!\n", fid);
        continue;
      }
      _featureinfo* record = GetFeatureInfo(static_cast<short>(fid));
      if (record != nullptr) box.lstFeature.AddLast(record);
    }
  }
  m_nToolBoxNum = static_cast<int>(count);
}
