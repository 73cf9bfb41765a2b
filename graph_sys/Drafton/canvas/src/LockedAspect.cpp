// Symbols and pictures with a locked proportion, set again after their rectangle changed.
#include "LockedAspect.h"

#include "graph/ImageObj.h"
#include "graph/ObjectTypes.h"
#include "graph/PointObj.h"

void ReapplyAspectLock(CBaseObj* obj) {
  if (!obj) return;
  switch (obj->GetObjectShape()) {
    case SHAPE_POINT: case SHAPE_POINTDEVICE: case SHAPE_STATUS: case SHAPE_SIGN: {
      auto* point = dynamic_cast<CPointObj*>(obj);
      if (point && point->GetLockHWFlag() != 0) point->SetLockHWFlag(1);
      break;
    }
    case SHAPE_IMAGE: {
      auto* image = dynamic_cast<CImageObj*>(obj);
      if (image && image->IsLockWH() != 0) image->SetLockWH(1);
      break;
    }
    default: break;
  }
}
