// The simulated cameras and the handling of one protocol line (see Camlet/Protocol.h).
#pragma once

#include <map>
#include <string>
#include <vector>

namespace camsim {

struct Position {
  double pan = 0;
  double tilt = 0;
  double zoom = 1;
};

class Cameras {
 public:
  explicit Cameras(int count) : cameras_(static_cast<size_t>(count)) {}
  // The reply to one request line ("OK ..." or "ERR ..."); "BYE" is the caller's.
  std::string Handle(const std::string& line);
  void SetPreset(int camera, int preset, const Position& p) { cameras_[static_cast<size_t>(camera)].presets[preset] = p; }

 private:
  struct Camera {
    Position now;
    std::map<int, Position> presets;
  };
  std::string Reply(int camera) const;
  std::vector<Camera> cameras_;
};

}  // namespace camsim
