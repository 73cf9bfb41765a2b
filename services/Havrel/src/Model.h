// What the selector offers, read from the model database once: groups (stations) as a tree,
// devices and points of every kind.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace havrel {

struct Group {
  std::string code, desc, parent;
  std::vector<size_t> children;  // indexes into groups, tree order
};

struct Device {
  std::string code, desc, group;
  int type = 0;
  int voltage = 0;
};

struct Point {
  std::string code, desc, device, group;
  int kind = 0;  // 0 measurement, 1 status, 2 energy, 3 control
  int measType = 0;
  std::string table;
  int statusValue = 0;
  std::string statusText;
};

class Model {
 public:
  // False (with a log line) when the database cannot be opened or a list cannot be read.
  bool Load();

  std::vector<Group> groups;
  std::vector<size_t> roots;  // top groups in tree order; a cycle of parents is cut at its first group
  std::vector<Device> devices;
  std::vector<Point> points;
  bool hasDeviceTypes = false;

  const Device* FindDevice(const std::string& code) const;
  const Group* FindGroup(const std::string& code) const;
  // The group and every group below it.
  std::vector<std::string> Subtree(const std::string& code) const;

 private:
  void BuildTree();
  std::map<std::string, size_t> groupIndex_;
  std::map<std::string, size_t> deviceIndex_;
};

}  // namespace havrel
