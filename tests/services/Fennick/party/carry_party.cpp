// A process of another workstation that the carry tests start, on the KVROOT of its environment, to
// stand in the way of the carry order or to write beside the test. It says what it does on standard
// output, one line at a time.
//
//   carry_party guard                   takes the order's guard ("guarding") and keeps it until its
//                                       input ends
//   carry_party places                  takes every free place of the order, due now ("placed N"),
//                                       and keeps them until its input ends
//   carry_party bits TABLE POINT FROM TO [ROUNDS]  waits for a line of input, then sets the point's
//                                       status bits FROM to TO, one status change each, ROUNDS times
//                                       (1 unless given) ("set", or "failed TEXT")
//   carry_party end USER POINT=VALUE...   reads USER's password from its first line of input, accepts
//                                       a discrete control of each point ("accepted POINT ..." and
//                                       "accepted all") and returns from main at once
//   carry_party race USER POINT          reads USER's password from its first line of input ("ready"),
//                                       then for each further line VALUE accepts a discrete control
//                                       of POINT to VALUE at once ("accepted" or "refused"), until
//                                       its input ends
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "CarryOrder.h"
#include "Fennick.h"
#include "Internal.h"
#include "Jonquel/Rbac.h"
#include "compat/gbk.h"

namespace {

std::string Gbk(const std::string& utf8) {
  std::string out;
  return gbk::FromUtf8(utf8, out) ? out : utf8;
}

void Say(const std::string& utf8Line) {
  std::printf("%s\n", utf8Line.c_str());
  std::fflush(stdout);
}

void WaitForEndOfInput() {
  std::string line;
  while (std::getline(std::cin, line)) {
  }
}

int Guard() {
  fennick::carry::LockedOrder order(60000);
  if (!order.Locked()) {
    Say("refused " + gbk::ToUtf8Lossy(order.Why()));
    return 1;
  }
  Say("guarding");
  WaitForEndOfInput();
  return 0;
}

int Places() {
  std::vector<std::unique_ptr<fennick::CarryPlace>> places;
  std::vector<fennick::CarryOrderEntry> order;
  std::string why;
  for (;;) {
    if (!fennick::ReadCarryOrder(order, &why)) {
      Say("refused " + gbk::ToUtf8Lossy(why));
      return 1;
    }
    if (order.size() >= fennick::carry::kPlaces) break;
    places.push_back(std::make_unique<fennick::CarryPlace>(fennick::CarryClock::now()));
  }
  Say("placed " + std::to_string(places.size()));
  WaitForEndOfInput();
  return 0;
}

int Bits(const std::string& table, const std::string& point, int from, int to, int rounds) {
  std::string go;
  std::getline(std::cin, go);
  for (int round = 0; round < rounds; ++round) {
    for (int bit = from; bit <= to; ++bit) {
      const fennick::Outcome outcome = fennick::ChangeStatus(table, point, 1u << bit, 0);
      if (!outcome.ok) {
        Say("failed " + gbk::ToUtf8Lossy(outcome.text));
        return 1;
      }
    }
  }
  Say("set");
  return 0;
}

int End(const std::string& user, const std::vector<std::string>& controls) {
  std::string password;
  std::getline(std::cin, password);
  CScdCsi csi;
  if (RBAC_Initialize() == 0 || csi.SetCredentials(Gbk(user).c_str(), password.c_str()) == 0) {
    Say("user refused");
    return 1;
  }
  for (const std::string& control : controls) {
    const size_t equals = control.find('=');
    if (equals == std::string::npos) return 2;
    const std::string point = control.substr(0, equals);
    if (csi.DiscreteControl(Gbk(user).c_str(), point.c_str(), 5, std::atoi(control.c_str() + equals + 1), nullptr,
                            nullptr) != 1) {
      Say("refused " + point);
      return 1;
    }
    Say("accepted " + point);
  }
  Say("accepted all");
  return 0;
}

int Race(const std::string& user, const std::string& point) {
  std::string line;
  std::getline(std::cin, line);
  CScdCsi csi;
  if (RBAC_Initialize() == 0 || csi.SetCredentials(Gbk(user).c_str(), line.c_str()) == 0) {
    Say("user refused");
    return 1;
  }
  Say("ready");
  while (std::getline(std::cin, line)) {
    const int value = std::atoi(line.c_str());
    Say(csi.DiscreteControl(Gbk(user).c_str(), point.c_str(), 5, value, nullptr, nullptr) == 1 ? "accepted"
                                                                                                 : "refused");
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() == 1 && args[0] == "guard") return Guard();
  if (args.size() == 1 && args[0] == "places") return Places();
  if ((args.size() == 5 || args.size() == 6) && args[0] == "bits")
    return Bits(args[1], args[2], std::atoi(args[3].c_str()), std::atoi(args[4].c_str()),
                args.size() == 6 ? std::atoi(args[5].c_str()) : 1);
  if (args.size() >= 3 && args[0] == "end") return End(args[1], std::vector<std::string>(args.begin() + 2, args.end()));
  if (args.size() == 3 && args[0] == "race") return Race(args[1], args[2]);
  std::fprintf(stderr, "usage: carry_party guard|places|bits|end|race ...\n");
  return 2;
}
