// livesim: keeps the sample station's real-time values moving, as a live plant would. Measured
// values follow slow sine curves around the value each point held at the start; now and then a
// switch changes its position; optionally trains run along a track edge of the "ats" table, and
// the measured values' history goes into the model database's monthly history tables.
// Writes go through the real-time database's client as account USER (its password from the
// workstation's client password file).
#include <chrono>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "Kestane.h"
#include "Kestane/RdbAdmin.h"
#include "Sorbin/Admin.h"
#include "compat/paths.h"
#include "compat/whole_number.h"
#include "compat/secret_memory.h"

namespace {

const char kUsage[] =
    "usage: livesim [--analog CODES] [--digital CODES] [--trains N] [--edge ID LENGTH] [--interval-ms M]\n"
    "               [--ticks K] [--seed S] [--user USER] [--history SECONDS]\n"
    "Moves live values in the real-time database of KVROOT until stopped (or for K ticks):\n"
    "  --analog CODES      \"analog\" points (comma-separated) to move along slow curves\n"
    "                      (default YC0001,YC0002,YC0005,YC0006,YC0007,YC0008)\n"
    "  --digital CODES     \"digital\" points whose \"Value\" toggles now and then (default YX0003,YX0005,YX0006)\n"
    "  --trains N          trains 01..N run along one track edge in the \"ats\" table, each record's\n"
    "                      columns and descriptor written (default 0)\n"
    "  --edge ID LENGTH    the edge the trains run on and its length in metres (default 1 300)\n"
    "  --interval-ms M     time between two changes (default 300)\n"
    "  --ticks K           stop after K changes (default 0: until SIGINT or SIGTERM)\n"
    "  --seed S            seed of the switch changes (default 1)\n"
    "  --user USER         real-time database account (default sa)\n"
    "  --history SECONDS   the analog points' history, one value each SECONDS, goes into the monthly\n"
    "                      history tables of the model database: from today's midnight on at the start,\n"
    "                      then as time goes (default 0: no history)\n";

volatile std::sig_atomic_t g_stop = 0;
void Stop(int) { g_stop = 1; }

std::vector<std::string> SplitCodes(const char* text) {
  std::vector<std::string> codes;
  std::string current;
  for (const char* p = text;; ++p) {
    if (*p == ',' || *p == '\0') {
      if (!current.empty()) codes.push_back(current);
      current.clear();
      if (*p == '\0') break;
    } else {
      current += *p;
    }
  }
  return codes;
}

struct Options {
  std::vector<std::string> analog{"YC0001", "YC0002", "YC0005", "YC0006", "YC0007", "YC0008"};
  std::vector<std::string> digital{"YX0003", "YX0005", "YX0006"};
  long long trains = 0, edge = 1, edgeLength = 300, intervalMs = 300, ticks = 0, seed = 1, historySeconds = 0;
  std::string user = "sa";
};

// false (and a message) on a bad command line.
bool ParseOptions(int argc, char** argv, Options& o, bool& help) {
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto next = [&](const char*& value) {
      if (i + 1 >= argc) return false;
      value = argv[++i];
      return true;
    };
    const char* v = nullptr;
    if (a == "--help" || a == "-h") {
      help = true;
      return true;
    } else if (a == "--analog" && next(v)) {
      o.analog = SplitCodes(v);
    } else if (a == "--digital" && next(v)) {
      o.digital = SplitCodes(v);
    } else if (a == "--trains" && next(v) && compat::ParseWholeNumber(v, o.trains, 0) && o.trains <= 99) {
    } else if (a == "--edge" && next(v) && compat::ParseWholeNumber(v, o.edge, 0) && next(v) &&
               compat::ParseWholeNumber(v, o.edgeLength, 1)) {
    } else if (a == "--interval-ms" && next(v) && compat::ParseWholeNumber(v, o.intervalMs, 10)) {
    } else if (a == "--ticks" && next(v) && compat::ParseWholeNumber(v, o.ticks, 0)) {
    } else if (a == "--seed" && next(v) && compat::ParseWholeNumber(v, o.seed, 0)) {
    } else if (a == "--history" && next(v) && compat::ParseWholeNumber(v, o.historySeconds, 0)) {
    } else if (a == "--user" && next(v) && *v != '\0') {
      o.user = v;
    } else {
      std::fprintf(stderr, "livesim: bad or incomplete option \"%s\"\n%s", a.c_str(), kUsage);
      return false;
    }
  }
  return true;
}

// One curve per measured value: around the value it held at the start, 5 % of it (at least 1)
// up and down, each point with its own period and phase so that they do not move in step.
struct Curve {
  std::string code;
  double base = 0, amplitude = 1, periodSeconds = 20, phase = 0;
  double At(double seconds) const { return base + amplitude * std::sin(2 * M_PI * seconds / periodSeconds + phase); }
};

