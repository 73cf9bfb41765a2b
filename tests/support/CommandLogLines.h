// The command log as the tests read it: how many of its lines hold every given part (fields are
// tab-separated: "\tdemo\t", "\tYX0003\t1\t", an outcome's word).
#pragma once

#include <string>
#include <vector>

inline int CommandLogLinesWith(const std::string& log, const std::vector<std::string>& parts) {
  int count = 0;
  size_t at = 0;
  while (at < log.size()) {
    size_t end = log.find('\n', at);
    if (end == std::string::npos) end = log.size();
    const std::string line = log.substr(at, end - at);
    bool all = true;
    for (const std::string& part : parts) all = all && line.find(part) != std::string::npos;
    count += all;
    at = end + 1;
  }
  return count;
}
