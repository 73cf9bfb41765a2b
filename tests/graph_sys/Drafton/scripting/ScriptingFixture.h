// A temporary KVROOT per test, and modal steps worked as a user works them: text typed into a
// field and clicks on buttons through compat's input driver, each step one queued modal action.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "TempRoot.h"
#include "afxcmn.h"
#include "afxcontrols.h"
#include "compat/gbk.h"
#include "compat/sys/library.h"
#include "compat/wnd/input_driver.h"
#include "compat/wnd/modal.h"
#include "compat/wnd/paint_api.h"

namespace scriptingtest {

inline POINT CenterOf(HWND window) {
  RECT r{};
  GetWindowRect(window, &r);
  return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}
inline std::string TextOf(HWND dialog, int id) {
  const int n = GetWindowTextLength(GetDlgItem(dialog, id));
  std::string buffer(static_cast<size_t>(n) + 1, '\0');
  GetDlgItemText(dialog, id, buffer.data(), n + 1);
  buffer.resize(strlen(buffer.c_str()));
  return buffer;
}
inline void Look(std::function<void(HWND)> look) { compat::modal::QueueAction(std::move(look)); }
// Typing replaces what the field holds.
inline void Type(int id, const std::string& text) {
  Look([id, text](HWND d) {
    HWND field = GetDlgItem(d, id);
    SetFocus(field);
    SendMessage(field, EM_SETSEL, 0, -1);
    if (text.empty()) compat::input::PressKey(VK_DELETE);
    compat::input::TypeText(text.c_str());
  });
}
inline void Click(int id) {
  Look([id](HWND d) { compat::input::Click(CenterOf(GetDlgItem(d, id))); });
}
inline void Command(int id) {
  Look([id](HWND d) { SendMessage(d, WM_COMMAND, MAKEWPARAM(id, 0), 0); });
}
inline void Key(int key) {
  Look([key](HWND) { compat::input::PressKey(key); });
}
inline void Choose(int comboId, int index) {
  Look([comboId, index](HWND d) {
    HWND box = GetDlgItem(d, comboId);
    SendMessage(box, CB_SETCURSEL, index, 0);
    SendMessage(d, WM_COMMAND, MAKEWPARAM(comboId, CBN_SELCHANGE), reinterpret_cast<LPARAM>(box));
  });
}
inline void AnswerTheBox(int answer = IDOK) { compat::modal::QueueAnswer(answer); }
// Saves the dialog as shown, beside the test program.
inline void Snapshot(const char* fileName) {
  Look([fileName](HWND d) {
    UpdateWindow(d);
    const std::string path = compat::ProgramFolder() + "/" + fileName;
    EXPECT_TRUE(compat::SaveWindowPng(d, path.c_str())) << path;
  });
}
inline std::vector<std::string> BoxTexts() {
  std::vector<std::string> texts;
  for (const auto& shown : compat::modal::ShownMessageBoxes()) texts.push_back(shown.text);
  return texts;
}

class ScriptingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = std::make_unique<TempRoot>(true);
    std::filesystem::create_directories(root_->Join("cfg/graphset"));
    std::filesystem::create_directories(root_->Join("graph"));
    compat::modal::ClearAnswers();
    compat::modal::ClearShownMessageBoxes();
    compat::input::Reset();
  }
  void TearDown() override {
    EXPECT_EQ(0u, compat::modal::PendingAnswers());
    compat::modal::ClearAnswers();
    compat::input::Reset();
    root_.reset();
  }
  // A file under KVROOT holding these bytes (literals are GBK already).
  void WriteFile(const std::string& relative, const std::string& bytes) {
    std::ofstream(root_->Join(relative), std::ios::binary) << bytes;
  }

  std::unique_ptr<TempRoot> root_;
};

}  // namespace scriptingtest
