// kvscada: SCADA commands from the shell, the command log and the status words of points.
//   kvscada send USER COMMAND ARGS...   (the user's password on standard input; for a control whose
//                                        point asks for a confirmation, a control of a device that
//                                        carries a tag, or a protection setting or reset of one,
//                                        "yes" typed on the terminal once asked)
// A control of the plant (control, tap) goes through the control rule (Fennick/ControlRule.h) as
// the path CommandTool: whatever refuses it without an answer of the operator (the right, the area,
// local control, a manual value, a pending control, the interlock, a supervisor the tool cannot
// take) is said, and logged, before any question is asked.
//   kvscada log                         (control characters of the log shown escaped)
//   kvscada status TABLE CODE
// Texts on the command line and on the terminal are UTF-8.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "Cadwin.h"
#include "Fennick.h"
#include "Jonquel/Login.h"
#include "Jonquel/Rbac.h"
#include "Jonquel/Workstation.h"
#include "TerminalQuestion.h"
#include "compat/decimal_number.h"
#include "compat/escaped_text.h"
#include "compat/gbk.h"
#include "compat/secret_memory.h"
#include "compat/whole_number.h"

namespace {

void Usage() {
  std::fprintf(stderr,
               "usage: kvscada send USER COMMAND ARGS...   (password on standard input; \"yes\" typed on\n"
               "                                            the terminal when asked to control, set\n"
               "                                            or reset a tagged device)\n"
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

// A text for the terminal: an interlock's words, a point code or a number typed can carry control
// characters, which are shown escaped, never acted on.
std::string Out(const std::string& gbkText) { return compat::EscapeControlCharacters(gbk::ToUtf8Lossy(gbkText)); }

// A safety question as the terminal shows it: its own line breaks kept, every other control
// character escaped as in Out.
std::string QuestionText(const std::string& gbkQuestion) {
  std::string shown;
  size_t start = 0;
  for (size_t end; (end = gbkQuestion.find('\n', start)) != std::string::npos; start = end + 1) {
    shown += Out(gbkQuestion.substr(start, end - start)) + "\n";
  }
  return shown + Out(gbkQuestion.substr(start));
}

std::string StatusNames(unsigned status) {
  if (status == 0) return "NORMAL";
  std::string names;
  for (int bit = 0; bit < 15; ++bit)
    if (status & (1u << bit)) names += std::string(names.empty() ? "" : " ") + fennick::StatusBitNames()[bit];
  if (status >> 15) names += " (other bits)";
  return names;
}

// The command's numbers, each read whole or as a decimal within what its field takes; the first
// that is no such number is said, and nothing is sent.
class Numbers {
 public:
  int Whole(const std::string& text, const char* what, int low, int high) {
    int value = 0;
    if (error_.empty() && !compat::ParseWholeNumber(text, value, low, high)) {
      error_ = std::string(what) + " must be a whole number from " + std::to_string(low) + " to " +
               std::to_string(high) + ", not \"" + Out(text) + "\"";
    }
    return value;
  }
  // Set points and protection values: what the command service takes, and nothing a float would
  // carry as 0 or infinity though it is neither.
  float Decimal(const std::string& text, const char* what) {
    float value = 0;
    if (error_.empty() && !compat::ParseDecimalNumber(text, value, -kLargestValue, kLargestValue)) {
      error_ = std::string(what) + " must be a decimal number from -1e9 to 1e9, not \"" + Out(text) + "\"";
    }
    return value;
  }
  const std::string& Error() const { return error_; }

 private:
  static constexpr float kLargestValue = 1e9f;
  std::string error_;
};

using Command = std::function<int(CScdCsi&, const char* user)>;

// A control of the plant named on the command line: asked through the control rule, then sent
// with the answers the operator gave.
struct PlantControl {
  bool named = false;
  fennick::ControlAsk ask;
  int type = 5;
  float amount = 0;  // set point or raise/lower step
  const char* logName = "";
};

// The command named on the command line, its arguments checked; an empty command when they do
// not fit (usage, or a number refused: numbers.Error() says which). control: a control of the
// plant, sent as asked; controlDevice: the device a protection setting or reset acts on, whose own
// tags are asked about.
Command Parse(const std::string& command, const std::vector<std::string>& a, Numbers& numbers,
              std::string& controlDevice, PlantControl& control) {
  const size_t n = a.size();
  if (command == "control" && n == 2) {
    control.named = true;
    control.ask.point = a[0];
    control.ask.kind = fennick::ControlKind::Discrete;
    control.ask.value = numbers.Whole(a[1], "the control value", 0, 1);
    control.logName = "离散控制";
    return [&control](CScdCsi& c, const char*) { return c.DiscreteControl(control.ask, control.type); };
  }
  if (command == "tap" && (n == 2 || n == 3)) {
    control.named = true;
    control.amount = numbers.Decimal(a[1], "the set point");
    control.type = n == 3 ? numbers.Whole(a[2], "the control type", 1, 5) : 5;
    control.ask.point = a[0];
    control.ask.kind =
        control.type == 1 || control.type == 2 ? fennick::ControlKind::RaiseLower : fennick::ControlKind::SetPoint;
    control.logName = "升降控制";
    return [&control](CScdCsi& c, const char*) { return c.TapControl(control.ask, control.type, control.amount); };
  }
  if (command == "manual" && n == 3) {
    const std::uint8_t state = static_cast<std::uint8_t>(numbers.Whole(a[2], "the state", 0, 1));
    return [=](CScdCsi& c, const char* u) { return c.ManualEntry(u, a[0].c_str(), a[1].c_str(), 0, &state, 0); };
  }
  if (command == "activate" && n == 2) return [=](CScdCsi& c, const char* u) { return c.Activate(u, a[0].c_str(), a[1].c_str()); };
  if (command == "clearflash" && n == 2) {
    return [=](CScdCsi& c, const char* u) { return c.ClearFlashing(u, a[0].c_str(), a[1].c_str()); };
  }
  if (command == "station" && n == 2) {
    const int operation = numbers.Whole(a[1], "the station operation", 1, 21);
    return [=](CScdCsi& c, const char* u) { return c.SubstControl(u, a[0].c_str(), operation); };
  }
  if (command == "group" && n == 2) {
    const std::uint8_t mode = static_cast<std::uint8_t>(numbers.Whole(a[1], "the mode", 0, 255));
    return [=](CScdCsi& c, const char* u) { return c.SetGroupMode(u, a[0].c_str(), mode); };
  }
  if (command == "train" && n == 1) return [=](CScdCsi& c, const char* u) { return c.TrainControl(u, a[0].c_str(), 0, 0); };
  if (command == "pdr" && n == 1) {
    const std::uint8_t group = static_cast<std::uint8_t>(numbers.Whole(a[0], "the recall group", 0, 255));
    return [=](CScdCsi& c, const char* u) { return c.StartPdr(u, "", group); };
  }
  if (command == "tagon" && n == 3) {
    const int type = numbers.Whole(a[1], "the tag type", 1, 30);
    const int orientation = numbers.Whole(a[2], "the orientation", 1, 8);
    return [=](CScdCsi& c, const char* u) { return c.TagOn(u, a[0].c_str(), type, orientation); };
  }
  if (command == "tagoff" && n == 2) {
    const int type = numbers.Whole(a[1], "the tag type", 1, 30);
    return [=](CScdCsi& c, const char* u) { return c.TagOff(u, a[0].c_str(), type); };
  }
  if (n == 2 && (command == "bypass" || command == "endbypass" || command == "inhibit" || command == "release")) {
    return [=](CScdCsi& c, const char* u) {
      if (command == "bypass") return c.Bypass(u, a[0].c_str(), a[1].c_str());
      if (command == "endbypass") return c.EndBypass(u, a[0].c_str(), a[1].c_str());
      if (command == "inhibit") return c.InhibitAlarm(u, a[0].c_str(), a[1].c_str());
      return c.ReleaseAlarm(u, a[0].c_str(), a[1].c_str());
    };
  }
  if (command == "cleartrips" && n == 1) return [=](CScdCsi& c, const char* u) { return c.ClearTripCount(u, a[0].c_str()); };
  if (command == "clearchanges" && n == 1) {
    return [=](CScdCsi& c, const char* u) { return c.ClearChangeCount(u, a[0].c_str()); };
  }
  if (command == "protread" && n == 2) {
    const int group = numbers.Whole(a[1], "the setting group", 0, 255);
    return [=](CScdCsi& c, const char* u) { return c.ProtectionRead(u, a[0].c_str(), group); };
  }
  if (command == "protset" && n == 4) {
    const int group = numbers.Whole(a[1], "the setting group", 0, 255);
    const int item = numbers.Whole(a[2], "the setting item", 0, 255);
    const float value = numbers.Decimal(a[3], "the setting value");
    controlDevice = a[0];
    return [=](CScdCsi& c, const char* u) { return c.ProtectionSet(u, a[0].c_str(), group, item, value); };
  }
  if (command == "protreset" && n == 1) {
    controlDevice = a[0];
    return [=](CScdCsi& c, const char* u) { return c.ProtectionReset(u, a[0].c_str()); };
  }
  if (command == "channel" && n == 2) {
    const int rtu = numbers.Whole(a[0], "the outstation number", 0, 65535);
    const int mode = numbers.Whole(a[1], "the channel mode", 0, 2);
    return [=](CScdCsi& c, const char* u) { return c.SetChannelMode(u, rtu, mode); };
  }
  return Command();
}

// A question on the terminal; true only for "yes" typed after it was shown. Otherwise says why
// nothing is sent.
bool Confirmed(const std::string& gbkQuestion) {
  const TerminalAnswer answer = AskOnTerminal(QuestionText(gbkQuestion));
  if (answer == TerminalAnswer::kNoTerminal) {
    std::fprintf(stderr,
                 "kvscada: %s: the answer is taken only from a terminal, and this process has none; "
                 "nothing sent\n",
                 QuestionText(gbkQuestion).c_str());
    return false;
  }
  if (answer != TerminalAnswer::kYes) {
    std::fprintf(stderr, "kvscada: not confirmed; nothing sent\n");
    return false;
  }
  return true;
}

// What refuses before any question: said, and logged once as the command service logs a refusal.
bool Refused(const std::string& user, const char* logName, const std::string& object, const std::string& value,
             const std::string& gbkWords) {
  if (gbkWords.empty()) return false;
  fennick::WriteCommandLog({"", user, logName, object, value, "拒绝: " + gbkWords});
  std::fprintf(stderr, "kvscada: refused: %s; nothing sent\n", Out(gbkWords).c_str());
  return true;
}

// The control's value as the command log shows it.
std::string LoggedValue(const PlantControl& control) {
  if (control.ask.kind == fennick::ControlKind::Discrete) return std::to_string(control.ask.value);
  char text[40];
  std::snprintf(text, sizeof text, "%g", static_cast<double>(control.amount));
  return text;
}

// The questions of a plant control, after the rule let it through without them: the point's
// confirmation, as the dialogs ask it, then the device's tags. A supervisor the tool cannot take:
// the rule has refused such a control already.
bool ControlAnswered(CScdCsi& csi, PlantControl& control) {
  const fennick::ControlVerdict first = csi.CheckControl(control.ask, true);
  if (Refused(control.ask.user, control.logName, control.ask.point, LoggedValue(control), first.words)) return false;
  const fennick::ControlQuestions questions = fennick::QuestionsFor(control.ask);
  if (questions.confirmation) {
    char question[512];
    std::snprintf(question, sizeof question, "请您确认是否要对“%s”进行控制？", questions.description.c_str());
    if (!Confirmed(question)) return false;
  }
  if (!questions.tagQuestion.empty()) {
    if (!Confirmed(questions.tagQuestion)) return false;
    control.ask.tagsConfirmed = true;
  }
  return true;
}

int Send(int argc, char** argv) {
  if (argc < 4) return Usage(), 2;
  std::string user = Gbk(argv[2]);
  std::string command = argv[3];
  std::vector<std::string> a;
  for (int i = 4; i < argc; ++i) a.push_back(Gbk(argv[i]));
  Numbers numbers;
  std::string controlDevice;
  PlantControl control;
  control.ask.user = user;
  control.ask.path = fennick::ControlPath::CommandTool;
  const Command send = Parse(command, a, numbers, controlDevice, control);
  if (!send) return Usage(), 2;
  // A number refused is said before anything else happens: nothing is sent.
  if (!numbers.Error().empty()) {
    std::fprintf(stderr, "kvscada: %s; nothing sent\n", numbers.Error().c_str());
    return 2;
  }
  compat::SecretText password;
  compat::ReadSecretLineFromStandardInput(password);
  // Told apart from the settings: on a full disk the workstation's record cannot be made, and the
  // reason names the disk.
  std::string notAttached;
  if (!jonquel::AttachWorkstation(&notAttached)) {
    compat::WipeText(password);
    std::fprintf(stderr,
                 "kvscada: the workstation's log-in record of KVROOT cannot be made or opened: %s; nothing sent\n",
                 notAttached.c_str());
    return 1;
  }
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
  if (control.named && !ControlAnswered(csi, control)) return 1;
  // A write to a tagged relay goes only when the operator answers "yes" on the terminal, asked
  // once the user and the area let it through.
  if (!controlDevice.empty()) {
    std::string outside;
    if (!csi.CheckObjectArea(user.c_str(), 4, controlDevice.c_str(), 'C', &outside) &&
        Refused(user, command == "protset" ? "保护定值修改" : "保护复归", controlDevice, "", outside))
      return 1;
    const std::string question = fennick::TagQuestionForDevice(controlDevice);
    if (!question.empty() && !Confirmed(question)) return 1;
  }
  send(csi, user.c_str());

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
  // Each field as the log holds it: a line an older version wrote with control characters as they
  // are is shown escaped too, so that nothing in the log makes the terminal act.
  const auto shown = [](const std::string& field) { return fennick::LoggedFieldText(field); };
  for (const auto& e : entries)
    std::printf("%s\t%s\t%s\t%s\t%s\t%s\n", shown(e.time).c_str(), shown(e.user).c_str(), shown(e.command).c_str(),
                shown(e.object).c_str(), shown(e.value).c_str(), shown(e.outcome).c_str());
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
