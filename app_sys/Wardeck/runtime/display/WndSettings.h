// What the display windows read of the program's settings through the host, with the defaults
// of a program that has not started: animation, scripts, roaming and scaling, the hot keys, the
// subscription, the main frame window and the ini file.
#pragma once

#include <string>

#include "afxwin.h"
#include "compat/geometry.h"

class CRdbSubScibe;

namespace wardeck_display {

// Main frame settings (defaults when there is no main frame).
int AnimationInterval();          // [全局定义] 动画刷新间隔, 500
bool RunDisplayScripts();         // [全局定义] 执行图形脚本, on
bool ProportionalRoaming();       // [全局定义] 漫游等比显示, off
int MoveStep();                   // [界面设置] 移动步长, 0
// The adaptive flag and the scales (screen size over the configured resolution).
bool AdaptiveScaling(double* xScale, double* yScale);
// The display bound to a key in [单键调图], or empty.
std::string FindHotKeyDisplay(UINT virtualKey);
CRdbSubScibe* Subscription();
CWnd* MainFrameWnd();
std::string IniPath();
// Hands a message to the main frame's tip window before dispatch.
void RelayToTip(MSG* msg);

}  // namespace wardeck_display
