// An object in a NeverDestroyed holder is still whole after the process's static destructors have
// run: a child process keeps one as a function's static, and so that the fixture shows what it
// catches, the same object as a plain static too; the object says on a pipe when it is destroyed.
#include "compat/never_destroyed.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace {

// Says "destroyed" on the descriptor when it is destroyed.
class Telltale {
 public:
  explicit Telltale(int fd) : fd_(fd) {}
  ~Telltale() {
    const ssize_t written = write(fd_, "destroyed", 9);
    (void)written;
  }

 private:
  int fd_;
};

enum class Kept { kNeverDestroyed, kPlainStatic };

void KeepUntilTheEnd(Kept kept, int fd) {
  if (kept == Kept::kNeverDestroyed) {
    static compat::NeverDestroyed<Telltale> held(fd);
    (void)held;
  } else {
    static Telltale plain(fd);
    (void)plain;
  }
}

// What a child that keeps the object and ends by exit() says on the pipe.
std::string SaidAtTheEnd(Kept kept) {
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return "no pipe";
  const pid_t child = fork();
  if (child == 0) {
    close(pipeFds[0]);
    KeepUntilTheEnd(kept, pipeFds[1]);
    std::exit(0);
  }
  close(pipeFds[1]);
  std::string said;
  char chunk[64];
  ssize_t n;
  while ((n = read(pipeFds[0], chunk, sizeof chunk)) > 0) said.append(chunk, static_cast<size_t>(n));
  close(pipeFds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  return said;
}

TEST(NeverDestroyedTest, AnObjectHeldIsNotDestroyedAtTheEndOfTheProcess) {
  struct Case {
    const char* name;
    Kept kept;
    const char* said;
  };
  const Case cases[] = {
      {"in the holder", Kept::kNeverDestroyed, ""},
      {"a plain static (control)", Kept::kPlainStatic, "destroyed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.said, SaidAtTheEnd(c.kept));
  }
}

TEST(NeverDestroyedTest, TheObjectIsMadeWithItsArgumentsAndUsedThroughTheHolder) {
  compat::NeverDestroyed<std::string> text(3, 'x');
  EXPECT_EQ("xxx", *text);
  text->append("y");
  EXPECT_EQ(4u, text.get().size());
}

}  // namespace
