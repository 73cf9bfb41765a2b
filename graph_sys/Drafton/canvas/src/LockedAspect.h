// An object whose width and height are locked to each other keeps them so after a change of its
// rectangle: symbols and pictures with the lock set take their proportion again.
#pragma once

class CBaseObj;

void ReapplyAspectLock(CBaseObj* obj);
