// A small library that the tests load with LoadLibrary.
extern "C" __attribute__((visibility("default"))) int ProbeAdd(int a, int b) { return a + b; }

static int loads = 0;
extern "C" __attribute__((visibility("default"))) int ProbeCountCalls() { return ++loads; }
