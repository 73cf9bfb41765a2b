// The curve, recall and device data windows against real components: a temporary KVROOT made
// from the sample (model, history and real-time databases), the runtime's real registries, a
// Kestane subscription and a view with display windows. Rows the tests need are loaded with kvsql,
// live values written with rtdb, both in another process.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "DisplayFixture.h"
#include "Havrel/Select.h"
#include "Kestane/RdbSubScibe.h"
#include "KvTime.h"
#include "RuntimeRoot.h"
#include "Sorbin/DBOption.h"
#include "Wardeck/Registries.h"
#include "compat/timeutil.h"
#include "compat/wnd/message_api.h"
#include "compat/wnd/modal.h"
#include "curves/CurveKinds.h"
#include "WaitBound.h"

namespace curves_test {

// The host of the curve windows and of the view's display windows: real registries (the display
// windows take their subscription slots from the same table as the curve windows, as the main
// frame hands them out), the subscription, state texts, selector, first screen and diagnosis entry
// the test sets.
class TestCurveServices : public display_test::TestServices {
 public:
  wardeck::Registries* HostRegistries() override { return registries.get(); }
  int AllocSubscriptionSlot() override { return registries->AllocSubscriptionSlot(); }
  void FreeSubscriptionSlot(int slot) override { registries->FreeSubscriptionSlot(slot); }
  CRdbSubScibe* Subscription() override { return subscription; }
  const char* MeasStateText(uint32_t key) override {
    auto found = stateTexts.find(key);
    return found == stateTexts.end() ? nullptr : found->second.c_str();
  }
  CSelect* Selector() override { return selector.get(); }
  void SetSelector(CSelect* s) override { selector.reset(s); }
  CWardeckView* ScreenView(int n) override { return n == 0 ? view : nullptr; }
  DiagnoseFunction Diagnose() override { return diagnose; }
  int GlobalSwitch(int index, int fallback) override {
    return index == wardeck::kUnifiedControl ? (unified ? 1 : 0) : fallback;
  }

  std::unique_ptr<wardeck::Registries> registries = std::make_unique<wardeck::Registries>();
  CRdbSubScibe* subscription = nullptr;
  std::map<uint32_t, std::string> stateTexts;
  std::unique_ptr<CSelect> selector;
  CWardeckView* view = nullptr;
  DiagnoseFunction diagnose = nullptr;
  bool unified = false;
};

// Local midnight of a date, in the history tables' seconds.
inline long Midnight(int year, int month, int day) {
  long seconds = 0;
  SKV_CLOCK clock{static_cast<uint16_t>(year), static_cast<uint8_t>(month), static_cast<uint8_t>(day), 0, 0, 0, 0, 0};
  EXPECT_TRUE(CKvTime::CovertClock(clock, seconds));
  return seconds;
}

// The texts of the message boxes shown since the last call.
inline std::vector<std::string> TakeMessages() {
  std::vector<std::string> texts;
  for (const auto& shown : compat::modal::ShownMessageBoxes()) texts.push_back(shown.text);
  compat::modal::ClearShownMessageBoxes();
  return texts;
}

class CurvesTest : public display_test::DisplayTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(runtime_.Ok()) << runtime_.Error();
    // The model of this test's root (the process keeps one connection until its last user ends).
    ASSERT_EQ(KVDB_StartDB(), 1);
    DisplayTest::SetUp();
    CurveHost().subscription = subscription_.get();
    CurveHost().view = view_;
    compat::modal::ClearAnswers();
    compat::modal::ClearShownMessageBoxes();
  }
  void TearDown() override {
    DisplayTest::TearDown();  // display windows and the dialogs they own go first
    compat::PumpPendingMessages();
    subscription_->CancelSubScibe(CRdbSubScibe::kCancelAllId);
    compat::modal::ClearAnswers();
    compat::ClearWallClock();
    KVDB_EndDB();
  }

  void Rtdb(const std::vector<std::string>& args) {
    const ToolRun run = RunProgram(RuntimeRoot::Program("rtdb"), args);
    ASSERT_EQ(run.exitCode, 0) << run.out;
  }
  void Kvsql(const std::vector<std::string>& args) {
    const ToolRun run = RunProgram(RuntimeRoot::Program("kvsql"), args);
    ASSERT_EQ(run.exitCode, 0) << run.out;
  }
  // Loads CSV rows (UTF-8, header first) into a table.
  void Load(const std::string& table, const std::string& csv) {
    const std::string file = "load-" + std::to_string(++loads_) + ".csv";
    runtime_.WriteFile(file, csv);
    Kvsql({"load", table, runtime_.Join(file)});
  }
  // Lets the subscription scan at least twice more, then hands the posted news to the windows.
  void Deliver() {
    const unsigned scans = subscription_->GetScanCount();
    ASSERT_TRUE(subscription_->WaitForScans(scans + 2, kPatientWaitMs));
    compat::PumpPendingMessages();
  }
  // Whether the slot table would hand out id now.
  bool SlotFree(int id) {
    std::vector<int> taken;
    wardeck::Registries& registries = *CurveHost().registries;
    for (int slot = registries.AllocSubscriptionSlot(); slot >= 0; slot = registries.AllocSubscriptionSlot()) {
      taken.push_back(slot);
    }
    for (int slot : taken) registries.FreeSubscriptionSlot(slot);
    return std::find(taken.begin(), taken.end(), id) != taken.end();
  }
  // A display window that is the view's base, over rect.
  CGWnd* OpenBase(const char* name, CRect rect) {
    display_test::DisplaySpec spec;
    spec.boxes.push_back({0, 0, 10, 10, display_test::kBlue, "base"});
    spec.client = CRect(0, 0, rect.Width(), rect.Height());
    Display(std::string(name) + ".SVM", spec);
    EXPECT_EQ(view_->OpenDisplay(name, 1, 0, &rect, nullptr, nullptr), 1);
    return view_->GetBaseWnd();
  }

  // The host installed for the test; a fixture with more answers of its own returns its host here.
  virtual TestCurveServices& CurveHost() { return services_curves_; }
  display_test::TestServices& Host() override { return CurveHost(); }

  RuntimeRoot runtime_;
  std::unique_ptr<CRdbSubScibe> subscription_ = std::make_unique<CRdbSubScibe>();
  TestCurveServices services_curves_;
  int loads_ = 0;
};

}  // namespace curves_test