// The stored history of a curve: slow swings over the day around its starting value, so that a
// day's trend shows a shape rather than the live curve's quick wiggle.
double HistoryValue(const Curve& c, std::time_t t) {
  return c.base + c.amplitude * std::sin(2 * M_PI * static_cast<double>(t) / 21600.0 + c.phase);
}

// Writes the history rows of the times from, from + step, ... up to to (inclusive) into the
// monthly tables of their local months (FLAG 1: stored values). False with a reason.
bool WriteHistory(const std::vector<Curve>& curves, std::time_t from, std::time_t to, long step, std::string& error) {
  std::map<std::string, std::string> byMonth;  // YYYYMM -> CSV rows
  for (std::time_t t = from; t <= to; t += step) {
    std::tm local{};
    localtime_r(&t, &local);
    char month[16];
    std::snprintf(month, sizeof month, "%04d%02d", (local.tm_year + 1900) % 10000, (local.tm_mon % 12) + 1);
    std::string& rows = byMonth[month];
    for (const Curve& c : curves) {
      char row[96];
      std::snprintf(row, sizeof row, "%s,%lld,1,%.3f\n", c.code.c_str(), static_cast<long long>(t), HistoryValue(c, t));
      rows += row;
    }
  }
  const std::string csv = compat::KvRoot() + "/data/livesim-history-" + std::to_string(getpid()) + ".csv";
  for (const auto& [month, rows] : byMonth) {
    if (rows.empty()) continue;
    if (!sorbin::CreateMonth(month, error)) return false;
    {
      std::ofstream out(csv, std::ios::binary | std::ios::trunc);
      out << "KVCODE,KV_T,FLAG,KVDATUM\n" << rows;
      if (!out) {
        error = "cannot write " + csv;
        return false;
      }
    }
    const bool loaded = sorbin::LoadCsv("KVDATUM.kv_datum" + month, csv, error);
    std::error_code ignored;
    std::filesystem::remove(csv, ignored);
    if (!loaded) return false;
  }
  return true;
}

std::string TrainDescriptor(int trainId, long edge, double offset) {
  char text[160];
  std::snprintf(text, sizeof text, "TrainID=%d\nDir=0\nParentEdge=%ld\nOffset=%0.3f\nState=0\nHeadCode=0\nTDN=%d\n",
                trainId, edge, offset, trainId);
  return text;
}

// One train's record of "ats", as the train-position process writes it: the columns the displays
// show and the descriptor the train markers follow. RDB_OK or the first write's failure.
int WriteTrain(CRdbCltAccess& access, int trainId, long edge, double offset) {
  char key[24];
  std::snprintf(key, sizeof key, "%02d", trainId);
  const std::string text = TrainDescriptor(trainId, edge, offset);
  const int id = trainId, parentEdge = static_cast<int>(edge), tdn = trainId;
  const unsigned char direction = 0, state = 0, headCode = 0;
  const float position = static_cast<float>(offset);
  const struct {
    const char* column;
    int type;
    const void* value;
  } writes[] = {{"TrainID", RDB_TYPE_INT, &id},           {"Dir", RDB_TYPE_STATE, &direction},
                {"ParentEdge", RDB_TYPE_INT, &parentEdge}, {"Offset", RDB_TYPE_FLOAT, &position},
                {"Status", RDB_TYPE_STATE, &state},        {"HeadCode", RDB_TYPE_STATE, &headCode},
                {"TDN", RDB_TYPE_INT, &tdn},               {"ATS", RDB_TYPE_STRING, text.c_str()}};
  for (const auto& w : writes) {
    const int result = access.UpdateData("ats", key, w.column, w.type, w.value);
    if (result != RDB_OK) return result;
  }
  return RDB_OK;
}

