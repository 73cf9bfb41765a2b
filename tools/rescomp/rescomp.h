// rescomp: turns a module's resource script (UTF-8) and the headers it includes into C++ that
// builds the module's compat::res table and registers it when the module is loaded.
// Every mistake is reported as "<file>:<line>: error: ..." and makes the run fail.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace rescomp {

struct Where {
  std::string file;
  int line = 0;
};

class Error : public std::runtime_error {
 public:
  Error(const Where& where, const std::string& message)
      : std::runtime_error(where.file + ":" + std::to_string(where.line) + ": error: " + message) {}
};

enum class Tok { Name, Number, String, Comma, Or, Plus, Minus, Tilde, LParen, RParen, End };

struct Token {
  Tok kind = Tok::End;
  std::string text;   // names as written; strings decoded (UTF-8)
  int64_t number = 0;
  Where where;
};

// Preprocesses `path` (#include, #define, #if...) and splits it into tokens. `defines` collects
// every #define met (the numbers of resource.h); `files` every file read (for the depfile).
std::vector<Token> ReadScript(const std::string& path, std::map<std::string, std::string>& defines,
                              std::vector<std::string>& files);

// The value of a predefined name (styles, IDOK, VK_ keys...); false when unknown.
bool PredefinedValue(const std::string& name, int64_t& value);

// Whole-file reads; false when the file cannot be read.
bool ReadFile(const std::string& path, std::string& bytes);

// A picture file's bytes checked for its kind ("BITMAP", "ICON", "CURSOR"); the reason on failure.
bool CheckPicture(const std::string& kind, const std::string& bytes, std::string& reason);

// UTF-8 text to GBK; false when it has no GBK form.
bool ToGbk(const std::string& utf8, std::string& gbk);

// ---- The script's resources ----

struct Name {
  bool isNumber = true;
  int64_t id = 0;
  std::string text;  // UTF-8 (upper-cased: names compare without case)
};

struct MenuItem {
  std::string text;  // UTF-8
  int64_t id = 0;
  uint32_t flags = 0;
  std::vector<MenuItem> children;
};

struct Accel {
  int fVirt = 0;
  int key = 0;
  int64_t cmd = 0;
};

struct Control {
  std::string className;
  std::string text;
  int64_t imageId = 0;
  int64_t id = 0;
  uint32_t style = 0, exStyle = 0;
  int x = 0, y = 0, cx = 0, cy = 0;
};

struct Dialog {
  uint32_t style = 0, exStyle = 0;
  int x = 0, y = 0, cx = 0, cy = 0;
  std::string caption, className, fontFace;
  Name menu;
  bool hasMenu = false;
  int fontSize = 0, fontWeight = 0, fontItalic = 0, fontCharset = 0;
  std::vector<Control> controls;
};

struct Toolbar {
  int width = 16, height = 15;
  std::vector<int64_t> buttons;
};

struct Script {
  std::string fileName;
  std::vector<std::pair<Name, Dialog>> dialogs;
  std::vector<std::pair<Name, std::vector<MenuItem>>> menus;
  std::vector<std::pair<Name, std::vector<Accel>>> accelerators;
  std::map<int64_t, std::string> strings;
  std::vector<std::pair<Name, std::string>> bitmaps, icons, cursors;  // picture bytes
  std::vector<std::pair<Name, Toolbar>> toolbars;
  std::vector<std::string> pictureFiles;  // read for the pictures, for the depfile
};

Script Parse(const std::vector<Token>& tokens, const std::map<std::string, std::string>& defines,
             const std::string& scriptPath);

// The C++ source for a script's table.
std::string Emit(const Script& script);

}  // namespace rescomp
