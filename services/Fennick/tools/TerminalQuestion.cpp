// Safety questions asked and answered on the terminal (TerminalQuestion.h).
#include "TerminalQuestion.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace {

// The terminal to ask on, or -1; owned is set when it was opened here.
int OpenTerminal(bool& owned) {
  owned = false;
  if (isatty(STDIN_FILENO)) return STDIN_FILENO;
  const int fd = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  owned = fd >= 0;
  return fd;
}

bool WriteAll(int fd, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

// One line typed on the terminal, without its line end; false at its end or on an error. A line
// longer than any answer is read to its end and kept short.
bool ReadTypedLine(int fd, std::string& line) {
  line.clear();
  char c;
  for (;;) {
    const ssize_t n = read(fd, &c, 1);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    if (c == '\n') break;
    if (line.size() < 16) line += c;
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return true;
}

}  // namespace

TerminalAnswer AskOnTerminal(const std::string& utf8Question) {
  bool owned = false;
  const int fd = OpenTerminal(owned);
  if (fd < 0) return TerminalAnswer::kNoTerminal;
  // Thrown away before the question shows, not after: an answer typed once the question is seen
  // is never lost, and nothing typed before it counts.
  tcflush(fd, TCIFLUSH);
  const std::string question = "kvscada: " + utf8Question + " (yes/no) ";
  if (!WriteAll(fd, question)) {
    // Standard input may be a terminal opened for reading only: the question goes where errors go.
    std::fputs(question.c_str(), stderr);
    std::fflush(stderr);
  }
  std::string answer;
  const bool typed = ReadTypedLine(fd, answer);
  if (owned) close(fd);
  return typed && answer == "yes" ? TerminalAnswer::kYes : TerminalAnswer::kNo;
}
