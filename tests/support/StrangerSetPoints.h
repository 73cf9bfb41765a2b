// A stranger's try at the front end's buffers (Wimbrel): make them before the front end does, and
// put a set point into them or into the front end's. Run in the other user's process (OtherUser.h).
#pragma once

#include "Wimbrel/Wimbrel.h"

// One bit for each thing managed: made the buffers (1), put the set point into those (2), put it
// into the buffers it found (4).
inline int StrangerPutsASetPoint(WORD rtu, WORD point) {
  int managed = 0;
  if (CDataWrapperFT* made = CDataWrapperFT::CreateInstance(8)) {
    managed |= 1;
    if (made->PutAYx(rtu, point, 1) != 0) managed |= 2;
  }
  if (CDataWrapperFT* found = CDataWrapperFT::Instance()) {
    if (found->PutAYx(rtu, point, 1) != 0) managed |= 4;
  }
  return managed;
}
