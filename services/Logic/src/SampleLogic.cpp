// The sample logic functions.
#include "Logic/SampleLogic.h"

namespace {

int CountOn(const int* values, int count) {
  int on = 0;
  for (int i = 0; i < count; ++i) {
    // Every non-zero value counts, negative ones too, so 1, 0, -5 gives 2.
    if (values[i] != 0) ++on;
  }
  return on;
}

bool Usable(const int* values, int count) { return values != nullptr && count > 0; }

}  // namespace

extern "C" {

__attribute__((visibility("default"))) int LogicAllOn(int* values, int count) {
  // Usable has to come first: with a count of 0 the comparison would be 0 == 0 and report an empty
  // block as all on.
  return Usable(values, count) && CountOn(values, count) == count ? 1 : 0;
}

__attribute__((visibility("default"))) int LogicAnyOn(int* values, int count) {
  return Usable(values, count) && CountOn(values, count) > 0 ? 1 : 0;
}

__attribute__((visibility("default"))) int LogicCountOn(int* values, int count) {
  return Usable(values, count) ? CountOn(values, count) : 0;
}

__attribute__((visibility("default"))) int LogicAllOff(int* values, int count) {
  // The same guard keeps an empty block from passing as all off.
  return Usable(values, count) && CountOn(values, count) == 0 ? 1 : 0;
}

}
