// kvscada: SCADA commands from the shell, the command log and the status words of points.
//   kvscada send USER COMMAND ARGS...   (the user's password on standard input)
//   kvscada log
//   kvscada status TABLE CODE
// Texts on the command line and on the terminal are UTF-8.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "Cadwin.h"
#include "Fennick.h"
#include "Jonquel/Login.h"
#include "Jonquel/Rbac.h"
#include "compat/gbk.h"
#include "compat/secret_memory.h"

namespace {

void Usage() {
  std::fprintf(stderr,
               "usage: kvscada send USER COMMAND ARGS...   (password on standard input)\n"
               "         control CODE VALUE | tap CODE VALUE [TYPE] | manual TABLE CODE 0|1 |\n"
               "         activate TABLE CODE | clearflash TABLE CODE | station CODE 1|20|21 |\n"
               "         group CODE MODE | train TEXT | pdr GROUP | tagon DEVICE TYPE ORIENTATION |\n"
               "         tagoff DEVICE TYPE | bypass|endbypass|inhibit|release TABLE CODE |\n"
               "         cleartrips CODE | clearchanges CODE | protread DEVICE GROUP |\n"
               "         protset DEVICE GROUP ITEM VALUE | protreset DEVICE | channel RTU MODE\n"
               "       kvscada log\n"
               "       kvscada status TABLE CODE\n");
}

std::string Gbk(const char* utf8) {
  std::string out;
  return gbk::FromUtf8(utf8, out) ? out : std::string(utf8);
}

std::string Out(const std::string& gbkText) { return gbk::ToUtf8Lossy(gbkText); }

std::string StatusNames(unsigned status) {
  if (status == 0) return "NORMAL";
  std::string names;
  for (int bit = 0; bit < 15; ++bit)
    if (status & (1u << bit)) names += std::string(names.empty() ? "" : " ") + fennick::StatusBitNames()[bit];
  if (status >> 15) names += " (other bits)";
  return names;
}

int Send(int argc, char** argv) {
  if (argc < 4) return Usage(), 2;
  std::string user = Gbk(argv[2]);
  std::string command = argv[3];
  std::vector<std::string> a;
  for (int i = 4; i < argc; ++i) a.push_back(Gbk(argv[i]));
  compat::SecretText password;
  compat::ReadSecretLine(std::cin, password);
  if (RBAC_Initialize() == 0) {
    std::fprintf(stderr, "kvscada: the user settings cannot be read\n");
    return 1;
  }
  CScdCsi csi;
  int proven = csi.SetCredentials(user.c_str(), password.c_str());
  compat::WipeText(password);
  if (!proven) {
    std::fprintf(stderr, "kvscada: user or password refused\n");
    return 1;
  }
  auto need = [&](size_t n) { return a.size() == n || (command == "tap" && a.size() == 3); };
  const char* u = user.c_str();
  auto at = [&](size_t i) { return a[i].c_str(); };
  if (command == "control" && need(2)) csi.DiscreteControl(u, at(0), 5, std::atoi(at(1)), nullptr, nullptr);
  else if (command == "tap" && (a.size() == 2 || a.size() == 3))
    csi.TapControl(u, at(0), a.size() == 3 ? std::atoi(at(2)) : 5, std::strtof(at(1), nullptr), nullptr, nullptr);
  else if (command == "manual" && need(3)) {
    std::uint8_t state = static_cast<std::uint8_t>(std::atoi(at(2)));
    csi.ManualEntry(u, at(0), at(1), 0, &state, 0);
  } else if (command == "activate" && need(2)) csi.Activate(u, at(0), at(1));
  else if (command == "clearflash" && need(2)) csi.ClearFlashing(u, at(0), at(1));
  else if (command == "station" && need(2)) csi.SubstControl(u, at(0), std::atoi(at(1)));
  else if (command == "group" && need(2)) csi.SetGroupMode(u, at(0), static_cast<std::uint8_t>(std::atoi(at(1))));
  else if (command == "train" && need(1)) csi.TrainControl(u, at(0), 0, 0);
  else if (command == "pdr" && need(1)) csi.StartPdr(u, "", static_cast<std::uint8_t>(std::atoi(at(0))));
  else if (command == "tagon" && need(3)) csi.TagOn(u, at(0), std::atoi(at(1)), std::atoi(at(2)));
  else if (command == "tagoff" && need(2)) csi.TagOff(u, at(0), std::atoi(at(1)));
  else if (command == "bypass" && need(2)) csi.Bypass(u, at(0), at(1));
  else if (command == "endbypass" && need(2)) csi.EndBypass(u, at(0), at(1));
  else if (command == "inhibit" && need(2)) csi.InhibitAlarm(u, at(0), at(1));
  else if (command == "release" && need(2)) csi.ReleaseAlarm(u, at(0), at(1));
  else if (command == "cleartrips" && need(1)) csi.ClearTripCount(u, at(0));
  else if (command == "clearchanges" && need(1)) csi.ClearChangeCount(u, at(0));
  else if (command == "protread" && need(2)) csi.ProtectionRead(u, at(0), std::atoi(at(1)));
  else if (command == "protset" && a.size() == 4)
    csi.ProtectionSet(u, at(0), std::atoi(at(1)), std::atoi(at(2)), std::strtof(at(3), nullptr));
  else if (command == "protreset" && need(1)) csi.ProtectionReset(u, at(0));
  else if (command == "channel" && need(2)) csi.SetChannelMode(u, std::atoi(at(0)), std::atoi(at(1)));
  else return Usage(), 2;

  // The answer comes after the command delay; wait for the type-255 reply, bounded.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(70);
  while (std::chrono::steady_clock::now() < deadline) {
    char* record = nullptr;
    int length = 0;
    int type = csi.ScadaReply("", &record, &length);
    if (type == SCADA_REPLY_CONTROL && record && length >= static_cast<int>(sizeof(SCADA_CTRL_REPLY))) {
      SCADA_CTRL_REPLY r;
      std::memcpy(&r, record, sizeof r);
      std::printf("reply 4: %s result %d\n", Out(std::string(r.pointCode, strnlen(r.pointCode, 24))).c_str(), r.result);
    } else if (type == SCADA_REPLY_GENERAL && record && length >= static_cast<int>(sizeof(SCADA_GENERAL_REPLY))) {
      SCADA_GENERAL_REPLY r;
      std::memcpy(&r, record, sizeof r);
      std::printf("reply 255: %s command %d object %s: %s\n", r.result == 1 ? "OK" : "FAIL", r.commandType,
                  Out(std::string(r.object, strnlen(r.object, sizeof r.object))).c_str(),
                  Out(std::string(r.text, strnlen(r.text, sizeof r.text))).c_str());
      return r.result == 1 ? 0 : 1;
    } else if (type == 0) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }
  std::fprintf(stderr, "kvscada: no reply\n");
  return 1;
}

int Log() {
  std::vector<fennick::CommandLogEntry> entries;
  if (!fennick::ReadCommandLog(entries)) {
    std::fprintf(stderr, "kvscada: the command log cannot be read\n");
    return 1;
  }
  for (const auto& e : entries)
    std::printf("%s\t%s\t%s\t%s\t%s\t%s\n", e.time.c_str(), Out(e.user).c_str(), Out(e.command).c_str(),
                Out(e.object).c_str(), Out(e.value).c_str(), Out(e.outcome).c_str());
  return 0;
}

int Status(const char* table, const char* code) {
  float value = 0;
  unsigned status = 0;
  std::string reason;
  if (!fennick::ReadPoint(Gbk(table), Gbk(code), value, status, reason)) {
    std::fprintf(stderr, "kvscada: %s\n", Out(reason).c_str());
    return 1;
  }
  std::printf("%s %s value %g status 0x%08X %s\n", table, code, static_cast<double>(value), status,
              StatusNames(status).c_str());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  InitLog("kvscada");
  int result = 2;
  if (argc >= 2 && std::strcmp(argv[1], "send") == 0) result = Send(argc, argv);
  else if (argc == 2 && std::strcmp(argv[1], "log") == 0) result = Log();
  else if (argc == 4 && std::strcmp(argv[1], "status") == 0) result = Status(argv[2], argv[3]);
  else Usage();
  ExitLog();
  return result;
}
