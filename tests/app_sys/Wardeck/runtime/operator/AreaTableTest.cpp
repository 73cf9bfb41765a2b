// One table of area cases, three callers: for every row (objects and whole stations) the
// runtime's command gate, the control dialogs and the command service give the verdict of the one
// shared check, and the gate and the dialogs say a refusal in the same words.
#include "AreaCases.h"
#include "Fennick/ScdCsi.h"
#include "OperatorFixture.h"
#include "Ostrum/BaseOstrum.h"
#include "Yarrick/AreaCheck.h"

TEST_F(OperatorTest, EveryLayerGivesTheSharedVerdictForEveryAreaCase) {
  std::string message;
  ASSERT_TRUE(LoadAreaCaseModel(root_.Join("data"), message)) << message;
  jonquel::Settings settings;
  ASSERT_TRUE(jonquel::LoadSettings(settings, message)) << message;
  ASSERT_TRUE(AddAreaCaseUsers(settings));
  ASSERT_TRUE(jonquel::SaveSettings(settings, message)) << message;
  ASSERT_NE(0, RBAC_Initialize());

  const ostrum::PointKind dialogKinds[] = {ostrum::PointKind::Analog, ostrum::PointKind::AnalogOutput,
                                           ostrum::PointKind::Digital, ostrum::PointKind::DigitalOutput,
                                           ostrum::PointKind::Device, ostrum::PointKind::Station};
  CScdCsi service;
  const std::vector<AreaCase>& cases = AreaCases();
  for (size_t i = 0; i < cases.size(); ++i) {
    const AreaCase& c = cases[i];
    SCOPED_TRACE(c.name);
    const std::string user = AreaCaseUser(i);
    const std::string code = AreaCaseCode(i);
    ASSERT_EQ(1, RBAC_InitUserInfo(0, user.c_str(), kAreaCasePassword));

    EXPECT_EQ(c.covered, yarrick::CheckObjectArea(c.kind, code, c.right).covered());

    wardeck::host::GateRequest request;
    request.path = "area table";
    request.function = "CheckArea";
    request.operatorAction = true;
    request.show = wardeck::host::GateShow::Quiet;
    request.targets.push_back({code, c.kind, c.right});
    const wardeck::host::GateResult gate = wardeck::host::Check(request);
    EXPECT_EQ(c.covered, gate.allowed()) << gate.reason;

    std::string dialogWhy;
    EXPECT_EQ(c.covered, ostrum::CheckOperatorAndArea(dialogKinds[c.kind], code, c.right, dialogWhy)) << dialogWhy;

    std::string serviceWhy;
    EXPECT_EQ(c.covered ? 1 : 0, service.CheckObjectArea(user.c_str(), c.kind, code.c_str(), c.right, &serviceWhy))
        << serviceWhy;

    if (!c.covered) {
      EXPECT_EQ(wardeck::host::GateVerdict::OutsideArea, gate.verdict);
      EXPECT_EQ(gate.reason, dialogWhy);
      // A station the model lacks is said as such at every layer.
      EXPECT_NE(std::string::npos, serviceWhy.find(std::string(c.inModel ? "权限区域" : "模型中没有该厂站")))
          << serviceWhy;
      if (!c.inModel) {
        EXPECT_NE(std::string::npos, gate.reason.find("表中没有厂站：" + code)) << gate.reason;
      }
    }
  }
}
