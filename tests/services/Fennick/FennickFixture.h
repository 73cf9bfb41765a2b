// A temporary KVROOT with the shipped real-time tables and model, operators with chosen areas,
// and a short command delay; helpers to wait for replies and to read the real-time database
// directly through Kestane.
#pragma once

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Fennick.h"
#include "Jonquel/Rbac.h"
#include "Jonquel/Settings.h"
#include "RunProgram.h"
#include "Jonquel/Workstation.h"
#include "Kestane.h"
#include "Kestane/RdbAdmin.h"
#include "Sorbin/Admin.h"
#include "RealtimeFields.h"
#include "TempRoot.h"
#include "TestProcess.h"
#include "compat/gbk.h"
#include "compat/password_hash.h"

inline std::string SamplePath(const std::string& relative) { return std::string(FENNICK_SAMPLE_DIR) + "/" + relative; }
inline std::string ProgramPath(const std::string& name) { return std::string(FENNICK_PROGRAM_DIR) + "/" + name; }

// Operators of the tests: model area values are 1 (area 1, station SS01) and 2 (area 2, SS02).
struct Operator {
  const char* user;
  const char* role;
  const char* password;
};
inline const std::vector<Operator>& Operators() {
  static const std::vector<Operator> list = {
      {"张三", "调度员", "zs-Pass1"},  // every area for every right
      {"李四", "调度员", "ls-Pass2"},
      {"小赵", "维护员", "xz-Pass4"},  // no "operator"
      {"s1", "S1", "s1-Pass"},       // area 1 only for S
      {"c1", "C1", "c1-Pass"},       // area 1 only for C
      {"m1", "M1", "m1-Pass"},       // area 1 only for M
      {"s2", "S2", "s2-Pass"},       // area 2 for S, C and M
  };
  return list;
}
inline const char* PasswordOf(const std::string& user) {
  for (const Operator& o : Operators())
    if (user == o.user) return o.password;
  return "";
}

inline std::string Utf8Lossy(const std::string& gbkText) { return gbk::ToUtf8Lossy(gbkText); }

// Replies taken from the process's queue.
struct TakenReply {
  int type = 0;
  std::string bytes;
  std::uint16_t Result() const { std::uint16_t v; std::memcpy(&v, bytes.data(), 2); return v; }
  std::uint16_t CommandType() const { std::uint16_t v; std::memcpy(&v, bytes.data() + 4, 2); return v; }
  std::string Text() const { return std::string(bytes.data() + 6, strnlen(bytes.data() + 6, 80)); }
  std::string Object() const { return std::string(bytes.data() + 86, strnlen(bytes.data() + 86, 42)); }
  std::string PointCode() const { return std::string(bytes.data(), strnlen(bytes.data(), 24)); }
  int ControlResult() const { return static_cast<unsigned char>(bytes[24]); }
};

class FennickTest : public ::testing::Test, protected RealtimeFields {
 protected:
  static void SetUpTestSuite() {
    if (templateRoot_ != nullptr) return;
    // The cases log operators in again and again; the memory-hard work itself is tested with the
    // accounts and kvlogin.
    compat::UseLeastPasswordCostInThisProcess(true);
    templateRoot_ = new TempRoot(true);
    std::filesystem::copy(SamplePath("cfg"), templateRoot_->Join("cfg"), std::filesystem::copy_options::recursive);
    std::filesystem::copy(SamplePath("data"), templateRoot_->Join("data"), std::filesystem::copy_options::recursive);
    std::string message;
    ASSERT_TRUE(sorbin::CreateDatabases(true, message)) << message;
    jonquel::Settings settings;
    std::string roles = templateRoot_->ReadFile("cfg/rbac/roles.ini");
    ASSERT_TRUE(jonquel::ParseRolesFile(roles, settings, message)) << message;
    auto role = [&](const char* name, std::uint32_t s, std::uint32_t c, std::uint32_t m) {
      jonquel::Role r;
      r.name = name;
      r.level = 1;
      r.privileges = {"operator"};
      r.areas[0] = s;
      r.areas[1] = c;
      r.areas[2] = m;
      r.areas[3] = s | c | m;
      settings.roles.push_back(r);
    };
    role("S1", 1, 2, 2);
    role("C1", 2, 1, 2);
    role("M1", 2, 2, 1);
    role("S2", 2, 2, 2);
    for (const Operator& o : Operators()) {
      jonquel::Account a;
      a.name = o.user;
      a.role = o.role;
      ASSERT_TRUE(jonquel::SetPassword(a, o.password));
      settings.accounts.push_back(a);
    }
    ASSERT_TRUE(jonquel::SaveSettings(settings, message)) << message;
    templateRoot_->WriteFile("cfg/fennick.ini", "[命令执行]\n延时毫秒=20\n");
  }
  static void TearDownTestSuite() {
    delete templateRoot_;
    templateRoot_ = nullptr;
  }

  void SetUp() override {
    DrainReplies();
    root_ = std::make_unique<TempRoot>(true);
    std::filesystem::copy(templateRoot_->Join("cfg"), root_->Join("cfg"), std::filesystem::copy_options::recursive);
    std::filesystem::copy(templateRoot_->Join("data"), root_->Join("data"), std::filesystem::copy_options::recursive);
    std::string message;
    ASSERT_EQ(RDB_OK, rdb::CreateDatabase(true, message)) << message;
    ASSERT_NE(0, RBAC_Initialize());
  }
  void TearDown() override {
    // A command still waiting out its delay is carried out in this test's root, not the template's.
    fennick::WaitForAcceptedCommands();
    RBAC_Logout(0);
    DrainReplies();
    root_.reset();
  }

  void LogIn(const std::string& user) { ASSERT_EQ(1, RBAC_InitUserInfo(0, user.c_str(), PasswordOf(user))); }

  static void DrainReplies() {
    CScdCsi csi;
    char* record = nullptr;
    int length = 0;
    while (csi.ScadaReply("", &record, &length) != 0) {
    }
  }

  // The next reply, waiting up to timeoutMs; type 0 when none came.
  static TakenReply NextReply(int timeoutMs = kPatientWaitMs) {
    CScdCsi csi;
    TakenReply taken;
    WaitUntil(
        [&] {
          char* record = nullptr;
          int length = 0;
          taken.type = csi.ScadaReply("", &record, &length);
          if (taken.type != 0 && record != nullptr && length > 0) taken.bytes.assign(record, length);
          return taken.type != 0;
        },
        timeoutMs);
    return taken;
  }

  // The type-255 reply of the command just sent (a type-4 reply before it goes to control).
  TakenReply GeneralReply(TakenReply* control = nullptr) {
    TakenReply r = NextReply();
    if (r.type == SCADA_REPLY_CONTROL) {
      if (control) *control = r;
      r = NextReply();
    }
    return r;
  }

  static std::vector<fennick::CommandLogEntry> Log() {
    std::vector<fennick::CommandLogEntry> entries;
    EXPECT_TRUE(fennick::ReadCommandLog(entries));
    return entries;
  }

  std::unique_ptr<TempRoot> root_;
  static inline TempRoot* templateRoot_ = nullptr;
};

