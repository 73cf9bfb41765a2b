/*
 * Holds the calls that other parts register for line points and for testing feeder ends, and hands
 * them out through the vectalo accessors. A call is null until registered, so callers test it
 * before use.
 */
#include "graph/BaseObjPeers.h"

namespace {
LinePointCountCall g_linePointCount = nullptr;
SetLinePointCall g_setLinePoint = nullptr;
FeederEndTestCall g_feederEndTest = nullptr;
}  // namespace

// Both calls are replaced together; registering null takes them away again.
void RegisterLinePointCalls(LinePointCountCall count, SetLinePointCall setPoint) {
  g_linePointCount = count;
  g_setLinePoint = setPoint;
}

void RegisterFeederEndTest(FeederEndTestCall test) { g_feederEndTest = test; }

namespace vectalo {
LinePointCountCall RegisteredLinePointCount() { return g_linePointCount; }
SetLinePointCall RegisteredSetLinePoint() { return g_setLinePoint; }
FeederEndTestCall RegisteredFeederEndTest() { return g_feederEndTest; }
}  // namespace vectalo
