// The editor program: the log, the command line in the system's text, then the application.
#include <string>

#include "Cadwin.h"
#include "Drafton/DraftonApp.h"
#include "compat/gbk.h"

CDraftonApp theApp;

int main(int argc, char** argv) {
  InitLog("Drafton");
  // The command line as the platform hands it to a program: words quoted, GBK.
  std::string line;
  for (int i = 1; i < argc; ++i) {
    std::string word;
    if (!gbk::FromUtf8(argv[i], word)) word = argv[i];
    if (!line.empty()) line += ' ';
    line += '"' + word + '"';
  }
  int code = AfxWinMain(nullptr, nullptr, line.data(), SW_SHOW);
  ExitLog();
  return code;
}
