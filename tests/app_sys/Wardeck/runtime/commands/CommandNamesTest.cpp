// The runtime's named commands against the numbers the sample's menu file gives them (its "ID定义"
// section): a name whose number drifted would leave that menu entry with no handler.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "ToolbarMenuConfig.h"
#include "command/OperatorCommandTable.h"

namespace {

using wardeck::command::DisplayViewCommand;
using wardeck::command::IdOf;
using wardeck::command::OperatorCommand;
using wardeck::command::ViewCommand;

// KVROOT set to the sample tree for one test, and put back after it.
class SampleRoot {
 public:
  // Copies the old value before setenv, because the pointer from getenv may no longer be valid
  // once the environment changes.
  SampleRoot() {
    const char* old = std::getenv("KVROOT");
    hadOld_ = old != nullptr;
    // Assigning a null pointer to a string is undefined, so an unset variable leaves saved_ empty
    // and is told apart by the flag alone.
    if (hadOld_) saved_ = old;
    // The last argument makes setenv replace a value that is already there. With 0 the test would
    // read the menus of whatever root the caller had set.
    setenv("KVROOT", RUNTIME_SAMPLE_DIR, 1);
  }
  // Runs on every way out of the test's scope, so later tests in the process do not inherit the
  // sample tree.
  ~SampleRoot() {
    if (hadOld_) {
      setenv("KVROOT", saved_.c_str(), 1);
    } else {
      // A variable that was unset is removed again. Setting it to an empty string would leave it
      // present, which getenv reports differently.
      unsetenv("KVROOT");
    }
  }

 private:
  std::string saved_;
  // Tells an unset KVROOT from one set to an empty string, as saved_ is empty in both cases.
  bool hadOld_ = false;
};

}  // namespace

