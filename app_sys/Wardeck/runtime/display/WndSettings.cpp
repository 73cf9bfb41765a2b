// The display windows' reads of the program's settings through the host.
#include "display/WndSettings.h"

#include "host/DisplayHost.h"

namespace wardeck_display {

namespace {
// May be null, so each reader below that uses it checks it and picks its own default.
const wardeck::RuntimeSettings* Settings() { return DisplayHost().Settings(); }
}  // namespace

int AnimationInterval() {
  const wardeck::RuntimeSettings* settings = Settings();
  const int interval = settings ? settings->globalSwitch[wardeck::kAnimationInterval] : 500;
  // A configured 0 or -5 also gives 500, so the caller gets a positive interval in either case.
  return interval > 0 ? interval : 500;
}
bool RunDisplayScripts() {
  const wardeck::RuntimeSettings* settings = Settings();
  // Without settings the scripts run, whereas proportional roaming below is off.
  return settings ? settings->globalSwitch[wardeck::kRunDisplayScripts] != 0 : true;
}
bool ProportionalRoaming() {
  const wardeck::RuntimeSettings* settings = Settings();
  return settings && settings->globalSwitch[wardeck::kProportionalRoaming] != 0;
}
int MoveStep() { return DisplayHost().MoveStep(); }
bool AdaptiveScaling(double* xScale, double* yScale) {
  const wardeck::RuntimeSettings* settings = Settings();
  // When this is true the settings pointer is not null, which is what lets the next two lines read
  // the scales; otherwise both are 1.0.
  const bool on = settings && settings->scaleDisplays;
  if (xScale) *xScale = on ? settings->xScale : 1.0;
  if (yScale) *yScale = on ? settings->yScale : 1.0;
  return on;
}
std::string FindHotKeyDisplay(UINT virtualKey) {
  // A null answer has to be caught, since a std::string cannot be built from a null pointer.
  const char* bound = DisplayHost().HotKeyDisplay(static_cast<int>(virtualKey));
  return bound ? std::string(bound) : std::string();
}
CRdbSubScibe* Subscription() { return DisplayHost().Subscription(); }
CWnd* MainFrameWnd() { return DisplayHost().HostWindow(); }
std::string IniPath() {
  return DisplayHost().Settings() ? std::string(DisplayHost().IniPath()) : wardeck::RuntimeSettings().IniPath();
}
void RelayToTip(MSG* msg) { DisplayHost().RelayToTip(msg); }

}  // namespace wardeck_display
