// The runtime program: Wardeck [user [password]] (a leading '-' or '/' of each is dropped).
#include "shell/WardeckApp.h"

int main(int argc, char** argv) {
  theApp.SetArguments(argc - 1, argv + 1);
  return AfxWinMain(nullptr, nullptr, nullptr, SW_SHOWNORMAL);
}
