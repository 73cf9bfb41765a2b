// The records the selector fills. Little-endian, texts NUL-terminated GBK cut on a character
// boundary; the offsets are what callers read and stay fixed.
#pragma once

#include <cstddef>
#include <cstdint>

// A point: measurement (kind 0), status (1), energy (2) or control (3).
struct _PNT {
  char szCode[24];       // point code
  char szDesc[64];       // point description
  char szDevCode[24];    // code of the point's device; empty for a point without device
  int32_t nMeasType;     // measurement type id of the model
  char szTable[12];      // real-time table of the point: "analog", "digital", "acc"
  int32_t nKind;         // 0 measurement, 1 status, 2 energy, 3 control
  int32_t nVoltage;      // voltage level id of the point's device; 0 without device
  uint8_t cStatusValue;  // control points: the control value; others 0
  char szStatusText[27];  // control points: the control value's state text; others the measurement type
};
static_assert(sizeof(_PNT) == 164, "_PNT is 164 bytes");
static_assert(offsetof(_PNT, szCode) == 0, "point code at 0");
static_assert(offsetof(_PNT, szDevCode) == 88, "device code at 88");
static_assert(offsetof(_PNT, nKind) == 128, "kind at 128");
static_assert(offsetof(_PNT, nVoltage) == 132, "voltage level at 132");
static_assert(offsetof(_PNT, cStatusValue) == 136, "status value at 136");
static_assert(offsetof(_PNT, szStatusText) == 137, "status text at 137");

struct _DEV {
  char szCode[24];       // device code
  char szDesc[40];       // device description
  int16_t nType;         // device type; 0 when the model gives none
  char szGroupCode[24];  // the device's group (station)
  int16_t nReserved;
  int16_t nVoltage;      // voltage level id
};
static_assert(sizeof(_DEV) == 94, "_DEV is 94 bytes");
static_assert(offsetof(_DEV, szCode) == 0, "device code at 0");
static_assert(offsetof(_DEV, nType) == 64, "device type at 64");
static_assert(offsetof(_DEV, nVoltage) == 92, "voltage level at 92");

// A station (group of the model), or "SYS" for the whole system.
struct _CON {
  char szCode[24];
  char szDesc[64];
  char szParentCode[24];
};
static_assert(sizeof(_CON) == 112, "_CON is 112 bytes");
static_assert(offsetof(_CON, szCode) == 0, "station code at 0");
