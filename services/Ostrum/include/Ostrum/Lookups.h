// Value lookups by point, device and group code: the model (KVMODEL through Sorbin, every code a
// bound value) and the real-time database (Kestane, as the read-only account). Texts are GBK; an
// unknown or empty code gives 0 or NULL and leaves the caller's buffers empty.
//
// A returned text (const char*) belongs to the function and to the calling thread: it stays
// valid until that function is called again on the same thread. Copy it to keep it.
// Texts written into the caller's fixed fields are cut on a character boundary and always end
// with a NUL within the field.
#pragma once

#include "compat/wintypes.h"

// The four limits of an analog point from the model (high and low reasonable values):
// limits[0] and limits[2] the upper, limits[1] and limits[3] the lower; limits 3 and 4 are what a
// bar graph takes. Non-zero when the point has limits (not both 0); otherwise 0 and all four 0.
int GetYcLimit(const char* code, double limits[4]);

// The current value and status word of an analog point ("analog"). table (at least 24 bytes)
// gets "analog", description (at least 64 bytes) the point's description; either may be NULL.
// Non-zero when the point was found in the real-time database.
int GetYCValue(const char* code, float& value, DWORD& status, char* table, char* description);

// The same for a digital point, looked up in "digital" and then "digital_vp": table (at least 24
// bytes) gets the table that holds the point; description (at least 64 bytes) and deviceCode (at
// least 24 bytes) the model's description and device; any may be NULL.
int GetYXValue(const char* code, int& value, DWORD& status, char* table, char* description, char* deviceCode);

// The texts of the two states a digital point can be set to by hand (state 0 into texts[0],
// state 1 into texts[1]), from its measurement type; the number of texts found (0 to 2).
int GetYxOfRgzwDesc(const char* code, char texts[2][40]);

// The device's application-system number (1 and up), 0 for an unknown device.
int GetDevType(const char* deviceCode);

// The description of a group or station; NULL when there is none.
const char* GetContainerDescByCode(const char* groupCode);
// The description of a digital point; NULL when there is none.
const char* GetYXDescByCode(const char* code);
// The description of a disturbance-recall group: its code and what the code names
// ("DEV0001 1#进线开关"); NULL for an unknown group.
const char* GetPdrGroupDescByno(int group);
// The description of a device; type (may be NULL) gets GetDevType. NULL for an unknown device.
const char* GetDevDescTypeByCode(const char* deviceCode, int* type);
