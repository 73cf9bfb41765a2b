// A temporary KVROOT with the sample roles and two accounts made by the real kvuser tool (one
// holding "graphedt", one without), copied into each test's own root; the editor defaults back
// to their built-in values around every test.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Drafton/EditorDefaults.h"
#include "Jonquel/Rbac.h"
#include "RunProgram.h"
#include "TempRoot.h"
#include "compat/gbk.h"
#include "compat/wnd/input_driver.h"
#include "compat/wnd/modal.h"

// The holder of the edit right and an operator without it.
constexpr char kEditor[] = "小赵";
constexpr char kEditorPassword[] = "xz-Pass4";
constexpr char kOperator[] = "张三";
constexpr char kOperatorPassword[] = "zs-Pass1";

// Each test works in its own root_, while g_EditorDefaults, the modal queue, the input driver and
// the log-in outlive a test. SetUp and TearDown therefore both reset them, so a test that stops
// halfway leaves nothing for the next.
class CoreTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The pointer is shared by all fixtures derived from CoreTest, and googletest calls this once
    // per suite. TearDownTestSuite nulls it, so the next suite builds its template again.
    if (templateRoot_ != nullptr) return;
    templateRoot_ = new TempRoot(false);
    std::filesystem::create_directories(templateRoot_->Join("cfg/rbac"));
    std::filesystem::copy_file(std::string(PROJECT_TEST_SAMPLE_DIR) + "/cfg/rbac/roles.ini",
                               templateRoot_->Join("cfg/rbac/roles.ini"));
    const char* old = std::getenv("KVROOT");
    // Copied before setenv, which may invalidate the text getenv returned; afterwards `old` is
    // only tested for null.
    std::string saved = old != nullptr ? old : "";
    setenv("KVROOT", templateRoot_->Path().c_str(), 1);
    struct Account {
      const char* user;
      const char* role;
      const char* password;
    } accounts[] = {{kEditor, "维护员", kEditorPassword}, {kOperator, "调度员", kOperatorPassword}};
    for (const Account& a : accounts) {
      // kvuser runs as a separate program and finds the template through the KVROOT set above.
      // Names and roles go over as UTF-8; the passwords are plain ASCII and need no conversion.
      ToolRun run = RunProgram(std::string(DRAFTON_PROGRAM_DIR) + "/kvuser",
                               {"user", "add", gbk::ToUtf8Lossy(a.user), gbk::ToUtf8Lossy(a.role)},
                               std::string(a.password) + "\n");
      ASSERT_EQ(0, run.exitCode) << run.out;
    }
    if (old != nullptr) setenv("KVROOT", saved.c_str(), 1);
    else unsetenv("KVROOT");
  }
  static void TearDownTestSuite() {
    delete templateRoot_;
    templateRoot_ = nullptr;
  }

  void SetUp() override {
    root_ = std::make_unique<TempRoot>(true);
    // The accounts and roles must be on disk before RBAC_Initialize runs below.
    std::filesystem::copy(templateRoot_->Join("cfg"), root_->Join("cfg"), std::filesystem::copy_options::recursive);
    std::filesystem::create_directories(root_->Join("cfg/graphset"));
    std::filesystem::create_directories(root_->Join("graph"));
    ASSERT_NE(0, RBAC_Initialize());
    RBAC_Logout(0);
    ResetDefaults();
    compat::modal::ClearAnswers();
    compat::modal::ClearShownMessageBoxes();
    compat::input::Reset();
  }
  void TearDown() override {
    RBAC_Logout(0);
    compat::modal::ClearAnswers();
    compat::input::Reset();
    ResetDefaults();
    root_.reset();
  }

  // Copies member by member from a freshly constructed object. A member added to CEditorDefaults
  // needs a line here too, or a value set by one test stays for the next.
  static void ResetDefaults() {
    CEditorDefaults fresh;
    CEditorDefaults& d = g_EditorDefaults;
    d.m_clrBackground = fresh.m_clrBackground;
    d.m_dMaxZoom = fresh.m_dMaxZoom;
    d.m_dMinZoom = fresh.m_dMinZoom;
    d.m_dRoundCorner = fresh.m_dRoundCorner;
    d.m_nNudgeStep = fresh.m_nNudgeStep;
    d.m_nArcStart = fresh.m_nArcStart;
    d.m_nArcEnd = fresh.m_nArcEnd;
    d.m_nGridWidth = fresh.m_nGridWidth;
    d.m_bGridLines = fresh.m_bGridLines;
    d.m_bGridSnap = fresh.m_bGridSnap;
    d.m_bLinkDataDirect = fresh.m_bLinkDataDirect;
    d.m_bContinuousCreate = fresh.m_bContinuousCreate;
    d.m_TextFont = fresh.m_TextFont;
    d.m_LineStyle = fresh.m_LineStyle;
    d.m_BrushStyle = fresh.m_BrushStyle;
    // Comes after the whole style is assigned, so the flag ends at 0 whatever the assignment
    // carried over.
    d.m_BrushStyle.SetBackImageFlag(0);
    d.m_byDispMode = fresh.m_byDispMode;
    d.m_nEditRight = fresh.m_nEditRight;
    d.m_strUser = fresh.m_strUser;
    d.m_strRole = fresh.m_strRole;
  }

  // Holds the boxes in the order shown since the last ClearShownMessageBoxes, so a test looping
  // over cases clears them first.
  static std::vector<std::string> BoxTexts() {
    std::vector<std::string> texts;
    for (const compat::modal::Shown& shown : compat::modal::ShownMessageBoxes()) texts.push_back(shown.text);
    return texts;
  }

  std::unique_ptr<TempRoot> root_;
  static inline TempRoot* templateRoot_ = nullptr;
};
