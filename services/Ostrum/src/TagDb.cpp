// The tag database: tag kinds from the setting file, current tags from the real-time database.
#include "Ostrum/TagDb.h"

#include "Cadwin.h"
#include "Fennick/ControlChecks.h"
#include "Kestane.h"
#include "Kestane/RdbAdmin.h"
#include "compat/paths.h"
#include "compat/profile.h"
#include "compat/secret_memory.h"

namespace {

std::string Profile(const std::string& ini, const std::string& key) {
  char buffer[256] = {};
  GetPrivateProfileString("标志牌", key.c_str(), "", buffer, sizeof buffer, ini.c_str());
  return buffer;
}

}  // namespace

int CTagDb::InitTagDb() {
  types_.clear();
  std::string ini = compat::KvPath("cfg\\tagtype.ini");
  bool typesRead = compat::FileExists(ini);
  int count = static_cast<int>(GetPrivateProfileInt("标志牌", "数目", 0, ini.c_str()));
  if (count < 0 || count > 31) {
    kprintf(0, 0, 0, "Ostrum: tagtype.ini names %d tag types; 1 to 31 are read", count);
    count = count < 0 ? 0 : 31;
  }
  for (int i = 1; i <= count; ++i) {
    TAGTYPEINFO t;
    t.type = i;
    t.name = fennick::TagTypeName(i);
    t.picture = Profile(ini, "图片" + std::to_string(i));
    // A picture names a file in KVROOT\bmp, nothing outside it.
    if (!t.picture.empty() && !compat::IsBareName(t.picture)) {
      kprintf(0, 0, 0, "Ostrum: picture of tag type %d is not a bare file name; left out", i);
      t.picture.clear();
    }
    types_.push_back(t);
  }
  if (!typesRead) kprintf(0, 0, 0, "Ostrum: no tag types: %s is missing", compat::ResolvePath(ini).c_str());
  int tagsRead = ReloadTags();
  return typesRead && tagsRead ? 1 : 0;
}

int CTagDb::ReloadTags() {
  std::string user;
  compat::SecretText password;
  if (!rdb::GetReaderAccount(user, password)) return 0;
  CRdbSqlAccess select;
  select.SetUserPwd(user.c_str(), password.c_str());
  select.OptTbl("tagged");
  for (const char* column : {"TagNo", "TagType", "DevCode", "Orientation"}) select.SelectCol(column);
  if (select.ExecSelect() != RDB_OK) {
    kprintf(0, 0, 0, "Ostrum: the table \"tagged\" cannot be read; the tags shown stay as they were");
    return 0;
  }
  tags_.clear();
  for (int i = 0; i < select.GetRcdCount(); ++i) {
    TAGSIGN tag;
    tag.tagNo = select.GetString(i, 0);
    tag.type = select.GetIntVal(i, 1);
    tag.deviceCode = select.GetString(i, 2);
    tag.orientation = select.GetIntVal(i, 3);
    if (tag.type > 0 && !tag.deviceCode.empty()) tags_.push_back(tag);  // cleared records stay in the table
  }
  return 1;
}

const TAGTYPEINFO* CTagDb::FindType(int type) const {
  for (const TAGTYPEINFO& t : types_)
    if (t.type == type) return &t;
  return nullptr;
}

std::vector<TAGSIGN> CTagDb::TagsOf(const std::string& deviceCode) const {
  std::vector<TAGSIGN> out;
  for (const TAGSIGN& t : tags_)
    if (t.deviceCode == deviceCode) out.push_back(t);
  return out;
}
