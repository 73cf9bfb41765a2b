// Stands in for the data maintenance program: appends its own path and arguments, one line, to
// KVROOT/log/sondrel.txt and ends.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
  const char* root = std::getenv("KVROOT");
  if (root == nullptr) return 2;
  char self[4096] = {};
  if (readlink("/proc/self/exe", self, sizeof self - 1) < 0) return 3;
  std::string line = self;
  for (int i = 1; i < argc; ++i) line += std::string("|") + argv[i];
  std::FILE* out = std::fopen((std::string(root) + "/log/sondrel.txt").c_str(), "a");
  if (out == nullptr) return 4;
  std::fprintf(out, "%s\n", line.c_str());
  std::fclose(out);
  return 0;
}
