// The carry turn across processes. Under load: controls of many processes falling due together,
// most with a slow interlock and some with none, are carried out in the order they fell due, and
// none is refused while the queue moves, however long it is. When a party stops or ends: a holder
// that stopped gets the waiting refused with words; a holder or a waiter that ended, and a waiter
// that stopped, hold nobody up for long.
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>

#include "FennickFixture.h"

namespace {

class CarryTurnTest : public FennickTest {};

using SteadyClock = std::chrono::steady_clock;

std::vector<std::string> PartyArgs(std::vector<std::string> args) {
  args.insert(args.begin(), ProgramPath("fennick_party"));
  return args;
}

// Reads the party's lines until one starts with `start`; that line, or empty when none came in
// time (what came before is kept in *said).
std::string LineStarting(TestProcess& party, const std::string& start, std::string* said, int timeoutMs = 60000) {
  std::string line;
  while (party.ReadLine(&line, timeoutMs)) {
    if (line.rfind(start, 0) == 0) return line;
    if (said != nullptr) *said += line + "\n";
  }
  return std::string();
}

void SetCommandDelay(TempRoot& root, int ms) {
  root.WriteFile("cfg/fennick.ini", "[命令执行]\n延时毫秒=" + std::to_string(ms) + "\n");
}

void LoadModelCsv(TempRoot& root, const std::string& table, const std::string& csv) {
  root.WriteFile("data/load_" + table + ".csv", csv);
  std::string message;
  ASSERT_TRUE(sorbin::LoadCsv("KVMODEL." + table, root.Join("data/load_" + table + ".csv"), message)) << message;
}

// Points that a test adds: their records in "digital" (value 0) and their rows in the model (area 1).
void AddDigitalPoints(TempRoot& root, const std::vector<std::string>& codes) {
  std::string records = "PointCode,Value,Status,Tag,RtuNo,PointNo1,DeviceCode\n";
  std::string rows =
      "F4009_POINTCODE,F4009_POINTDESC,F1004_DEVCODE,F4004_MEASTYPEID,F1001_GROUPCODE,F1001_CONCODE,"
      "F1010_APPSYSID,F4009_POINTNO,F4009_AOJ\n";
  for (const std::string& code : codes) {
    records += code + ",0,0,0,9,1,\n";
    rows += code + "," + code + ",,1,SS01,SS01,1,1,1\n";
  }
  std::string message;
  size_t loaded = 0;
  ASSERT_EQ(RDB_OK, rdb::LoadTable("digital", records, loaded, message)) << message;
  LoadModelCsv(root, "TB4009_DIGPOINT", rows);
}

// The state letter of a process (/proc/PID/stat), or 0 when it cannot be read.
char ProcessStateOf(pid_t pid) {
  std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
  std::string stat((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  const size_t at = stat.rfind(')');
  return at != std::string::npos && at + 2 < stat.size() ? stat[at + 2] : '\0';
}

// Milliseconds of the day of a command log time "YYYY-MM-DD HH:MM:SS.mmm".
long long LogMs(const std::string& time) {
  int h = 0, m = 0, s = 0, ms = 0;
  std::sscanf(time.c_str() + 11, "%d:%d:%d.%d", &h, &m, &s, &ms);
  return ((h * 60LL + m) * 60 + s) * 1000 + ms;
}

// An interlock script that lets its control through after a busy loop of `turns` additions, but
// only once the point LDGO is closed: the load's acceptances are quick, their carrying slow.
std::string SlowInterlock(long long turns) {
  return "if dac.getdval('LDGO') == 1 then\n  local n = 0\n  for i = 1, " + std::to_string(turns) +
         " do n = n + i end\nend\ndac.setresult(0, '')\n";
}

// How many turns of the slow loop take about `ms` milliseconds on this machine now.
long long TurnsFor(int ms) {
  RealtimeFields::SetLong("digital", "LDGO", "Value", 1);
  long long turns = 200000;
  for (int round = 0; round < 4; ++round) {
    const auto start = SteadyClock::now();
    EXPECT_TRUE(fennick::RunInterlockText(SlowInterlock(turns), "slow").allows());
    const double took = std::chrono::duration<double, std::milli>(SteadyClock::now() - start).count();
    if (took >= 100) {
      turns = static_cast<long long>(static_cast<double>(turns) * ms / took);
      break;
    }
    turns *= 8;
  }
  RealtimeFields::SetLong("digital", "LDGO", "Value", 0);
  return std::max(turns, 1000LL);
}

// 14 controls whose interlocks take a while and 4 of points with no interlock, accepted together
// by six processes, three each, and due together: each is carried out, in the order they fell due,
// while the queue ahead of the last is many times longer than any one carry. The figures say how
// long each waited and held the turn. FENNICK_CARRY_LOAD_MS sets a slow interlock's time (150 ms
// unless set; the figures of 1000 show the load as the sample station would meet it).
TEST_F(CarryTurnTest, ControlsOfManyProcessesAreCarriedOutInTheOrderTheyFallDue) {
  const char* loadMs = std::getenv("FENNICK_CARRY_LOAD_MS");
  const int slowMs = loadMs != nullptr && std::atoi(loadMs) > 0 ? std::atoi(loadMs) : 150;
  constexpr int kParties = 6, kSlow = 14, kControls = 18;
  constexpr int kDelayMs = 3000;
  std::string doRows =
      "F4011_POINTCODE,F4011_CTRLVALUE,F4025_DESCVALUE,F4011_SUPERVISE,F4011_CTRLACTION,F4011_CTLPERMSVPT,F4011_AOJ\n";
  std::vector<std::string> points;
  for (int i = 1; i <= kControls; ++i) {
    char code[8];
    std::snprintf(code, sizeof code, "LD%02d", i);
    points.push_back(code);
    if (i <= kSlow) doRows += std::string(code) + ",1,2,0,1,slow_interlock,1\n";
  }
  std::vector<std::string> added = points;
  added.push_back("LDGO");
  AddDigitalPoints(*root_, added);
  LoadModelCsv(*root_, "TB4011_DO", doRows);
  root_->WriteFile("data/script/slow_interlock", SlowInterlock(TurnsFor(slowMs)));
  SetCommandDelay(*root_, kDelayMs);

  // Party p controls points p, p+6 and p+12: slow and plain ones mixed in every process.
  std::vector<std::unique_ptr<TestProcess>> parties;
  for (int p = 0; p < kParties; ++p) {
    std::vector<std::string> args = {"send", "张三"};
    for (int i = p; i < kControls; i += kParties) args.push_back(points[static_cast<size_t>(i)] + "=1");
    parties.push_back(std::make_unique<TestProcess>(PartyArgs(args), true));
  }
  // They prove their user one after the other (the failure store counts one attempt at a time).
  for (auto& party : parties) {
    ASSERT_TRUE(party->WriteInput(std::string(PasswordOf("张三")) + "\n"));
    std::string said;
    ASSERT_FALSE(LineStarting(*party, "ready", &said).empty()) << said;
  }
  for (auto& party : parties) ASSERT_TRUE(party->WriteInput("go\n"));
  std::map<std::string, long long> dueNs;  // the steady clock's time each control falls due
  for (auto& party : parties) {
    for (int i = 0; i < kControls / kParties; ++i) {
      std::string said;
      const std::string line = LineStarting(*party, "accepted ", &said);
      ASSERT_FALSE(line.empty()) << said;
      std::istringstream fields(line.substr(9));
      std::string point;
      long long ns = 0;
      fields >> point >> ns;
      dueNs[point] = ns + kDelayMs * 1000000LL;
    }
  }
  // The interlocks are slow from now on, when no control has fallen due yet (or the load is
  // looser than meant, which the figures show).
  RealtimeFields::SetLong("digital", "LDGO", "Value", 1);
  // The times the controls fall due as the order holds them, when it still holds every one: each
  // party's places, earliest first, are its controls in the order it accepted them.
  std::vector<fennick::CarryOrderEntry> order;
  std::string why;
  ASSERT_TRUE(fennick::ReadCarryOrder(order, &why)) << Utf8Lossy(why);
  const bool exactDues = order.size() == static_cast<size_t>(kControls);
  if (exactDues) {
    for (int p = 0; p < kParties; ++p) {
      std::vector<long long> dues;
      for (const fennick::CarryOrderEntry& e : order)
        if (e.pid == parties[static_cast<size_t>(p)]->Pid())
          dues.push_back(std::chrono::duration_cast<std::chrono::nanoseconds>(e.due.time_since_epoch()).count());
      ASSERT_EQ(static_cast<size_t>(kControls / kParties), dues.size());
      std::sort(dues.begin(), dues.end());
      for (size_t k = 0; k < dues.size(); ++k) dueNs[points[static_cast<size_t>(p) + k * kParties]] = dues[k];
    }
  }
  const long long firstDue = std::min_element(dueNs.begin(), dueNs.end(), [](auto& a, auto& b) {
                               return a.second < b.second;
                             })->second;
  const long long slowFrom = std::chrono::duration_cast<std::chrono::nanoseconds>(
                                 SteadyClock::now().time_since_epoch()).count();

  std::map<std::string, long long> answeredNs;
  for (auto& party : parties) {
    for (int i = 0; i < kControls / kParties; ++i) {
      std::string said;
      const std::string line = LineStarting(*party, "reply ", &said, 120000);
      ASSERT_FALSE(line.empty()) << said;
      std::istringstream fields(line.substr(6));
      std::string point, result;
      long long ns = 0;
      fields >> point >> result >> ns;
      EXPECT_EQ("OK", result) << "refused while the queue moved: " << line;
      answeredNs[point] = ns;
    }
    EXPECT_EQ(0, party->WaitExit(60000));
  }

  // The command log, written in the turn, tells the order in which they were carried out.
  std::vector<fennick::CommandLogEntry> carried;
  for (const fennick::CommandLogEntry& e : Log())
    if (e.command == "离散控制" && dueNs.count(e.object) != 0) carried.push_back(e);
  ASSERT_EQ(static_cast<size_t>(kControls), carried.size());
  std::printf("slow interlock %d ms; %s; due times %s\n", slowMs,
              slowFrom < firstDue ? "every control accepted before the first fell due"
                                  : "the first control fell due before the interlocks turned slow",
              exactDues ? "as the order held them" : "as the parties said them (within a few ms)");
  std::printf("%-5s %-6s %12s %10s %10s\n", "point", "kind", "due (ms)", "held (ms)", "wait (ms)");
  long long longestPlainWait = 0, longestHold = 0;
  for (size_t i = 0; i < carried.size(); ++i) {
    const std::string& point = carried[i].object;
    EXPECT_EQ("成功: 执行成功", carried[i].outcome) << point << " " << Utf8Lossy(carried[i].outcome);
    if (i > 0) {
      // Due times the parties said may be a little late; those of the order are exact.
      EXPECT_LE(dueNs[carried[i - 1].object], dueNs[point] + (exactDues ? 0 : 2000000))
          << carried[i - 1].object << " was carried out before " << point << ", which fell due earlier";
    }
    const bool slow = std::find(points.begin(), points.begin() + kSlow, point) != points.begin() + kSlow;
    const long long held = i > 0 ? LogMs(carried[i].time) - LogMs(carried[i - 1].time) : 0;
    const long long waited = (answeredNs[point] - dueNs[point]) / 1000000;
    if (!slow) longestPlainWait = std::max(longestPlainWait, waited);
    longestHold = std::max(longestHold, held);
    std::printf("%-5s %-6s %12lld %10lld %10lld\n", point.c_str(), slow ? "slow" : "plain",
                (dueNs[point] - firstDue) / 1000000, held, waited);
  }
  std::printf("longest hold %lld ms, longest wait of a plain control %lld ms\n", longestHold, longestPlainWait);
  // No carry held the turn longer than a control with one slow script may.
  EXPECT_LT(longestHold, fennick::CarryHoldBound(1).count());
}

// Each party of the turn that stops or ends, as this process's control, due after it, meets it.
TEST_F(CarryTurnTest, AStuckHolderGetsTheWaitingRefusedWithWordsAndEndedPartiesHoldNobodyUp) {
  LogIn("张三");
  struct Case {
    const char* name;
    std::vector<std::string> args;
    const char* says;  // when it holds the turn or its place
    int signal;
    bool refused;    // this process's control
    bool placeKept;  // the party's place is still in the order after the control
  };
  const Case cases[] = {
      {"a holder that stopped", {"hold", "500"}, "holding", SIGSTOP, true, true},
      {"a holder that ended", {"hold", "60000"}, "holding", SIGKILL, false, false},
      {"a waiter that ended", {"place", "0"}, "placed", SIGKILL, false, false},
      {"a waiter that stopped", {"place", "0"}, "placed", SIGSTOP, false, true},
  };
  int value = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestProcess party(PartyArgs(c.args), true);
    std::string said;
    ASSERT_FALSE(LineStarting(party, c.says, &said).empty()) << said;
    // A killed party stays a zombie until waited for: ended all the same.
    party.Signal(c.signal);
    if (c.signal == SIGSTOP) {
      ASSERT_TRUE(WaitUntil([&] { return ProcessStateOf(party.Pid()) == 'T'; })) << "the party did not stop";
    }
    CScdCsi csi;
    ASSERT_EQ(1, csi.DiscreteControl("张三", "YX0008", 5, value, nullptr, nullptr));
    const TakenReply reply = GeneralReply();
    ASSERT_EQ(SCADA_REPLY_GENERAL, reply.type);
    const auto log = Log();
    ASSERT_FALSE(log.empty());
    if (c.refused) {
      const std::string words = "另一控制的执行未在时限内结束，本控制未执行（进程" + std::to_string(party.Pid()) + "已占用";
      EXPECT_EQ(0, reply.Result());
      EXPECT_EQ(0u, reply.Text().find(words)) << Utf8Lossy(reply.Text());
      EXPECT_EQ(0u, log.back().outcome.find("失败: " + words)) << Utf8Lossy(log.back().outcome);
    } else {
      EXPECT_EQ(1, reply.Result()) << Utf8Lossy(reply.Text());
      EXPECT_EQ("成功: 执行成功", log.back().outcome) << Utf8Lossy(log.back().outcome);
      EXPECT_EQ(value, Field("digital", "YX0008", "Value").value.lVal);
      value = 1 - value;
    }
    std::vector<fennick::CarryOrderEntry> order;
    std::string why;
    ASSERT_TRUE(fennick::ReadCarryOrder(order, &why)) << Utf8Lossy(why);
    const bool listed = std::any_of(order.begin(), order.end(), [&](const fennick::CarryOrderEntry& e) {
      return e.pid == party.Pid();
    });
    EXPECT_EQ(c.placeKept, listed);
    if (c.signal != SIGSTOP) continue;
    // Let go on, the party comes for its place (or gives the turn up), and the turn goes on.
    party.Signal(SIGCONT);
    party.CloseInput();
    if (std::string(c.says) == "placed") {
      EXPECT_FALSE(LineStarting(party, "carried", &said).empty()) << said;
    }
    EXPECT_EQ(0, party.WaitExit(30000));
    ASSERT_EQ(1, csi.DiscreteControl("张三", "YX0008", 5, value, nullptr, nullptr));
    EXPECT_EQ(1, GeneralReply().Result());
    value = 1 - value;
  }
}

}  // namespace
