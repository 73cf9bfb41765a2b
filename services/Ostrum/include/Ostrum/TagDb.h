// The tag database: the kinds of tag an operator can hang on a device (their names and pictures,
// from KVROOT/cfg/tagtype.ini) and the tags hung now (the real-time table "tagged").
//
// tagtype.ini, section [标志牌]: 数目=N, then for i = 1..N 名称i (name) and 图片i (picture file
// under KVROOT/bmp). Tag type i is bit i of the tag masks; types go from 1 to 31.
#pragma once

#include <string>
#include <vector>

struct TAGTYPEINFO {
  int type = 0;         // 1 to 31
  std::string name;     // GBK
  std::string picture;  // file name under KVROOT/bmp, may be empty
};

struct TAGSIGN {
  std::string tagNo;
  int type = 0;
  std::string deviceCode;
  int orientation = 0;
};

class CTagDb {
 public:
  // Reads the tag types and the current tags. 1 when both were read; 0 otherwise (what could be
  // read is kept, and a log line says what failed).
  int InitTagDb();
  // Reads the current tags again (after a tag change); 1 when read.
  int ReloadTags();

  const std::vector<TAGTYPEINFO>& Types() const { return types_; }
  // The type's entry, or NULL.
  const TAGTYPEINFO* FindType(int type) const;
  // The tags hung on the device now.
  std::vector<TAGSIGN> TagsOf(const std::string& deviceCode) const;
  const std::vector<TAGSIGN>& Tags() const { return tags_; }

 private:
  std::vector<TAGTYPEINFO> types_;
  std::vector<TAGSIGN> tags_;
};
