// make-sample-station ROOT: writes the live sample station's displays (ROOT/graph/*.SVM), its
// symbol library (ROOT/cfg/graphset/symbolset.dat) and the pictures they and the editor's palette
// show (ROOT/bmp). ROOT is the sample tree (sample/) when the committed files are renewed; a test
// checks that they equal what this program writes now.
#include <cstdio>
#include <string>

#include "SampleStation.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make-sample-station ROOT\n");
    return 2;
  }
  std::string error;
  if (!sample_station::WriteStation(argv[1], error)) {
    std::fprintf(stderr, "make-sample-station: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
