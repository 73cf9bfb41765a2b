// The resource compiler's refusals: each mistake fails with the script's file and line.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "TempRoot.h"
#include "compat/sys/library.h"

namespace {

// A status of -1 means the run never started or was ended by a signal, so it can't pass for the 0
// of success or the 1 of a refusal.
struct Outcome {
  int status = -1;
  std::string output;
};

// The command goes through the shell: the quotes keep a path with blanks in one piece, but a path
// holding a single quote would break it. 2>&1 joins stderr to the pipe, so output holds the
// messages of either stream.
Outcome Rescomp(const std::string& script, const std::string& out) {
  Outcome run;
  // The compiler is built beside the test program.
  std::string command = compat::ProgramFolder() + "/rescomp '" + script + "' -o '" + out + "' 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return run;
  char buffer[512];
  while (std::fgets(buffer, sizeof buffer, pipe)) run.output += buffer;
  // The pipe is read to its end before it is closed, or a compiler still writing could be cut off.
  // pclose gives a wait status, from which the exit code has to be unpacked.
  int status = pclose(pipe);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

// Scripts are UTF-8 files: u8 literals keep them so whatever the execution charset.
const char* const kHeader = u8"#define IDD_A 100\n#define IDC_X 1000\n#define IDS_A 1\n";

struct Case {
  const char* what;
  const char* script;  // after #include "resource.h"; line 2 is the script's first line
  int line;
  const char* message;
};

// In the duplicate dialog case the header makes IDD_A 100, and the second 100 stands on the
// script's fifth line, so 6 is expected. A missing END is reported at the last line with text,
// here 4.
const Case kCases[] = {
    {"unknown resource type", u8"IDD_A DIALOGX 0, 0, 10, 10\n", 2, "unknown resource type 'DIALOGX'"},
    {"unknown style", u8"IDD_A DIALOGEX 0, 0, 10, 10\nSTYLE WS_POPUP | WS_CAPTON\nBEGIN\nEND\n", 3,
     "unknown name WS_CAPTON"},
    {"unknown control statement", u8"IDD_A DIALOGEX 0, 0, 10, 10\nBEGIN\n  LTXT \"a\", -1, 0, 0, 5, 5\nEND\n", 4,
     "unknown control statement"},
    {"unknown number name", u8"IDD_A DIALOGEX 0, 0, 10, 10\nBEGIN\n  EDITTEXT IDC_Y, 0, 0, 5, 5\nEND\n", 4,
     "unknown name IDC_Y"},
    {"duplicate dialog number",
     u8"IDD_A DIALOGEX 0, 0, 10, 10\nBEGIN\nEND\n\n100 DIALOGEX 0, 0, 10, 10\nBEGIN\nEND\n", 6,
     "duplicate DIALOG number 100"},
    {"duplicate string number", u8"STRINGTABLE\nBEGIN\n  IDS_A \"a\"\n  1 \"b\"\nEND\n", 5,
     "duplicate string number 1"},
    {"text without a GBK form", u8"STRINGTABLE\nBEGIN\n  IDS_A \"运行😀\"\nEND\n", 4, "text without a GBK form"},
    {"undecodable picture", u8"7 BITMAP \"bad.bmp\"\n", 2, "undecodable picture bad.bmp"},
    {"missing picture", u8"7 ICON \"none.ico\"\n", 2, "cannot read none.ico"},
    {"SHIFT without VIRTKEY", u8"5 ACCELERATORS\nBEGIN\n  \"a\", 1, SHIFT\nEND\n", 4, "SHIFT and CONTROL need VIRTKEY"},
    {"unknown menu option", u8"5 MENU\nBEGIN\n  MENUITEM \"a\", 1, GREYED\nEND\n", 4, "unknown menu option GREYED"},
    {"string not closed", u8"STRINGTABLE\nBEGIN\n  IDS_A \"abc\nEND\n", 4, "string without its closing quote"},
    {"dialog without END", u8"IDD_A DIALOGEX 0, 0, 10, 10\nBEGIN\n  LTEXT \"a\", -1, 0, 0, 5, 5\n", 4,
     "END of the dialog expected"},
    {"coordinate out of range", u8"IDD_A DIALOGEX 0, 0, 40000, 10\nBEGIN\nEND\n", 2, "coordinate out of range"},
};

TEST(Rescomp, MistakesFailWithFileAndLine) {
  TempRoot root;
  root.WriteFile("resource.h", kHeader);
  // The length 14 is given because the literal holds zero bytes; read as a C string it would end
  // after three characters. No none.ico is written, which the missing picture case relies on.
  root.WriteFile("bad.bmp", std::string("BM\x10\0\0\0\0\0\0\0\x36\0\0\0", 14) + "truncated");
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    root.WriteFile("t.rc", std::string("#include \"resource.h\"\n") + c.script);
    Outcome run = Rescomp(root.Join("t.rc"), root.Join("t.cpp"));
    // Exactly 1 is asked for: a shell that can't find the compiler would give 127, which is no
    // refusal.
    EXPECT_EQ(run.status, 1) << run.output;
    std::string where = root.Join("t.rc") + ":" + std::to_string(c.line) + ": error: ";
    EXPECT_NE(run.output.find(where), std::string::npos) << run.output;
    EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output;
  }
}

TEST(Rescomp, ErrorsInAnIncludedHeaderNameTheHeader) {
  TempRoot root;
  root.WriteFile("resource.h", "#define IDD_A 100\n#if\n#endif\n");
  root.WriteFile("t.rc", "#include \"resource.h\"\n");
  Outcome run = Rescomp(root.Join("t.rc"), root.Join("t.cpp"));
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.output.find(root.Join("resource.h") + ":2: error:"), std::string::npos) << run.output;
}

