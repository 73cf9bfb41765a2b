// rescomp <script.rc> -o <out.cpp> [--depfile <file>]
#include <cstdio>
#include <fstream>
#include <iostream>

#include "rescomp.h"

namespace {

int Usage() {
  std::cerr << "usage: rescomp <script.rc> -o <out.cpp> [--depfile <file>]\n";
  return 2;
}

// Writes only when the text changed, so an unchanged table does not rebuild its module.
bool WriteIfChanged(const std::string& path, const std::string& text) {
  std::string old;
  // A file that cannot be read, such as one not yet made, counts as changed and is written.
  if (rescomp::ReadFile(path, old) && old == text) return true;
  std::string temp = path + ".tmp";
  {
    // The inner scope closes the stream, flushing it, before the rename, so the target path is
    // replaced by a finished file instead of being rewritten in place.
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    if (!out.write(text.data(), static_cast<std::streamsize>(text.size()))) return false;
  }
  return std::rename(temp.c_str(), path.c_str()) == 0;
}

std::string Escaped(const std::string& path) {
  std::string out;
  for (char c : path) {
    if (c == ' ' || c == '#' || c == '$') out += '\\';
    out += c;
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  std::string input, output, depfile;
  for (int k = 1; k < argc; ++k) {
    std::string arg = argv[k];
    // An option given last without its value fails this test, then the input test because of its
    // dash, and ends in Usage. A second input path ends there too.
    if (arg == "-o" && k + 1 < argc) output = argv[++k];
    else if (arg == "--depfile" && k + 1 < argc) depfile = argv[++k];
    else if (!arg.empty() && arg[0] != '-' && input.empty()) input = arg;
    else return Usage();
  }
  if (input.empty() || output.empty()) return Usage();
  try {
    std::map<std::string, std::string> defines;
    std::vector<std::string> files;
    std::vector<rescomp::Token> tokens = rescomp::ReadScript(input, defines, files);
    rescomp::Script script = rescomp::Parse(tokens, defines, input);
    if (!WriteIfChanged(output, rescomp::Emit(script))) {
      std::cerr << output << ": error: cannot write\n";
      return 1;
    }
    // Written only after the output succeeded. It lists the picture files as well as the files
    // ReadScript collected, so editing a picture also triggers a rebuild.
    if (!depfile.empty()) {
      std::string deps = Escaped(output) + ":";
      for (const std::string& f : files) deps += " " + Escaped(f);
      for (const std::string& f : script.pictureFiles) deps += " " + Escaped(f);
      deps += "\n";
      if (!WriteIfChanged(depfile, deps)) {
        std::cerr << depfile << ": error: cannot write\n";
        return 1;
      }
    }
  } catch (const rescomp::Error& error) {
    std::cerr << error.what() << "\n";
    return 1;
  }
  return 0;
}