int Fail(const char* what, int result) {
  std::fprintf(stderr, "livesim: %s (result %d)\n", what, result);
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  bool help = false;
  if (!ParseOptions(argc, argv, o, help)) return 2;
  if (help) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  compat::SecretText password;
  rdb::GetClientPassword(o.user, password);
  CRdbCltAccess access;
  access.SetUserPwd(o.user.c_str(), password.c_str());

  // The starting values, read once: each curve swings around its own.
  std::vector<Curve> curves;
  for (size_t i = 0; i < o.analog.size(); ++i) {
    SRDB_PARAINFO unit{};
    std::snprintf(unit.TableName, sizeof unit.TableName, "analog");
    std::snprintf(unit.PointCode, sizeof unit.PointCode, "%s", o.analog[i].c_str());
    std::snprintf(unit.FieldName, sizeof unit.FieldName, "Value");
    const int answered = access.SendGetDataPara(1, &unit, 0);
    if (answered < 0) return Fail("cannot read the real-time database", answered);
    float value = 0;
    if (answered != 1 || access.GetFloatVal(0, &value) != RDB_OK) {
      std::fprintf(stderr, "livesim: analog point %s not found\n", o.analog[i].c_str());
      return 1;
    }
    Curve c;
    c.code = o.analog[i];
    c.base = value;
    c.amplitude = std::max(1.0, std::fabs(value) * 0.05);
    c.periodSeconds = 12.0 + 5.0 * static_cast<double>(i);
    c.phase = 0.7 * static_cast<double>(i);
    curves.push_back(c);
  }

  // The day's history so far, then a value each interval as time goes. History is an extra: when
  // the model database takes none, the live values go on moving.
  std::time_t historyDone = 0;
  if (o.historySeconds > 0 && !curves.empty()) {
    const std::time_t now = std::time(nullptr);
    std::tm midnight{};
    localtime_r(&now, &midnight);
    midnight.tm_hour = midnight.tm_min = midnight.tm_sec = 0;
    midnight.tm_isdst = -1;
    const std::time_t dayStart = std::mktime(&midnight);
    const std::time_t last = now - now % o.historySeconds;
    std::string error;
    if (WriteHistory(curves, dayStart, last, o.historySeconds, error)) {
      historyDone = last;
    } else {
      std::fprintf(stderr, "livesim: no history written: %s\n", error.c_str());
    }
  }

  std::signal(SIGINT, Stop);
  std::signal(SIGTERM, Stop);
  std::mt19937 random(static_cast<std::mt19937::result_type>(o.seed));
  std::vector<long> positions(o.digital.size(), -1);  // -1: not read yet
  const auto start = std::chrono::steady_clock::now();
  for (long tick = 1; !g_stop && (o.ticks == 0 || tick <= o.ticks); ++tick) {
    const double seconds = static_cast<double>(tick) * static_cast<double>(o.intervalMs) / 1000.0;
    access.UpdateInit();
    for (const Curve& c : curves) {
      const double value = c.At(seconds);
      int result = access.UpdateData("analog", c.code.c_str(), "Value", RDB_TYPE_DOUBLE, &value);
      if (result != RDB_OK) return Fail(("cannot write analog " + c.code).c_str(), result);
    }
    // About every tenth change a switch moves.
    if (!o.digital.empty() && random() % 10 == 0) {
      const size_t which = random() % o.digital.size();
      if (positions[which] < 0) {
        SRDB_PARAINFO unit{};
        std::snprintf(unit.TableName, sizeof unit.TableName, "digital");
        std::snprintf(unit.PointCode, sizeof unit.PointCode, "%s", o.digital[which].c_str());
        std::snprintf(unit.FieldName, sizeof unit.FieldName, "Value");
        float value = 0;
        if (access.SendGetDataPara(1, &unit, 0) == 1 && access.GetFloatVal(0, &value) == RDB_OK)
          positions[which] = value != 0 ? 1 : 0;
        else
          positions[which] = 0;
      }
      positions[which] = 1 - positions[which];
      const int value = static_cast<int>(positions[which]);
      int result = access.UpdateData("digital", o.digital[which].c_str(), "Value", RDB_TYPE_INT, &value);
      if (result != RDB_OK) return Fail(("cannot write digital " + o.digital[which]).c_str(), result);
    }
    // Trains spread along the edge, each moving 8 m per change and starting over at its end.
    for (long t = 1; t <= o.trains; ++t) {
      const double span = static_cast<double>(o.edgeLength);
      const double offset = std::fmod(span * static_cast<double>(t - 1) / static_cast<double>(o.trains) + 8.0 * static_cast<double>(tick), span);
      const int result = WriteTrain(access, static_cast<int>(t), o.edge, offset);
      if (result != RDB_OK) return Fail("cannot write the \"ats\" table", result);
    }
    int result = access.UpdateExec(0);
    if (result != RDB_OK) return Fail("cannot write the real-time database", result);
    if (historyDone != 0) {
      const std::time_t now = std::time(nullptr);
      const std::time_t due = historyDone + o.historySeconds;
      std::string error;
      if (now >= due) {
        if (WriteHistory(curves, due, now - now % o.historySeconds, o.historySeconds, error)) {
          historyDone = now - now % o.historySeconds;
        } else {
          std::fprintf(stderr, "livesim: history stopped: %s\n", error.c_str());
          historyDone = 0;
        }
      }
    }
    std::this_thread::sleep_until(start + std::chrono::milliseconds(o.intervalMs * tick));
  }
  return 0;
}
