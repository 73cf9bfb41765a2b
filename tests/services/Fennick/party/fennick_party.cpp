// A party of the carry turn that the tests start as a process of its own, as another workstation's
// program would be, on the KVROOT of its environment. It says what it does on standard output, one
// line at a time (texts in UTF-8), and reads the password of USER as the first line of its input.
// Parties prove their user one after the other: a password is checked only while its attempt can be
// counted, and the failure store takes one process at a time.
//
//   fennick_party send USER POINT=VALUE...   says "ready" once USER is proven and waits for the next
//                                            line of input; then accepts each discrete control in
//                                            turn ("accepted POINT NS", NS the steady clock's
//                                            nanoseconds just after) and waits for every answer
//                                            ("reply POINT OK|FAIL NS TEXT", NS when it came)
//   fennick_party hold BOUND_MS              takes the turn, due now, promising to hold it BOUND_MS at
//                                            most ("holding"), and holds it until its input ends
//   fennick_party place DUE_IN_MS            takes a place due DUE_IN_MS from now ("placed") and comes
//                                            for it once its input ends ("carried" or "refused TEXT")
//   fennick_party end HOW USER POINT VALUE   says "proven" once USER is; has a sequence control carried
//                                            out and answered, so that
//                                            the process's commands began before its first use of the
//                                            real-time database, then accepts a control of POINT
//                                            ("accepted") and ends at once, by HOW: "return" from main,
//                                            "exit" in main, "thread" (exit() from another thread), or
//                                            "framework" (an application object's run that ends).
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "Fennick.h"
#include "Jonquel/Rbac.h"
#include "compat/gbk.h"
#include "compat/wnd/win_app.h"

namespace {

std::string Gbk(const std::string& utf8) {
  std::string out;
  return gbk::FromUtf8(utf8, out) ? out : utf8;
}

void Say(const std::string& utf8Line) {
  std::printf("%s\n", utf8Line.c_str());
  std::fflush(stdout);
}

long long SteadyNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(fennick::CarryClock::now().time_since_epoch()).count();
}

// Reads until the input ends.
void WaitForEndOfInput() {
  std::string line;
  while (std::getline(std::cin, line)) {
  }
}

// An interface acting as USER, proven by the password on the first line of input; false when refused.
bool Prove(CScdCsi& csi, const std::string& user) {
  std::string password;
  std::getline(std::cin, password);
  if (RBAC_Initialize() == 0 || csi.SetCredentials(Gbk(user).c_str(), password.c_str()) == 0) {
    Say("user refused");
    return false;
  }
  return true;
}