// Compares two independent sources: the numbers compiled into the command enums and those read
// from the sample's menu file. A change on either side alone makes a row fail.
TEST(CommandNames, AreTheNumbersTheSampleMenusDefine) {
  // Declared before the reader, so KVROOT already points to the sample when the reader is made and
  // is put back only after the reader is gone. It needs a name, because an unnamed temporary would
  // restore the variable at the end of its own statement.
  const SampleRoot root;
  // No definition is selected here, as the test asks only for command numbers and does not use the
  // entry lists.
  const CToolbarMenuConfig menus("普通右键菜单");
  // The three command enums meet in one table through IdOf. Two pairings are easy to misread:
  // ZOOM_OUT goes with Enlarge and ZOOM_IN with Reduce. ID_POINT_INHIBIT and ID_PICK_INHIBIT name
  // the same command, so the menu file must give both keys one number. A new command is not
  // covered until it gets a row.
  const struct {
    const char* key;
    UINT id;
  } rows[] = {
      {"ID_LOGIN", IdOf(ViewCommand::Login)},
      {"ID_LOGOUT", IdOf(ViewCommand::Logout)},
      {"ID_APP_EXIT", IdOf(ViewCommand::Exit)},
      {"ID_START_RECALL", IdOf(ViewCommand::StartRecall)},
      {"ID_ACCIDENT_REPLAY", IdOf(ViewCommand::AccidentReplay)},
      {"ID_DATA_MAINTAIN", IdOf(ViewCommand::DataMaintenance)},
      {"ID_TRAIN_LESSON", IdOf(ViewCommand::TrainingLesson)},
      {"ID_TRAIN_MANAGE", IdOf(ViewCommand::TrainingManage)},
      {"ID_TRAIN_END", IdOf(ViewCommand::TrainingEnd)},
      {"ID_TRAIN_RESULT", IdOf(ViewCommand::TrainingResult)},
      {"ID_TRAIN_REPORT", IdOf(ViewCommand::TrainingReport)},
      {"ID_VIEW_UP", IdOf(DisplayViewCommand::MoveUp)},
      {"ID_VIEW_DOWN", IdOf(DisplayViewCommand::MoveDown)},
      {"ID_VIEW_LEFT", IdOf(DisplayViewCommand::MoveLeft)},
      {"ID_VIEW_RIGHT", IdOf(DisplayViewCommand::MoveRight)},
      {"ID_VIEW_PAN", IdOf(DisplayViewCommand::PanMode)},
      {"ID_VIEW_ZOOM_OUT", IdOf(DisplayViewCommand::Enlarge)},
      {"ID_VIEW_ZOOM_IN", IdOf(DisplayViewCommand::Reduce)},
      {"ID_VIEW_ALL", IdOf(DisplayViewCommand::WholeDisplay)},
      {"ID_VIEW_ZOOM_BOX", IdOf(DisplayViewCommand::ZoomBoxMode)},
      {"ID_VIEW_NAVI", IdOf(DisplayViewCommand::Navigator)},
      {"ID_VIEW_LAYERS", IdOf(DisplayViewCommand::Layers)},
      {"ID_VIEW_PREV", IdOf(DisplayViewCommand::PreviousView)},
      {"ID_VIEW_NEXT", IdOf(DisplayViewCommand::NextView)},
      {"ID_VIEW_HOME", IdOf(DisplayViewCommand::Home)},
      {"ID_VIEW_BACK", IdOf(DisplayViewCommand::Back)},
      {"ID_VIEW_FORWARD", IdOf(DisplayViewCommand::Forward)},
      {"ID_VIEW_NATURAL", IdOf(DisplayViewCommand::NaturalScale)},
      {"ID_STATION_STOP_FLASH", IdOf(OperatorCommand::ClearStationFlashing)},
      {"ID_STATION_INHIBIT", IdOf(OperatorCommand::InhibitStationAlarms)},
      {"ID_STATION_RELEASE", IdOf(OperatorCommand::ReleaseStationAlarms)},
      {"ID_PROT_GET_VALUE", IdOf(OperatorCommand::ReadProtection)},
      {"ID_PROT_SET_VALUE", IdOf(OperatorCommand::SetProtection)},
      {"ID_PROT_RESET", IdOf(OperatorCommand::ResetProtection)},
      {"ID_PROT_PARAM", IdOf(OperatorCommand::QueryProtection)},
      {"ID_DEV_POINTS", IdOf(OperatorCommand::QueryDevicePoints)},
      {"ID_HISTORY", IdOf(OperatorCommand::QueryHistory)},
      {"ID_DEV_REAL_DATA", IdOf(OperatorCommand::DeviceRealData)},
      {"ID_YC_UNLOCK", IdOf(OperatorCommand::ClearLock)},
      {"ID_DD_PARAM", IdOf(OperatorCommand::QueryMeasuredParams)},
      {"ID_YX_BYPASS", IdOf(OperatorCommand::Bypass)},
      {"ID_YX_CLEAR_SET", IdOf(OperatorCommand::ClearManualValue)},
      {"ID_YC_TREND", IdOf(OperatorCommand::TrendCurve)},
      {"ID_YC_PARAM", IdOf(OperatorCommand::QueryAnalogParams)},
      {"ID_YC_DAY_CURVE", IdOf(OperatorCommand::DayCurve)},
      {"ID_YX_PARAM", IdOf(OperatorCommand::QueryPointParams)},
      {"ID_DEV_PARAM", IdOf(OperatorCommand::QueryDeviceParams)},
      {"ID_DEV_TAG", IdOf(OperatorCommand::Tag)},
      {"ID_YX_SET", IdOf(OperatorCommand::SetPosition)},
      {"ID_YX_CONTROL", IdOf(OperatorCommand::RemoteControl)},
      {"ID_YC_LOCK", IdOf(OperatorCommand::LockMeasuredValue)},
      {"ID_YC_RAISE_LOWER", IdOf(OperatorCommand::Setpoint)},
      {"ID_YX_STOP_FLASH", IdOf(OperatorCommand::ClearDigitalFlashing)},
      {"ID_YC_STOP_FLASH", IdOf(OperatorCommand::ClearAnalogFlashing)},
      {"ID_YX_CLEAR_COUNT", IdOf(OperatorCommand::ClearChangeCount)},
      {"ID_POINT_INHIBIT", IdOf(OperatorCommand::PickInhibitAlarm)},
      {"ID_PICK_STOP_FLASH", IdOf(OperatorCommand::PickClearFlashing)},
      {"ID_PICK_CONTROL", IdOf(OperatorCommand::PickRemoteControl)},
      {"ID_PICK_ADJUST", IdOf(OperatorCommand::PickSetpoint)},
      {"ID_PICK_SET_POSITION", IdOf(OperatorCommand::PickSetPosition)},
      {"ID_PICK_MANUAL", IdOf(OperatorCommand::PickLockOrSubstitute)},
      {"ID_PICK_CLEAR_MANUAL", IdOf(OperatorCommand::PickClearManualValue)},
      {"ID_PICK_TAG", IdOf(OperatorCommand::PickTag)},
      {"ID_PICK_BYPASS", IdOf(OperatorCommand::PickBypass)},
      {"ID_PICK_SEQUENCE", IdOf(OperatorCommand::PickSequenceControl)},
      {"ID_PICK_PARAM", IdOf(OperatorCommand::PickQueryParams)},
      {"ID_PICK_DEV_PARAM", IdOf(OperatorCommand::PickQueryDeviceParams)},
      {"ID_PICK_DAY_CURVE", IdOf(OperatorCommand::PickDayCurve)},
      {"ID_PICK_TREND", IdOf(OperatorCommand::PickTrendCurve)},
      {"ID_PICK_INHIBIT", IdOf(OperatorCommand::PickInhibitAlarm)},
      {"ID_PICK_REAL_DATA", IdOf(OperatorCommand::PickRealData)},
  };
  // A key that is missing or has no usable number reads as 0, so it fails here against any nonzero
  // command. EXPECT lets the loop go on and list all the drifted rows in one run, each with its
  // key. The cast avoids comparing signed with unsigned.
  for (const auto& row : rows) EXPECT_EQ(menus.GetCommandId(row.key), static_cast<int>(row.id)) << row.key;
}
