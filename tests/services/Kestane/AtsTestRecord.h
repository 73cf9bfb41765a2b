// The 304-byte record of the "ats" table as the tests and their peer process write it.
#pragma once

#include "compat/wintypes.h"

struct AtsRecord {
  char key[24];
  INT TrainID;
  BYTE Dir;
  BYTE pad1[3];
  INT ParentEdge;
  FLOAT Offset;
  BYTE State;
  BYTE HeadCode;
  BYTE pad2[2];
  INT TDN;
  char text[256];
};
static_assert(sizeof(AtsRecord) == 304, "ats record");
