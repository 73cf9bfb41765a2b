// One request line applied to the simulated cameras.
#include "CameraState.h"

#include <cmath>
#include <cstdio>
#include <sstream>

#include "Camlet/Camlet.h"
#include "Camlet/Protocol.h"

namespace camsim {
namespace {

// Whole numbers only, and nothing after them.
bool ReadInts(std::istringstream& in, std::initializer_list<int*> out) {
  for (int* value : out) {
    if (!(in >> *value)) return false;
  }
  // One more word makes the request fail: reading "1.5" stops after the 1 and leaves ".5" behind.
  // Trailing blanks pass.
  std::string rest;
  return !(in >> rest);
}

}  // namespace

// The index is used as it is, so callers check the camera number first.
std::string Cameras::Reply(int camera) const {
  const Position& p = cameras_[static_cast<size_t>(camera)].now;
  char text[96];
  std::snprintf(text, sizeof text, "OK %d %.1f %.1f %.1f", camera, p.pan, p.tilt, p.zoom);
  return text;
}

std::string Cameras::Handle(const std::string& line) {
  std::istringstream in(line);
  std::string verb;
  in >> verb;
  if (verb == "HELLO") {
    int version = 0;
    // No HELLO is remembered: the other verbs answer whether or not one came before.
    if (!ReadInts(in, {&version}) || version != camlet::kProtocolVersion) return "ERR version";
    return "OK camsim " + std::to_string(camlet::kProtocolVersion);
  }
  int camera = -1;
  if (verb == "PTZ") {
    int command = 0, speed = 0, ms = 0;
    if (!ReadInts(in, {&camera, &command, &speed, &ms})) return "ERR syntax";
    if (camera < 0 || static_cast<size_t>(camera) >= cameras_.size()) return "ERR camera";
    if (speed < 0 || speed > 100 || ms < 0 || ms > 60000) return "ERR range";
    Position& p = cameras_[static_cast<size_t>(camera)].now;
    // The whole move takes effect at once, without waiting for ms to pass: speed 50 for 2000 ms
    // gives 100, which shifts pan or tilt by 100 and zoom by 10, before the limits apply.
    double amount = speed * (ms / 1000.0);
    switch (command) {
      case CAMLET_PTZ_STOP: break;
      case CAMLET_PTZ_UP: p.tilt = std::fmin(90.0, p.tilt + amount); break;
      case CAMLET_PTZ_DOWN: p.tilt = std::fmax(-90.0, p.tilt - amount); break;
      // fmod keeps the sign of its first argument, so 360 is added to lift a negative result: pan
      // 10 less 100 is -90, then 270. The outer fmod turns an exact 360 back into 0.
      case CAMLET_PTZ_LEFT: p.pan = std::fmod(std::fmod(p.pan - amount, 360.0) + 360.0, 360.0); break;
      case CAMLET_PTZ_RIGHT: p.pan = std::fmod(p.pan + amount, 360.0); break;
      case CAMLET_PTZ_ZOOM_IN: p.zoom = std::fmin(30.0, p.zoom + amount / 10.0); break;
      case CAMLET_PTZ_ZOOM_OUT: p.zoom = std::fmax(1.0, p.zoom - amount / 10.0); break;
      default: return "ERR command";
    }
    return Reply(camera);
  }
  if (verb == "GOTO" || verb == "SET") {
    int preset = 0;
    if (!ReadInts(in, {&camera, &preset})) return "ERR syntax";
    if (camera < 0 || static_cast<size_t>(camera) >= cameras_.size()) return "ERR camera";
    if (preset < 1 || preset > camlet::kMaxPresets) return "ERR preset";
    Camera& c = cameras_[static_cast<size_t>(camera)];
    if (verb == "SET") {
      // Replaces an earlier preset of the same number.
      c.presets[preset] = c.now;
    } else {
      auto found = c.presets.find(preset);
      if (found == c.presets.end()) return "ERR no such preset";
      c.now = found->second;
    }
    return Reply(camera);
  }
  return "ERR unknown";
}

}  // namespace camsim
