// kvscada started as a second workstation by a Fennick test, at its operator's terminal: its password
// typed at its prompt, its answer to the tag question when the test gives it; what it shows is read
// with bounded waits.
#pragma once

#include "FennickFixture.h"
#include "TerminalProgram.h"

class SecondWorkstation {
 public:
  SecondWorkstation(const std::vector<std::string>& gbkArgs, const std::string& password)
      : tool_(ProgramPath("kvscada"), Utf8(gbkArgs)) {
    if (!tool_.WaitUntilSaid("password: ", 60000) || !tool_.Type(password + "\n")) {
      ADD_FAILURE() << "kvscada does not ask for its password: " << tool_.Said();
    }
  }

  // Reads what it shows until it has said utf8Text, or until the bound runs out.
  bool WaitUntilSaid(const std::string& utf8Text, int timeoutMs) { return tool_.WaitUntilSaid(utf8Text, timeoutMs); }
  // Types the answer to its question.
  void Answer(const std::string& line) {
    if (!tool_.Type(line + "\n")) ADD_FAILURE() << "kvscada does not take its input";
  }
  // Its exit code once it has ended (-1 when it did not end within the bound).
  int Finish(int timeoutMs) { return tool_.Finish(timeoutMs); }
  const std::string& Said() const { return tool_.Said(); }

 private:
  static std::vector<std::string> Utf8(const std::vector<std::string>& gbkArgs) {
    std::vector<std::string> args;
    for (const std::string& a : gbkArgs) args.push_back(gbk::ToUtf8Lossy(a));
    return args;
  }
  TerminalProgram tool_;
};
