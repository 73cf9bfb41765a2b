// The camera server's line protocol (ASCII lines ending in '\n', at most 128 bytes):
//   HELLO 1                      -> OK camsim 1
//   PTZ <camera> <command> <speed> <milliseconds>
//   GOTO <camera> <preset>
//   SET <camera> <preset>        (stores the camera's position under the preset)
//                                -> OK <camera> <pan> <tilt> <zoom>  |  ERR <reason>
//   BYE                          -> the server closes the connection
// A move turns the camera by speed degrees per second (zoom by speed tenths per second) for the
// given time; pan wraps at 360, tilt stays within -90..90, zoom within 1..30.
#pragma once

namespace camlet {
constexpr int kProtocolVersion = 1;
constexpr int kMaxLine = 128;
constexpr int kMaxCameras = 256;
constexpr int kMaxPresets = 255;
}  // namespace camlet
