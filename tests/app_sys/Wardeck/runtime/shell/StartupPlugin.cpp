// A start-up plug-in for the tests: loading it appends its name to KVROOT/plugins-loaded.txt.
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

struct Announce {
  Announce() {
    const char* root = std::getenv("KVROOT");
    if (root == nullptr) return;
    std::string path = std::string(root) + "/plugins-loaded.txt";
    if (FILE* file = std::fopen(path.c_str(), "a")) {
      std::fputs(PLUGIN_NAME "\n", file);
      std::fclose(file);
    }
  }
};
Announce announce;

}  // namespace