// The next type-255 answer within the bound; false when none came.
bool NextAnswer(CScdCsi& csi, SCADA_GENERAL_REPLY& reply, std::chrono::seconds bound) {
  const auto deadline = std::chrono::steady_clock::now() + bound;
  while (std::chrono::steady_clock::now() < deadline) {
    char* record = nullptr;
    int length = 0;
    const int type = csi.ScadaReply("", &record, &length);
    if (type == SCADA_REPLY_GENERAL && record != nullptr && length >= static_cast<int>(sizeof reply)) {
      std::memcpy(&reply, record, sizeof reply);
      return true;
    }
    if (type == 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

int Send(const std::string& user, const std::vector<std::string>& controls) {
  CScdCsi csi;
  if (!Prove(csi, user)) return 1;
  // The turn's named objects are opened now, so that the time said after each acceptance is
  // close to the time the control's delay began.
  std::vector<fennick::CarryOrderEntry> order;
  fennick::ReadCarryOrder(order, nullptr);
  Say("ready");
  std::string go;
  std::getline(std::cin, go);
  size_t accepted = 0;
  for (const std::string& control : controls) {
    const size_t equals = control.find('=');
    if (equals == std::string::npos) return 2;
    const std::string point = control.substr(0, equals);
    const int value = std::atoi(control.c_str() + equals + 1);
    if (csi.DiscreteControl(Gbk(user).c_str(), point.c_str(), 5, value, nullptr, nullptr) == 1) {
      Say("accepted " + point + " " + std::to_string(SteadyNs()));
      ++accepted;
    } else {
      Say("refused " + point);
    }
  }
  int code = 0;
  for (size_t i = 0; i < accepted; ++i) {
    SCADA_GENERAL_REPLY reply{};
    if (!NextAnswer(csi, reply, std::chrono::seconds(120))) {
      Say("no reply");
      return 1;
    }
    if (reply.result != 1) code = 1;
    Say(std::string("reply ") + std::string(reply.object, strnlen(reply.object, sizeof reply.object)) +
        (reply.result == 1 ? " OK " : " FAIL ") + std::to_string(SteadyNs()) + " " +
        gbk::ToUtf8Lossy(std::string(reply.text, strnlen(reply.text, sizeof reply.text))));
  }
  return code;
}

int Hold(int boundMs) {
  fennick::CarryPlace place(fennick::CarryClock::now());
  std::string refusal;
  const bool held = fennick::RunInCarryTurn(
      place, std::chrono::milliseconds(boundMs),
      [] {
        Say("holding");
        WaitForEndOfInput();
      },
      &refusal);
  if (!held) Say("refused " + gbk::ToUtf8Lossy(refusal));
  return held ? 0 : 1;
}

int Place(int dueInMs) {
  fennick::CarryPlace place(fennick::CarryClock::now() + std::chrono::milliseconds(dueInMs));
  Say("placed");
  WaitForEndOfInput();
  std::string refusal;
  if (fennick::RunInCarryTurn(place, fennick::kCarryWriteBound, [] {}, &refusal)) {
    Say("carried");
    return 0;
  }
  Say("refused " + gbk::ToUtf8Lossy(refusal));
  return 1;
}

// The commands of "end": a sequence control carried out first, then the control left to the end.
bool AcceptBeforeTheEnd(const std::string& user, const std::string& point, int value) {
  CScdCsi csi;
  if (!Prove(csi, user)) return false;
  Say("proven");
  const std::string gbkUser = Gbk(user);
  SCADA_GENERAL_REPLY reply{};
  if (csi.TrainControl(gbkUser.c_str(), "SS01_AC", 0, 0) != 1 || !NextAnswer(csi, reply, std::chrono::seconds(60))) {
    Say("sequence control not carried out");
    return false;
  }
  if (csi.DiscreteControl(gbkUser.c_str(), point.c_str(), 5, value, nullptr, nullptr) != 1) {
    Say("refused " + point);
    return false;
  }
  Say("accepted " + point);
  return true;
}

struct EndArgs {
  std::string user, point;
  int value = 0;
};
EndArgs g_end;

// The framework's way: the application's start sends, and its run ends at once without a window.
class PartyApp : public CWinApp {
 public:
  BOOL InitInstance() override { return AcceptBeforeTheEnd(g_end.user, g_end.point, g_end.value) ? TRUE : FALSE; }
};
}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() >= 3 && args[0] == "send") return Send(args[1], std::vector<std::string>(args.begin() + 2, args.end()));
  if (args.size() == 2 && args[0] == "hold") return Hold(std::atoi(args[1].c_str()));
  if (args.size() == 2 && args[0] == "place") return Place(std::atoi(args[1].c_str()));
  if (args.size() == 5 && args[0] == "end") {
    const std::string& how = args[1];
    g_end = {args[2], args[3], std::atoi(args[4].c_str())};
    if (how == "framework") {
      static PartyApp app;
      return AfxWinMain(nullptr, nullptr, nullptr, 0);
    }
    if (!AcceptBeforeTheEnd(g_end.user, g_end.point, g_end.value)) return 1;
    if (how == "exit") std::exit(0);
    if (how == "thread") {
      std::thread([] { std::exit(0); }).join();
    }
    return 0;
  }
  std::fprintf(stderr, "usage: fennick_party send|hold|place|end ...\n");
  return 2;
}