TEST(Rescomp, AGoodScriptWritesItsTable) {
  TempRoot root;
  root.WriteFile("resource.h", kHeader);
  // Status 0 also shows that the #ifdef block is skipped, since its middle line is no valid
  // statement.
  root.WriteFile("t.rc", std::string("#include \"resource.h\"\n") +
                             u8"#ifdef APSTUDIO_INVOKED\nnot a statement\n#endif\n"
                             u8"IDD_A DIALOGEX 0, 0, 10, 10 CAPTION \"标题\" BEGIN END\n");
  Outcome run = Rescomp(root.Join("t.rc"), root.Join("t.cpp"));
  EXPECT_EQ(run.status, 0) << run.output;
  std::string out = root.ReadFile("t.cpp");
  EXPECT_NE(out.find("ResName(100u)"), std::string::npos);
  EXPECT_NE(out.find(u8"\"标题\""), std::string::npos);
}

// The kinds are numbers, not separate bits: simple 1, drop-down 2, drop-down list 3. Merging a
// named drop-down with the default would give 1 | 2 = 3, the wrong kind. Control 1002 expects
// 0x50210002: child and visible 0x50000000, scroll bar 0x200000, tab stop 0x10000, kind 2. Control
// 1004 names no kind, so it keeps 1, gains CBS_SORT 0x100 and loses the tab stop: 0x50000101.
TEST(Rescomp, AComboBoxKindNamedInTheStyleReplacesTheDefaultKind) {
  TempRoot root;
  root.WriteFile("resource.h", kHeader);
  root.WriteFile("t.rc", std::string("#include \"resource.h\"\n") +
                             u8"IDD_A DIALOGEX 0, 0, 100, 100\nBEGIN\n"
                             u8"  COMBOBOX 1001, 0, 0, 50, 50\n"
                             u8"  COMBOBOX 1002, 0, 0, 50, 50, CBS_DROPDOWN | WS_VSCROLL\n"
                             u8"  COMBOBOX 1003, 0, 0, 50, 50, CBS_DROPDOWNLIST\n"
                             u8"  COMBOBOX 1004, 0, 0, 50, 50, CBS_SORT | NOT WS_TABSTOP\n"
                             u8"END\n");
  Outcome run = Rescomp(root.Join("t.rc"), root.Join("t.cpp"));
  ASSERT_EQ(run.status, 0) << run.output;
  const std::string out = root.ReadFile("t.cpp");
  // WS_CHILD | WS_VISIBLE, then the kind: simple by default, else the one named.
  for (const char* item : {"1001u, 0x50010001u", "1002u, 0x50210002u", "1003u, 0x50010003u", "1004u, 0x50000101u"})
    EXPECT_NE(out.find(item), std::string::npos) << item << "\n" << out;
}

}  // namespace
