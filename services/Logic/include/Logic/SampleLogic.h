// The sample logic library. Every logic function has the form the runtime binds from cfg\logic.ini:
// int f(int* values, int count), the values of a display's logic inputs (non-zero is "on").
// A null block or a count of 0 or less gives 0.
#pragma once

extern "C" {
typedef int (*LogicFunction)(int* values, int count);

int LogicAllOn(int* values, int count);   // 1 when every value is on
int LogicAnyOn(int* values, int count);   // 1 when at least one value is on
int LogicCountOn(int* values, int count); // how many values are on
int LogicAllOff(int* values, int count);  // 1 when every value is off
}
