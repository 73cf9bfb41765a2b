// CDictionary: display names of real-time fields, read once from the model table TB0012_FIELDDICT
// (table code, field description, display name). Texts are GBK.
#pragma once

#include <map>
#include <string>
#include <utility>

class CDictionary {
 public:
  CDictionary() = default;
  ~CDictionary() { Close(); }
  CDictionary(const CDictionary&) = delete;
  CDictionary& operator=(const CDictionary&) = delete;

  // Reads the dictionary. 1 when it was read, 0 when the select failed (then every name is null).
  int Init();
  // The display name of the field with that description in that real-time table (table code
  // compared without regard to ASCII case), or null. The text stays valid until Close.
  const char* GetFieldName(const char* description, const char* tableCode) const;
  void Close();

 private:
  std::map<std::pair<std::string, std::string>, std::string> names_;  // (upper table code, description)
};
