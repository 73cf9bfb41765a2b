// The window registry kinds of the curve and device data windows (five of each at most).
#pragma once

namespace wardeck_curves {

constexpr int kTrendKind = 0;
constexpr int kDayCurveKind = 1;
constexpr int kDeviceDataKind = 2;
constexpr int kMaxWindowsPerKind = 5;

}  // namespace wardeck_curves
