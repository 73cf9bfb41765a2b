// Logic entries for the expression tests: the first returns its first value (or -1 when it is
// negative), the second the sum of its values.
extern "C" int LogicFirst(int* values, int count) { return count > 0 && values[0] >= 0 ? values[0] : -1; }
extern "C" int LogicSum(int* values, int count) {
  int sum = 0;
  for (int i = 0; i < count; ++i) sum += values[i];
  return sum;
}
