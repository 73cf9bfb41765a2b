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
#include "curves/CurveServices.h"

namespace curves_test {

class TestCurveServices : public wardeck_curves::CCurveServices {
 public:
  int RegisterWnd(CWnd* window, int kind) override { return registries->RegisterWnd(window, kind); }
  void UnregisterWnd(CWnd* window, int kind) override { registries->UnregisterWnd(window, kind); }
  int GetWndCount(int kind) override { return registries->GetWndCount(kind); }
  int AllocSubscriptionSlot() override { return registries->AllocSubscriptionSlot(); }
  void FreeSubscriptionSlot(int slot) override { registries->FreeSubscriptionSlot(slot); }
  CRdbSubScibe* Subscription() override { return subscription; }
  const char* FindMeasStateText(uint32_t key) override {
    auto found = stateTexts.find(key);
    return found == stateTexts.end() ? nullptr : found->second.c_str();
  }
  CSelect* GetSelector() override { return selector.get(); }
  void SetSelector(CSelect* s) override { selector.reset(s); }
  CWardeckView* GetScreenView(int n) override { return n == 0 ? view : nullptr; }
  DiagnoseFunction GetDiagnose() override { return diagnose; }
  bool UnifiedControl() override { return unified; }

  std::unique_ptr<wardeck::Registries> registries = std::make_unique<wardeck::Registries>();
  CRdbSubScibe* subscription = nullptr;
  std::map<uint32_t, std::string> stateTexts;
  std::unique_ptr<CSelect> selector;
  CWardeckView* view = nullptr;
  DiagnoseFunction diagnose = nullptr;
  bool unified = false;
};

// The view's services with display windows taking their subscription slots from the same table
// as the curve windows, as the main frame hands them out.
class SharedSlotServices : public display_test::TestServices {
 public:
  int AllocSubscriptionSlot() override { return registries->AllocSubscriptionSlot(); }
  void FreeSubscriptionSlot(int slot) override { registries->FreeSubscriptionSlot(slot); }
  wardeck::Registries* registries = nullptr;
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
    slots_.root = services_.root;
    slots_.ini = services_.ini;
    slots_.registries = services_curves_.registries.get();
    CWardeckView::SetServices(&slots_);
    services_curves_.subscription = subscription_.get();
    services_curves_.view = view_;
    wardeck_curves::CCurveServices::Set(&services_curves_);
    compat::modal::ClearAnswers();
    compat::modal::ClearShownMessageBoxes();
  }
  void TearDown() override {
    DisplayTest::TearDown();  // display windows and the dialogs they own go first
    compat::PumpPendingMessages();
    wardeck_curves::CCurveServices::Set(nullptr);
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
    ASSERT_TRUE(subscription_->WaitForScans(scans + 2, 10000));
    compat::PumpPendingMessages();
  }
  // Whether the slot table would hand out id now.
  bool SlotFree(int id) {
    std::vector<int> taken;
    for (int slot = services_curves_.registries->AllocSubscriptionSlot(); slot >= 0;
         slot = services_curves_.registries->AllocSubscriptionSlot()) {
      taken.push_back(slot);
    }
    for (int slot : taken) services_curves_.registries->FreeSubscriptionSlot(slot);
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

  RuntimeRoot runtime_;
  std::unique_ptr<CRdbSubScibe> subscription_ = std::make_unique<CRdbSubScibe>();
  TestCurveServices services_curves_;
  SharedSlotServices slots_;
  int loads_ = 0;
};

}  // namespace curves_test
