// The command dialogs end to end: prepared for a sample point, driven through their controls,
// the command reaching Fennick, the real-time database changing, the reply shown and the control
// state word while waiting and after; and what they refuse.
#include <functional>

#include "OstrumFixture.h"
#include "TypedDecimalCases.h"
#include "Sorbin/DBOption.h"

namespace {

struct DialogCase {
  const char* name;
  std::function<CBaseOstrum*(OstrumTest&)> open;  // made, created and targeted
  std::function<void(CBaseOstrum*)> act;
  const char* logCommand;
  const char* object;
  int stateWhileWaiting;
  std::function<void()> check;
  std::function<void(CBaseOstrum*)> shows = nullptr;  // what the dialog shows once answered
};

class CommandDialogs : public OstrumTest {
 public:
  // The dialogs are tried on devices with no tag hung (the sample hangs one on DEV0002); what a tag
  // asks before a control is tried where one is hung.
  void SetUp() override {
    OstrumTest::SetUp();
    TakeOffSampleTag();
  }
  template <class Dialog>
  CBaseOstrum* Open(UINT templateId, const char* point) {
    Dialog* d = Make<Dialog>(templateId);
    EXPECT_EQ(1, d->SetPara(point, nullptr)) << U8(d->StatusText());
    EXPECT_EQ(1, d->m_bReady);
    return d;
  }
};

TEST_F(CommandDialogs, EveryDialogSendsWaitsAndShowsTheReply) {
  LogIn("张三");
  const std::vector<DialogCase> cases = {
      {"remote control off",
       [](OstrumTest& t) { return static_cast<CommandDialogs&>(t).Open<CMMIYKDlg>(IDD_OSTRUM_REMOTE, "YX0003"); },
       [](CBaseOstrum* d) {
         Check(d, IDC_OSTRUM_STATE0);
         Click(d, IDC_OSTRUM_EXECUTE);
       },
       "离散控制", "YX0003", OSTRUM_STATE_REMOTE, [] { EXPECT_EQ(0, Field("digital", "YX0003", "Value").value.lVal); }},
      {"digital output on",
       [](OstrumTest& t) {
         return static_cast<CommandDialogs&>(t).Open<CMMIYKDODlg>(IDD_OSTRUM_DIGITAL_OUT, "YX0006");
       },
       [](CBaseOstrum* d) {
         Check(d, IDC_OSTRUM_STATE1);
         Click(d, IDC_OSTRUM_EXECUTE);
       },
       "离散控制", "YX0006", OSTRUM_STATE_DIGITAL_OUTPUT,
       [] { EXPECT_EQ(1, Field("digital", "YX0006", "Value").value.lVal); }},
      {"raise by the amount typed",
       [](OstrumTest& t) { return static_cast<CommandDialogs&>(t).Open<CMMIYTDlg>(IDD_OSTRUM_RAISE_LOWER, "YC0007"); },
       [](CBaseOstrum* d) {
         Type(d, IDC_OSTRUM_EDIT, "0.5");
         Click(d, IDC_OSTRUM_STATE0);
       },
       "升降控制", "YC0007", OSTRUM_STATE_RAISE_LOWER,
       [] { EXPECT_FLOAT_EQ(1.45f, Field("analog", "YC0007", "Value").value.fVal); }},
      {"set-point",
       [](OstrumTest& t) { return static_cast<CommandDialogs&>(t).Open<CMMIYTAODlg>(IDD_OSTRUM_SET_POINT, "YC0008"); },
       [](CBaseOstrum* d) {
         Type(d, IDC_OSTRUM_EDIT, "49.5");
         Click(d, IDC_OSTRUM_EXECUTE);
       },
       "升降控制", "YC0008", OSTRUM_STATE_SET_POINT,
       [] { EXPECT_FLOAT_EQ(49.5f, Field("analog", "YC0008", "Value").value.fVal); }},
      {"digital substitution",
       [](OstrumTest& t) { return static_cast<CommandDialogs&>(t).Open<CMMIYXZRDlg>(IDD_OSTRUM_SUBST, "YX0004"); },
       [](CBaseOstrum* d) {
         Check(d, IDC_OSTRUM_STATE1);
         Click(d, IDC_OSTRUM_ACTION);
       },
       "人工置入", "YX0004", OSTRUM_STATE_IDLE,
       [] {
         EXPECT_EQ(1, Field("digital", "YX0004", "Value").value.lVal);
         EXPECT_TRUE(PT_IS_MAN_VAL(Status("digital", "YX0004")));
       }},
      {"manual set with the state texts",
       [](OstrumTest& t) { return static_cast<CommandDialogs&>(t).Open<CMMIRGZWDlg>(IDD_OSTRUM_MANUAL_SET, "YX0001"); },
       [](CBaseOstrum* d) {
         EXPECT_EQ("分", Text(d, IDC_OSTRUM_STATE0));
         EXPECT_EQ("合", Text(d, IDC_OSTRUM_STATE1));
         Check(d, IDC_OSTRUM_STATE0);
         Click(d, IDC_OSTRUM_ACTION);
       },
       "人工置入", "YX0001", OSTRUM_STATE_MANUAL_SET,
       [] {
         EXPECT_EQ(0, Field("digital", "YX0001", "Value").value.lVal);
         EXPECT_TRUE(PT_IS_MAN_VAL(Status("digital", "YX0001")));
       },
       // The current state follows the entry.
       [](CBaseOstrum* d) { EXPECT_EQ("当前状态: 分 (人工置数)", Text(d, IDC_OSTRUM_VALUE)); }},
      {"lock a measured value",
       [](OstrumTest& t) {
         return static_cast<CommandDialogs&>(t).Open<CMMIYCZRDlg>(IDD_OSTRUM_LOCK_ANALOG, "YC0001");
       },
       [](CBaseOstrum* d) {
         Type(d, IDC_OSTRUM_EDIT, "12.25");
         Click(d, IDC_OSTRUM_ACTION);
       },
       "人工置入", "YC0001", OSTRUM_STATE_IDLE,
       [] {
         EXPECT_FLOAT_EQ(12.25f, Field("analog", "YC0001", "Value").value.fVal);
         EXPECT_TRUE(PT_IS_MAN_VAL(Status("analog", "YC0001")));
       }},
      {"bypass",
       [](OstrumTest& t) { return static_cast<CommandDialogs&>(t).Open<CMMIPLDlg>(IDD_OSTRUM_BYPASS, "YX0002"); },
       [](CBaseOstrum* d) { Click(d, IDC_OSTRUM_ACTION); }, "旁路替代", "YX0002", OSTRUM_STATE_IDLE,
       [] { EXPECT_TRUE(PT_IS_REPLACED(Status("digital", "YX0002"))); }},
      {"alarm inhibit",
       [](OstrumTest& t) {
         CAlarmCtrl* d = t.Make<CAlarmCtrl>(IDD_OSTRUM_ALARM);
         BYTE inhibit = 1;
         EXPECT_EQ(1, d->SetPara("YX0004", inhibit));
         return static_cast<CBaseOstrum*>(d);
       },
       [](CBaseOstrum* d) { Click(d, IDC_OSTRUM_ACTION); }, "禁止报警", "YX0004", OSTRUM_STATE_IDLE,
       [] { EXPECT_TRUE(PT_IS_INHIB_ALM(Status("digital", "YX0004"))); }},
      {"change-counter clear",
       [](OstrumTest& t) {
         ManageKGBHDlg* d = t.Make<ManageKGBHDlg>(IDD_OSTRUM_CHANGE_COUNT);
         EXPECT_EQ(1, d->setpara("张三", "YX0001", "digital"));
         return static_cast<CBaseOstrum*>(d);
       },
       [](CBaseOstrum* d) { Click(d, IDC_OSTRUM_ACTION); }, "清设备变位次数", "YX0001", OSTRUM_STATE_IDLE, nullptr},
      {"protection reset",
       [](OstrumTest& t) {
         CDlgProtReset* d = t.Make<CDlgProtReset>(IDD_OSTRUM_PROT_RESET);
         EXPECT_NE(0, d->CreateDlgAccordingDev("YX0007"));
         return static_cast<CBaseOstrum*>(d);
       },
       [](CBaseOstrum* d) { Click(d, IDC_OSTRUM_EXECUTE); }, "保护复归", "DEV0004", OSTRUM_STATE_PROTECTION, nullptr},
  };
  for (const DialogCase& c : cases) {
    SCOPED_TRACE(c.name);
    size_t logged = Log().size();
    CBaseOstrum* dialog = c.open(*this);
    c.act(dialog);
    EXPECT_TRUE(dialog->IsWaiting()) << U8(dialog->StatusText());
    EXPECT_EQ(c.stateWhileWaiting, state_);
    ASSERT_TRUE(AwaitReply(dialog));
    EXPECT_EQ(0, state_);
    EXPECT_EQ(0u, dialog->StatusText().find("执行成功")) << U8(dialog->StatusText());
    std::vector<fennick::CommandLogEntry> log = Log();
    ASSERT_EQ(logged + 1, log.size());
    EXPECT_EQ(c.logCommand, log.back().command);
    EXPECT_EQ(c.object, log.back().object);
    EXPECT_EQ("张三", log.back().user);
    if (c.check) c.check();
    if (c.shows) c.shows(dialog);
  }
}

TEST_F(CommandDialogs, UnknownPointsAndPointsOfAnotherKindLeaveTheDialogNotReady) {
  LogIn("张三");
  CMMIYKDlg* remote = Make<CMMIYKDlg>(IDD_OSTRUM_REMOTE);
  CMMIYTAODlg* setPoint = Make<CMMIYTAODlg>(IDD_OSTRUM_SET_POINT);
  struct Refused {
    CBaseOstrum* dialog;
    const char* point;
  };
  for (const Refused& r : std::vector<Refused>{{remote, "NOPE"},
                                               {remote, "YC0001"},  // analog, not a digital output
                                               {remote, "YX0002"},  // digital without an output
                                               {remote, ""},
                                               {remote, nullptr},
                                               {setPoint, "YX0001"},
                                               {setPoint, "YC0001"},  // measured, not an output
                                               {remote, "YX00010000000000000000000000000"}}) {
    SCOPED_TRACE(r.point ? r.point : "(null)");
    EXPECT_EQ(0, r.dialog->SetPara(r.point, nullptr));
    EXPECT_EQ(0, r.dialog->m_bReady);
    EXPECT_FALSE(r.dialog->StatusText().empty());
  }
  EXPECT_TRUE(Log().empty());
}

TEST_F(CommandDialogs, AUserOutsideThePointsAreaIsRefusedByTheDialogAndNothingIsSent) {
  LogIn("c1");  // control in area 1 only; YX0006 lies in area 2
  CMMIYKDODlg* output = Make<CMMIYKDODlg>(IDD_OSTRUM_DIGITAL_OUT);
  ASSERT_EQ(1, output->SetPara("YX0006", nullptr));
  Check(output, IDC_OSTRUM_STATE1);
  Click(output, IDC_OSTRUM_EXECUTE);
  EXPECT_FALSE(output->IsWaiting());
  EXPECT_EQ(0, state_);
  EXPECT_NE(std::string::npos, output->StatusText().find("当前用户不在点：YX0006 的权限区域中！"))
      << U8(output->StatusText());
  EXPECT_EQ(0, Field("digital", "YX0006", "Value").value.lVal);
  EXPECT_TRUE(Log().empty());

  LogIn("小赵");  // no "operator"
  Click(output, IDC_OSTRUM_EXECUTE);
  EXPECT_NE(std::string::npos, output->StatusText().find("没有操作权限")) << U8(output->StatusText());
  EXPECT_TRUE(Log().empty());
}

// With the model database out of reach the dialog says so, not that the operator lacks a right,
// and sends nothing: a dialog prepared before, on its execute, and a dialog prepared then.
TEST_F(CommandDialogs, AnUnreachableModelIsSaidAndNothingIsSent) {
  LogIn("张三");
  CMMIYKDODlg* output = Make<CMMIYKDODlg>(IDD_OSTRUM_DIGITAL_OUT);
  ASSERT_EQ(1, output->SetPara("YX0006", nullptr));
  for (int i = 0; i < 8; ++i) KVDB_EndDB();  // every session closed, so the next read opens the files
  const std::string model = root_->Join("data/KVMODEL.db");
  std::filesystem::rename(model, model + ".away");
  Check(output, IDC_OSTRUM_STATE1);
  Click(output, IDC_OSTRUM_EXECUTE);
  EXPECT_FALSE(output->IsWaiting());
  EXPECT_EQ(0, state_);
  EXPECT_EQ("模型数据库无法访问：不能核对点：YX0006 的权限区域，控制不执行！", output->StatusText())
      << U8(output->StatusText());
  CMMIYKDlg* remote = Make<CMMIYKDlg>(IDD_OSTRUM_REMOTE);
  EXPECT_EQ(0, remote->SetPara("YX0003", nullptr));
  EXPECT_EQ("模型数据库无法访问：不能读取对象YX0003，控制不执行！", remote->StatusText()) << U8(remote->StatusText());
  EXPECT_TRUE(Log().empty());
  EXPECT_EQ(0, Field("digital", "YX0006", "Value").value.lVal);

  // Back in reach, the same execute is carried out.
  std::filesystem::rename(model + ".away", model);
  Click(output, IDC_OSTRUM_EXECUTE);
  EXPECT_TRUE(output->IsWaiting()) << U8(output->StatusText());
  ASSERT_TRUE(AwaitReply(output));
  EXPECT_EQ(1u, Log().size());
}

TEST_F(CommandDialogs, FennicksOwnRefusalIsShownAndChangesNothing) {
  LogIn("张三");
  // The interface proven as another account than the one logged in: the dialog's check passes,
  // Fennick refuses.
  ASSERT_EQ(1, csi_->SetCredentials("c1", PasswordOf("c1")));
  CMMIYKDlg* remote = Make<CMMIYKDlg>(IDD_OSTRUM_REMOTE);
  ASSERT_EQ(1, remote->SetPara("YX0003", nullptr));
  Check(remote, IDC_OSTRUM_STATE0);
  Click(remote, IDC_OSTRUM_EXECUTE);
  EXPECT_FALSE(remote->GetCurrentYKStatus());
  EXPECT_EQ(0, state_);
  EXPECT_EQ(0u, remote->StatusText().find("执行失败：")) << U8(remote->StatusText());
  EXPECT_NE(std::string::npos, remote->StatusText().find("命令用户不是已验证的用户"));
  EXPECT_EQ(1, Field("digital", "YX0003", "Value").value.lVal);
  EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(remote->m_hWnd, IDC_OSTRUM_EXECUTE)));
}

TEST_F(CommandDialogs, ASecondExecuteWhileAControlWaitsSendsNothing) {
  LogIn("张三");
  CMMIYKDlg* remote = Make<CMMIYKDlg>(IDD_OSTRUM_REMOTE);
  ASSERT_EQ(1, remote->SetPara("YX0003", nullptr));
  Check(remote, IDC_OSTRUM_STATE0);
  Click(remote, IDC_OSTRUM_EXECUTE);
  ASSERT_TRUE(remote->GetCurrentYKStatus());
  EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(remote->m_hWnd, IDC_OSTRUM_EXECUTE)));
  Click(remote, IDC_OSTRUM_EXECUTE);
  EXPECT_EQ(0, remote->SetPara("YX0001", nullptr));  // nor is it re-targeted meanwhile
  ASSERT_TRUE(AwaitReply(remote));
  EXPECT_FALSE(remote->GetCurrentYKStatus());
  EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(remote->m_hWnd, IDC_OSTRUM_EXECUTE)));
  EXPECT_EQ(1u, Log().size());
}

TEST_F(CommandDialogs, TheSupervisedPointAsksForASupervisor) {
  LogIn("张三");
  CMMIYKDlg* remote = Make<CMMIYKDlg>(IDD_OSTRUM_REMOTE);
  ASSERT_EQ(1, remote->SetPara("YX0005", nullptr));
  EXPECT_EQ(2, remote->GetSuperviseFlag());
  Check(remote, IDC_OSTRUM_STATE0);
  Click(remote, IDC_OSTRUM_EXECUTE);  // no supervisor named yet
  EXPECT_FALSE(remote->GetCurrentYKStatus());
  EXPECT_TRUE(Log().empty());
  // A supervisor without the right to control is none.
  remote->SetSuperviseMan("小赵");
  Click(remote, IDC_OSTRUM_EXECUTE);
  EXPECT_FALSE(remote->GetCurrentYKStatus());
  EXPECT_NE(std::string::npos, remote->StatusText().find("对不起，小赵没有遥控监督的权利")) << U8(remote->StatusText());
  EXPECT_EQ(1, Field("digital", "YX0005", "Value").value.lVal);
  remote->SetSuperviseMan("c1");
  Click(remote, IDC_OSTRUM_EXECUTE);
  ASSERT_TRUE(AwaitReply(remote));
  EXPECT_EQ(0, Field("digital", "YX0005", "Value").value.lVal);

  ASSERT_EQ(1, remote->SetPara("YX0001", nullptr));  // confirmation only
  EXPECT_EQ(1, remote->GetSuperviseFlag());
  ASSERT_EQ(1, remote->SetPara("YX0003", nullptr));
  EXPECT_EQ(0, remote->GetSuperviseFlag());
}

TEST_F(CommandDialogs, TheSetPointDialogTakesOnlyADecimalNumberWithinTheLimits) {
  LogIn("张三");
  CMMIYTAODlg* setPoint = Make<CMMIYTAODlg>(IDD_OSTRUM_SET_POINT);
  ASSERT_EQ(1, setPoint->SetPara("YC0008", nullptr));  // limits 48 to 52
  struct Entry {
    const char* typed;
    const char* shown;
  };
  for (const Entry& e : std::vector<Entry>{{"49.5x", "不是有效数字"},
                                           {"", "不能空"},
                                           {"0x31", "不是有效数字"},
                                           {"nan", "不是有效数字"},
                                           {"52.5", "输入超限！控制值范围:[48--52]"},
                                           {"47", "输入超限！"},
                                           {"1e30", "不是有效数字"}}) {
    SCOPED_TRACE(e.typed);
    Type(setPoint, IDC_OSTRUM_EDIT, e.typed);
    Click(setPoint, IDC_OSTRUM_EXECUTE);
    EXPECT_FALSE(setPoint->IsWaiting());
    EXPECT_NE(std::string::npos, setPoint->StatusText().find(e.shown)) << U8(setPoint->StatusText());
  }
  EXPECT_TRUE(Log().empty());
  EXPECT_FLOAT_EQ(50.0f, Field("analog", "YC0008", "Value").value.fVal);
}

TEST_F(CommandDialogs, TheSequenceRunsItsControlsInOrderEachAfterItsReply) {
  LogIn("张三");
  CSeqYkDlg* sequence = Make<CSeqYkDlg>(IDD_OSTRUM_SEQUENCE);
  YKOBJNAME entries[3] = {};
  const char* codes[3] = {"YX0003", "YX0001", "YX0006"};
  const std::uint8_t flags[3] = {0, 0, 1};
  for (int i = 0; i < 3; ++i) {
    gbk::CopyToField(entries[i].code, sizeof entries[i].code, codes[i]);
    entries[i].flag = flags[i];
  }
  ASSERT_EQ(3, sequence->AddObjs(entries, 3));
  // YX0001 asks its confirmation, as every dialog of it does: answered yes.
  compat::modal::QueueAnswer(IDOK);
  Click(sequence, IDC_OSTRUM_EXECUTE);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(codes[i]);
    // Nothing beyond the running entry has been sent: the next waits for this one's reply. The
    // SCADA side may log the running entry at any moment, so it may or may not be there yet.
    EXPECT_EQ(i, sequence->Running());
    EXPECT_LE(Log().size(), static_cast<size_t>(i + 1));
    ASSERT_TRUE(WaitUntil([&] {
      sequence->TimerProc();
      return sequence->Running() != i;
    }));
    // The reply came; the next entry may already be on its way.
    std::vector<fennick::CommandLogEntry> log = Log();
    ASSERT_GE(log.size(), static_cast<size_t>(i + 1));
    ASSERT_LE(log.size(), static_cast<size_t>(i + 2));
    EXPECT_EQ(codes[i], log[i].object);
    EXPECT_EQ(flags[i], Field("digital", codes[i], "Value").value.lVal);
  }
  EXPECT_EQ(-1, sequence->Running());
  EXPECT_NE(std::string::npos, sequence->StatusText().find("序列执行完毕"));
  const auto asked = compat::modal::ShownMessageBoxes();
  ASSERT_EQ(1u, asked.size());
  EXPECT_EQ("控制确认", asked[0].caption);
  EXPECT_NE(std::string::npos, asked[0].text.find("1#进线开关位置")) << U8(asked[0].text);
}

TEST_F(CommandDialogs, ARefusedEntryStopsTheRestOfTheSequence) {
  LogIn("c1");  // YX0006 lies outside c1's control area
  CSeqYkDlg* sequence = Make<CSeqYkDlg>(IDD_OSTRUM_SEQUENCE);
  YKOBJNAME entries[3] = {};
  const char* codes[3] = {"YX0003", "YX0006", "YX0001"};
  for (int i = 0; i < 3; ++i) gbk::CopyToField(entries[i].code, sizeof entries[i].code, codes[i]);
  ASSERT_EQ(3, sequence->AddObjs(entries, 3));
  Click(sequence, IDC_OSTRUM_EXECUTE);
  ASSERT_TRUE(WaitUntil([&] {
    sequence->TimerProc();
    return sequence->Running() == -1;
  }));
  std::vector<fennick::CommandLogEntry> log = Log();
  ASSERT_EQ(1u, log.size());
  EXPECT_EQ("YX0003", log[0].object);
  EXPECT_NE(std::string::npos, sequence->StatusText().find("第2项未执行，序列中止")) << U8(sequence->StatusText());
  EXPECT_EQ(1, Field("digital", "YX0001", "Value").value.lVal);
}

TEST_F(CommandDialogs, TagOnWritesTheTaggedRecordAndTheBulletinBoard) {
  LogIn("张三");
  CTagDb tags;
  EXPECT_EQ(1, tags.InitTagDb());
  CMMITagDlg* dialog = new CMMITagDlg(CWnd::FromHandle(owner_));
  dialogs_.emplace_back(dialog);
  dialog->SetTagPara(&tags);
  ASSERT_TRUE(dialog->Create(IDD_OSTRUM_TAG, CWnd::FromHandle(owner_)));
  dialog->SetPowerFlag(0);
  dialog->SetGroundFlag(0);
  ASSERT_EQ(1, dialog->SetPara("DEV0003"));
  dialog->SetWnd(CWnd::FromHandle(owner_));
  CBbdCtrl board;
  unsigned char block[AOJ_BLOCK_SIZE] = {};
  ASSERT_EQ(1, AOJ_GetAssignment(0, block, "S"));
  board.AddListenAoj(block);
  ::SendDlgItemMessage(dialog->m_hWnd, IDC_OSTRUM_LIST2, LB_SETCURSEL, 2, 0);  // "禁止合闸", type 3
  Type(dialog, IDC_OSTRUM_EDIT, "2");
  Click(dialog, IDC_OSTRUM_ACTION);
  ASSERT_TRUE(AwaitReply(dialog));
  EXPECT_EQ(0u, dialog->StatusText().find("执行成功")) << U8(dialog->StatusText());
  EXPECT_NE(std::string::npos, Dump("tagged").find(",3,DEV0003,2")) << Dump("tagged");
  SBBD records[4] = {};
  ASSERT_EQ(1, board.GetBbd(records, 4));
  EXPECT_STREQ("Tag", records[0].szKind);
  EXPECT_STREQ("DEV0003", records[0].szDevCode);
  EXPECT_EQ(1, records[0].bTagAction);
  EXPECT_STREQ("8", records[0].szTagType);
  // The dialog lists the new tag; taking it off empties the list again.
  EXPECT_EQ(1, ::SendDlgItemMessage(dialog->m_hWnd, IDC_OSTRUM_LIST, LB_GETCOUNT, 0, 0));
  ::SendDlgItemMessage(dialog->m_hWnd, IDC_OSTRUM_LIST, LB_SETCURSEL, 0, 0);
  Click(dialog, IDC_OSTRUM_UNDO);
  ASSERT_TRUE(AwaitReply(dialog));
  EXPECT_EQ(0, ::SendDlgItemMessage(dialog->m_hWnd, IDC_OSTRUM_LIST, LB_GETCOUNT, 0, 0));
  EXPECT_EQ(std::string::npos, Dump("tagged").find("DEV0003")) << Dump("tagged");
}

TEST_F(CommandDialogs, AReplyThatNeverComesEndsTheWaitAfterTheSetTime) {
  LogIn("张三");
  root_->WriteFile("cfg/ostrum.ini", "[控制]\r\n返校超时秒=5\r\n");
  compat::UseManualMessageClock();
  CMMIYKDlg* remote = Make<CMMIYKDlg>(IDD_OSTRUM_REMOTE);
  ASSERT_EQ(1, remote->SetPara("YX0003", nullptr));
  Check(remote, IDC_OSTRUM_STATE0);
  Click(remote, IDC_OSTRUM_EXECUTE);
  ASSERT_EQ(OSTRUM_STATE_REMOTE, state_);
  // Another reader of the process's reply queue takes the answer first.
  ASSERT_TRUE(WaitUntil([] {
    CScdCsi other;
    char* record = nullptr;
    int length = 0;
    return other.ScadaReply("", &record, &length) == SCADA_REPLY_GENERAL;
  }));
  compat::AdvanceMessageClock(4000);
  remote->TimerProc();
  EXPECT_TRUE(remote->GetCurrentYKStatus());
  compat::AdvanceMessageClock(1500);
  remote->TimerProc();
  EXPECT_FALSE(remote->GetCurrentYKStatus());
  EXPECT_EQ(0, state_);
  EXPECT_NE(std::string::npos, remote->StatusText().find("返校超时"));
  EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(remote->m_hWnd, IDC_OSTRUM_EXECUTE)));
}

TEST_F(CommandDialogs, ADialogWhoseDisplayClosedDoesNothing) {
  LogIn("张三");
  CMMIYKDlg* remote = Make<CMMIYKDlg>(IDD_OSTRUM_REMOTE);
  ASSERT_EQ(1, remote->SetPara("YX0003", nullptr));
  Check(remote, IDC_OSTRUM_STATE0);
  Click(remote, IDC_OSTRUM_EXECUTE);
  ASSERT_EQ(OSTRUM_STATE_REMOTE, state_);
  DestroyWindow(owner_);
  ASSERT_FALSE(::IsWindow(remote->m_hWnd));
  EXPECT_EQ(0, remote->SetPara("YX0001", nullptr));
  EXPECT_EQ(0, remote->m_bReady);
  remote->TimerProc();  // the wait left behind lets the control state go
  EXPECT_EQ(0, state_);
  EXPECT_FALSE(remote->GetCurrentYKStatus());
  remote->UpdateDlgShowState();
  remote->SetHideControls();
}

TEST_F(CommandDialogs, ThePollOfAnotherDialogHandsEachReplyToTheDialogThatWaits) {
  LogIn("张三");
  CMMIYKXKDlg* watch = Make<CMMIYKXKDlg>(IDD_OSTRUM_WATCH);
  CMMIYXZRDlg* subst = Make<CMMIYXZRDlg>(IDD_OSTRUM_SUBST);
  CMMIPLDlg* bypass = Make<CMMIPLDlg>(IDD_OSTRUM_BYPASS);
  ASSERT_EQ(1, subst->SetPara("YX0004", nullptr));
  ASSERT_EQ(1, bypass->SetPara("YX0002", nullptr));
  Check(subst, IDC_OSTRUM_STATE1);
  Click(subst, IDC_OSTRUM_ACTION);
  Click(bypass, IDC_OSTRUM_ACTION);
  ASSERT_TRUE(WaitUntil([&] {
    watch->TimerProc();  // state 0: only the watch is polled
    return !subst->IsWaiting() && !bypass->IsWaiting();
  }));
  EXPECT_EQ(0u, subst->StatusText().find("执行成功"));
  EXPECT_EQ(0u, bypass->StatusText().find("执行成功"));
  EXPECT_GE(::SendDlgItemMessage(watch->m_hWnd, IDC_OSTRUM_LIST, LB_GETCOUNT, 0, 0), 2);
}

}  // namespace

namespace {

TEST_F(CommandDialogs, HistoryProtectionAndBypassListsComeFromTheModel) {
  LogIn("张三");
  CHisDataDlg* history = Make<CHisDataDlg>(IDD_OSTRUM_HISTORY);
  ASSERT_EQ(1, history->SetPara("YC0001", nullptr));
  Type(history, IDC_OSTRUM_EDIT, "200903");
  Click(history, IDC_OSTRUM_ACTION);
  int onePoint = history->RowCount();
  EXPECT_GT(onePoint, 0) << U8(history->StatusText());
  ASSERT_EQ(1, history->SetPara(nullptr, "DEV0001"));  // YC0001 and YC0002
  Type(history, IDC_OSTRUM_EDIT, "200903");
  Click(history, IDC_OSTRUM_ACTION);
  EXPECT_GT(history->RowCount(), onePoint);
  // The month names a table: anything but six digits is refused before a statement is made.
  Type(history, IDC_OSTRUM_EDIT, "200903 union select 1,2,3");
  Click(history, IDC_OSTRUM_ACTION);
  EXPECT_EQ(0, history->RowCount());
  EXPECT_NE(std::string::npos, history->StatusText().find("月份应为YYYYMM"));
  EXPECT_EQ(0, history->SetPara("YX0001", nullptr));  // no analog point
  EXPECT_EQ(0, history->SetPara(nullptr, "DEV9"));

  CDlgGetPreValue* protection = Make<CDlgGetPreValue>(IDD_OSTRUM_PROT_GET);
  EXPECT_NE(0, protection->CreateDlgAccordingDev(nullptr));  // the operator picks from the list
  EXPECT_EQ(1, ::SendDlgItemMessage(protection->m_hWnd, IDC_OSTRUM_LIST2, LB_GETCOUNT, 0, 0));
  EXPECT_EQ(0, protection->CreateDlgAccordingDev("YX0001"));  // its device has no protection

  CMMIPLDlg* bypass = Make<CMMIPLDlg>(IDD_OSTRUM_BYPASS);
  ASSERT_EQ(1, bypass->SetPara("YX0002", nullptr));
  EXPECT_EQ(1, bypass->AddPlBreak("YX0004"));
  EXPECT_EQ(0, bypass->AddPlBreak("YX0004"));  // listed already
  EXPECT_EQ(0, bypass->AddPlBreak("YC0001"));  // not a digital point
  EXPECT_EQ(2, ::SendDlgItemMessage(bypass->m_hWnd, IDC_OSTRUM_LIST, LB_GETCOUNT, 0, 0));
  Click(bypass, IDC_OSTRUM_ACTION);  // the point added last is chosen
  ASSERT_TRUE(AwaitReply(bypass));
  EXPECT_TRUE(PT_IS_REPLACED(Status("digital", "YX0004")));
  EXPECT_FALSE(PT_IS_REPLACED(Status("digital", "YX0002")));
}

}  // namespace

namespace {

TEST_F(CommandDialogs, ARaiseThatWouldLeaveTheLimitsIsRefused) {
  LogIn("张三");
  CMMIYTDlg* raise = Make<CMMIYTDlg>(IDD_OSTRUM_RAISE_LOWER);
  ASSERT_EQ(1, raise->SetPara("YC0008", nullptr));  // 50.0 within 48 to 52
  for (const char* amount : {"2.5", "-1", "abc"}) {
    SCOPED_TRACE(amount);
    Type(raise, IDC_OSTRUM_EDIT, amount);
    Click(raise, IDC_OSTRUM_STATE0);
    EXPECT_FALSE(raise->IsWaiting());
  }
  EXPECT_TRUE(Log().empty());
  Type(raise, IDC_OSTRUM_EDIT, "1.5");
  Click(raise, IDC_OSTRUM_STATE1);  // lower to 48.5
  ASSERT_TRUE(AwaitReply(raise));
  EXPECT_FLOAT_EQ(48.5f, Field("analog", "YC0008", "Value").value.fVal);
}

}  // namespace

namespace {

// The protection setting's group and item are read whole: a text that is not the whole number is
// refused with the dialog's own message and nothing is sent, never another group or item.
TEST_F(CommandDialogs, ProtectionGroupAndItemAreReadWhole) {
  LogIn("张三");
  CDlgGetPreValue* read = Make<CDlgGetPreValue>(IDD_OSTRUM_PROT_GET);
  CDlgSetPreValue* set = Make<CDlgSetPreValue>(IDD_OSTRUM_PROT_SET);
  ASSERT_NE(0, read->CreateDlgAccordingDev(nullptr));
  ASSERT_NE(0, set->CreateDlgAccordingDev(nullptr));
  struct Field {
    CBaseOstrum* dialog;
    int id;
    const char* message;
  } const fields[] = {
      {read, IDC_OSTRUM_EDIT, "定值组应为1到255！"},
      {set, IDC_OSTRUM_EDIT, "请输入定值组、序号和定值！"},
      {set, IDC_OSTRUM_EDIT2, "请输入定值组、序号和定值！"},
  };
  for (const Field& field : fields) {
    for (const char* typed : {"2.5", "3abc", "", "99999999999"}) {
      SCOPED_TRACE(std::to_string(field.id) + " \"" + typed + "\"");
      Type(set, IDC_OSTRUM_EDIT, "2");
      Type(set, IDC_OSTRUM_EDIT2, "3");
      Type(set, IDC_OSTRUM_EDIT3, "1.5");
      Type(field.dialog, field.id, typed);
      Click(field.dialog, IDC_OSTRUM_EXECUTE);
      EXPECT_FALSE(field.dialog->IsWaiting());
      EXPECT_EQ(field.message, field.dialog->StatusText());
    }
  }
  EXPECT_TRUE(Log().empty());
  // The same fields read whole are sent as typed.
  Type(set, IDC_OSTRUM_EDIT, " 2");
  Type(set, IDC_OSTRUM_EDIT2, "3 ");
  Type(set, IDC_OSTRUM_EDIT3, "1.5");
  compat::modal::QueueAnswer(IDOK);
  Click(set, IDC_OSTRUM_EXECUTE);
  ASSERT_TRUE(AwaitReply(set));
  ASSERT_EQ(1u, Log().size());
  EXPECT_EQ("group=2 item=3 value=1.5", Log()[0].value);
}

}  // namespace

namespace {

// One table of typed texts through every decimal field of the control and protection dialogs.
// A text that is no number (or one a float cannot carry) sends nothing and says so with the
// field's own message; a number is then held to the field's range, or sent as typed.
struct DecimalField {
  const char* name;
  std::function<CBaseOstrum*(CommandDialogs&)> open;
  std::function<void(CBaseOstrum*, const char*)> typeAndAct;  // types the text (and the fields beside it) and acts
  std::function<const char*(const char* typed)> notNumber;     // the field's message for what is no number
  const char* outOfRange;                                      // null: the field takes the table's numbers
  std::function<float()> sent;                                 // what arrived, for a number it takes
};

TEST_F(CommandDialogs, EveryDecimalFieldReadsTypedTextTheSameWay) {
  LogIn("张三");
  auto lastLoggedValue = [] {
    const auto log = Log();
    const std::string& v = log.back().value;  // "group=2 item=3 value=12.5"
    return std::stof(v.substr(v.rfind('=') + 1));
  };
  const std::vector<DecimalField> fields = {
      {"set point",
       [](CommandDialogs& t) { return t.Open<CMMIYTAODlg>(IDD_OSTRUM_SET_POINT, "YC0008"); },  // limits 48 to 52
       [](CBaseOstrum* d, const char* typed) {
         Type(d, IDC_OSTRUM_EDIT, typed);
         Click(d, IDC_OSTRUM_EXECUTE);
       },
       [](const char* typed) { return *typed ? "输入的不是有效数字" : "设定值不能空"; }, "输入超限！", nullptr},
      {"raise by",
       [](CommandDialogs& t) { return t.Open<CMMIYTDlg>(IDD_OSTRUM_RAISE_LOWER, "YC0008"); },  // 50 within 48 to 52
       [](CBaseOstrum* d, const char* typed) {
         Type(d, IDC_OSTRUM_EDIT, typed);
         Click(d, IDC_OSTRUM_STATE0);
       },
       [](const char* typed) { return *typed ? "输入的不是有效数字" : "设定值不能空"; }, "调节后超限！", nullptr},
      {"lock a measured value",
       [](CommandDialogs& t) { return t.Open<CMMIYCZRDlg>(IDD_OSTRUM_LOCK_ANALOG, "YC0001"); },
       [](CBaseOstrum* d, const char* typed) {
         Type(d, IDC_OSTRUM_EDIT, typed);
         Click(d, IDC_OSTRUM_ACTION);
       },
       [](const char*) { return "输入的不是有效数字"; }, nullptr,
       [] { return Field("analog", "YC0001", "Value").value.fVal; }},
      {"protection value",
       [](CommandDialogs& t) {
         CDlgSetPreValue* d = t.Make<CDlgSetPreValue>(IDD_OSTRUM_PROT_SET);
         EXPECT_NE(0, d->CreateDlgAccordingDev(nullptr));
         return static_cast<CBaseOstrum*>(d);
       },
       [](CBaseOstrum* d, const char* typed) {
         Type(d, IDC_OSTRUM_EDIT, "2");
         Type(d, IDC_OSTRUM_EDIT2, "3");
         Type(d, IDC_OSTRUM_EDIT3, typed);
         // A value it takes is confirmed before it goes.
         compat::modal::QueueAnswer(IDOK);
         Click(d, IDC_OSTRUM_EXECUTE);
         compat::modal::ClearAnswers();
       },
       [](const char*) { return "请输入定值组、序号和定值！"; }, nullptr, lastLoggedValue},
  };
  for (const DecimalField& field : fields) {
    CBaseOstrum* dialog = field.open(*this);
    for (const typed_decimals::Case& c : typed_decimals::kCases) {
      SCOPED_TRACE(std::string(field.name) + " \"" + c.typed + "\"");
      const size_t logged = Log().size();
      field.typeAndAct(dialog, c.typed);
      if (c.number && field.outOfRange == nullptr) {
        ASSERT_TRUE(AwaitReply(dialog));
        ASSERT_EQ(logged + 1, Log().size());
        EXPECT_FLOAT_EQ(static_cast<float>(c.value), field.sent());
        continue;
      }
      EXPECT_FALSE(dialog->IsWaiting());
      EXPECT_EQ(logged, Log().size());
      const char* said = c.number ? field.outOfRange : field.notNumber(c.typed);
      EXPECT_EQ(0u, dialog->StatusText().find(said)) << U8(dialog->StatusText());
    }
  }
  EXPECT_FLOAT_EQ(50.0f, Field("analog", "YC0008", "Value").value.fVal);
}

}  // namespace

namespace {

// The remote-control dialog, as the device window embeds it for 2# incoming: closing it while the
// 1# incoming breaker and the coupler are closed is refused with the interlock's words in the
// dialog, before any question; once one is open, the tag hung on the device is asked about, a
// "no" sends nothing, a "yes" sends.
TEST_F(CommandDialogs, AControlMeetsTheInterlockThenTheTagsBeforeItGoes) {
  LogIn("张三");
  HangSampleTag();
  SetLong("digital", "YX0003", "Value", 0);
  CMMIYKDlg* remote = Make<CMMIYKDlg>(IDD_OSTRUM_REMOTE);
  ASSERT_EQ(1, remote->SetPara("YX0003", nullptr));
  const struct Step {
    int incoming1;        // YX0001, the coupler YX0005 staying closed
    int answer;           // to the tag question; 0: none asked
    bool sent;
    const char* status;   // part of what the dialog says
  } steps[] = {
      {1, 0, false, "联锁条件不满足，禁止操作：1#进线与母联均在合位，禁止合2#进线"},
      {0, IDCANCEL, false, "设备挂有标志牌，控制已取消！"},
      {0, IDOK, true, "执行成功"},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.status);
    SetLong("digital", "YX0001", "Value", step.incoming1);
    compat::modal::ClearShownMessageBoxes();
    if (step.answer != 0) compat::modal::QueueAnswer(step.answer);
    const size_t logged = Log().size();
    Check(remote, IDC_OSTRUM_STATE1);
    Click(remote, IDC_OSTRUM_EXECUTE);
    const auto boxes = compat::modal::ShownMessageBoxes();
    ASSERT_EQ(step.answer != 0 ? 1u : 0u, boxes.size());
    if (step.answer != 0) {
      EXPECT_EQ("设备“2#进线开关”挂有标志牌：检修。\n确定要对该设备进行控制吗？", boxes[0].text);
    }
    if (step.sent) {
      ASSERT_TRUE(AwaitReply(remote));
    }
    EXPECT_NE(std::string::npos, remote->StatusText().find(step.status)) << U8(remote->StatusText());
    EXPECT_EQ(step.sent ? 1 : 0, Field("digital", "YX0003", "Value").value.lVal);
    // A refusal is in the command log as the operator's; a question answered "no" is not.
    const auto log = Log();
    ASSERT_EQ(logged + (step.answer == IDCANCEL ? 0 : 1), log.size());
    if (log.size() > logged) {
      EXPECT_EQ("张三", log.back().user);
      EXPECT_EQ(step.sent ? 0u : std::string::npos, log.back().outcome.find("成功")) << U8(log.back().outcome);
    }
  }
}

// A read lists the group's values once answered; a setting asks first, naming the device, the item
// with its present value and the value, sends nothing on "no", and goes on "yes".
TEST_F(CommandDialogs, ProtectionValuesAreShownAndASettingIsConfirmed) {
  LogIn("张三");
  CDlgGetPreValue* read = Make<CDlgGetPreValue>(IDD_OSTRUM_PROT_GET);
  ASSERT_NE(0, read->CreateDlgAccordingDev("YX0007"));
  Type(read, IDC_OSTRUM_EDIT, "2");
  Click(read, IDC_OSTRUM_EXECUTE);
  EXPECT_TRUE(read->ValueLines().empty()) << "values shown before the read was answered";
  ASSERT_TRUE(AwaitReply(read));
  EXPECT_EQ((std::vector<std::string>{"1. 过负荷定值  0.80 A", "2. 过负荷时限  10.00 s", "3. 温度报警定值  95.00 C"}),
            read->ValueLines());

  CDlgSetPreValue* set = Make<CDlgSetPreValue>(IDD_OSTRUM_PROT_SET);
  ASSERT_NE(0, set->CreateDlgAccordingDev("YX0007"));
  Type(set, IDC_OSTRUM_EDIT, "1");
  Type(set, IDC_OSTRUM_EDIT2, "3");
  Type(set, IDC_OSTRUM_EDIT3, "1.25");
  const size_t logged = Log().size();  // the read's line
  for (int answer : {IDCANCEL, IDOK}) {
    compat::modal::ClearShownMessageBoxes();
    compat::modal::QueueAnswer(answer);
    Click(set, IDC_OSTRUM_EXECUTE);
    const auto boxes = compat::modal::ShownMessageBoxes();
    ASSERT_EQ(1u, boxes.size());
    EXPECT_EQ("确定要修改保护定值吗？\n设备：1#整流机组 (DEV0004)\n定值组：1  序号：3\n过流II段定值：1.00 A → 1.25 A",
              boxes[0].text);
    if (answer == IDOK) {
      ASSERT_TRUE(AwaitReply(set));
    }
    EXPECT_FLOAT_EQ(answer == IDOK ? 1.25f : 1.0f, Field("protset", "DEV0004/1/3", "Value").value.fVal);
    EXPECT_EQ(logged + (answer == IDOK ? 1u : 0u), Log().size());
  }
}

// The set-point dialog's current value follows the point's live value while it shows.
TEST_F(CommandDialogs, TheSetPointDialogsValueFollowsThePoint) {
  LogIn("张三");
  compat::UseManualMessageClock();
  CMMIYTAODlg* setPoint = Make<CMMIYTAODlg>(IDD_OSTRUM_SET_POINT);
  ASSERT_EQ(1, setPoint->SetPara("YC0008", nullptr));
  setPoint->ShowWindow(SW_SHOW);
  const std::string opened = Text(setPoint, IDC_OSTRUM_VALUE);
  SetFloat("analog", "YC0008", "Value", 49.25f);
  EXPECT_EQ(opened, Text(setPoint, IDC_OSTRUM_VALUE));
  compat::AdvanceMessageClock(1000);
  Pump();
  EXPECT_EQ(0u, Text(setPoint, IDC_OSTRUM_VALUE).find("当前值: 49.250")) << U8(Text(setPoint, IDC_OSTRUM_VALUE));
}

}  // namespace

// With 检修 hung on the relay's device, a setting and a reset ask about the tag first (Cancel the
// default): "no" sends nothing, "yes" goes on (to the setting's own confirmation). The control:
// the tag taken off, nothing is asked about it.
TEST_F(CommandDialogs, ASettingAndAResetOfATaggedRelayAskAboutTheTagFirst) {
  LogIn("张三");
  SetSampleTag(1, "DEV0004");
  CDlgSetPreValue* set = Make<CDlgSetPreValue>(IDD_OSTRUM_PROT_SET);
  ASSERT_NE(0, set->CreateDlgAccordingDev("YX0007"));
  Type(set, IDC_OSTRUM_EDIT, "1");
  Type(set, IDC_OSTRUM_EDIT2, "4");
  Type(set, IDC_OSTRUM_EDIT3, "1.75");
  CDlgProtReset* reset = Make<CDlgProtReset>(IDD_OSTRUM_PROT_RESET);
  ASSERT_NE(0, reset->CreateDlgAccordingDev("YX0007"));
  const std::string question = "设备“1#整流机组”挂有标志牌：检修。\n确定要对该设备进行控制吗？";
  struct Step {
    CBaseOstrum* dialog;
    bool tagged;
    std::vector<int> answers;  // queued in turn
    bool sent;
  };
  const Step steps[] = {
      {set, true, {IDCANCEL}, false},
      {set, true, {IDOK, IDOK}, true},
      {reset, true, {IDCANCEL}, false},
      {reset, true, {IDOK}, true},
      {reset, false, {}, true},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(std::string(step.dialog == set ? "set" : "reset") + (step.tagged ? " tagged " : " untagged ") +
                 std::to_string(step.answers.empty() ? 0 : step.answers[0]));
    if (!step.tagged) TakeOffSampleTag();
    compat::modal::ClearShownMessageBoxes();
    for (int answer : step.answers) compat::modal::QueueAnswer(answer);
    const size_t logged = Log().size();
    Click(step.dialog, IDC_OSTRUM_EXECUTE);
    const auto boxes = compat::modal::ShownMessageBoxes();
    if (step.tagged) {
      ASSERT_FALSE(boxes.empty());
      EXPECT_EQ(question, boxes[0].text);
      EXPECT_EQ(static_cast<UINT>(MB_OKCANCEL | MB_ICONEXCLAMATION | MB_DEFBUTTON2), boxes[0].type);
    } else {
      EXPECT_TRUE(boxes.empty());
    }
    if (step.sent) {
      ASSERT_TRUE(AwaitReply(step.dialog));
    } else {
      EXPECT_NE(std::string::npos, step.dialog->StatusText().find("设备挂有标志牌，操作已取消")) << U8(step.dialog->StatusText());
    }
    EXPECT_EQ(logged + (step.sent ? 1u : 0u), Log().size());
  }
  EXPECT_FLOAT_EQ(1.75f, Field("protset", "DEV0004/1/4", "Value").value.fVal);
}

// A tag question of a dialog the operator answers no reaches the program's door for commands left
// unsent, once, naming the command, the point and why; nothing reaches the refusals' door, and
// nothing is sent. Answered yes, nothing is logged there.
TEST_F(CommandDialogs, ATagQuestionAnsweredNoIsLoggedOnceThroughTheProgramsDoor) {
  struct Logged {
    std::uint16_t command;
    std::string object, value, reason;
  };
  std::vector<Logged> cancelled;
  int refusals = 0;
  ostrum::CommandDoors doors;
  doors.logRefusal = [&](const std::string&, std::uint16_t, const std::string&, const std::string&,
                         const std::string&) { ++refusals; };
  doors.logCancelled = [&](const std::string&, std::uint16_t command, const std::string& object,
                           const std::string& value, const std::string& reason) {
    cancelled.push_back({command, object, value, reason});
  };
  ostrum::SetCommandDoors(doors);
  struct DefaultDoorsAfter {
    ~DefaultDoorsAfter() { ostrum::SetCommandDoors(ostrum::CommandDoors()); }
  } defaultsAfter;
  LogIn("张三");
  HangSampleTag();
  SetLong("digital", "YX0001", "Value", 0);
  SetLong("digital", "YX0003", "Value", 0);
  CMMIYKDlg* remote = Make<CMMIYKDlg>(IDD_OSTRUM_REMOTE);
  ASSERT_EQ(1, remote->SetPara("YX0003", nullptr));
  for (int answer : {IDCANCEL, IDOK}) {
    SCOPED_TRACE(answer == IDOK ? "yes" : "no");
    cancelled.clear();
    compat::modal::QueueAnswer(answer);
    Check(remote, IDC_OSTRUM_STATE1);
    Click(remote, IDC_OSTRUM_EXECUTE);
    if (answer == IDOK) {
      ASSERT_TRUE(AwaitReply(remote));
      EXPECT_TRUE(cancelled.empty());
      continue;
    }
    ASSERT_EQ(1u, cancelled.size());
    EXPECT_EQ(SCD_DISCRETE, cancelled[0].command);
    EXPECT_EQ("YX0003", cancelled[0].object);
    EXPECT_EQ("1", cancelled[0].value);
    EXPECT_EQ("挂牌设备的控制未经确认", cancelled[0].reason);
    EXPECT_EQ(0, Field("digital", "YX0003", "Value").value.lVal);
  }
  EXPECT_EQ(0, refusals);
}

// Every refusal a dialog makes before sending reaches the program's one door for refusals, once,
// naming the point and the reason: the area, the privilege, the interlock, each entry of a
// sequence. The control: a command let through reaches no refusal.
TEST_F(CommandDialogs, EveryRefusalBeforeSendingIsLoggedOnceThroughTheProgramsDoor) {
  struct Logged {
    std::string object, reason;
  };
  std::vector<Logged> refusals;
  ostrum::CommandDoors doors;
  doors.logRefusal = [&](const std::string&, std::uint16_t, const std::string& object, const std::string&,
                         const std::string& reason) { refusals.push_back({object, reason}); };
  ostrum::SetCommandDoors(doors);
  // The doors go back to the defaults whatever way the test ends.
  struct DefaultDoorsAfter {
    ~DefaultDoorsAfter() { ostrum::SetCommandDoors(ostrum::CommandDoors()); }
  } defaultsAfter;
  struct Case {
    const char* name;
    const char* user;
    std::function<void()> act;
    const char* object;  // null: let through
    const char* reason;
  };
  CMMIYKDODlg* output = Make<CMMIYKDODlg>(IDD_OSTRUM_DIGITAL_OUT);
  CMMIYKDlg* remote = Make<CMMIYKDlg>(IDD_OSTRUM_REMOTE);
  CSeqYkDlg* sequence = Make<CSeqYkDlg>(IDD_OSTRUM_SEQUENCE);
  const auto execute = [](CBaseOstrum* dialog, const char* point, int state) {
    return [=] {
      ASSERT_EQ(1, dialog->SetPara(point, nullptr));
      Check(dialog, state);
      Click(dialog, IDC_OSTRUM_EXECUTE);
    };
  };
  const Case cases[] = {
      {"outside the area", "c1", execute(output, "YX0006", IDC_OSTRUM_STATE1), "YX0006", "当前用户不在点：YX0006 的权限区域中！"},
      {"no operator", "小赵", execute(output, "YX0006", IDC_OSTRUM_STATE1), "YX0006", "没有操作权限"},
      {"interlock", "张三",
       [&] {
         SetLong("digital", "YX0003", "Value", 0);
         SetLong("digital", "YX0001", "Value", 1);
         execute(remote, "YX0003", IDC_OSTRUM_STATE1)();
       },
       "YX0003", "联锁条件不满足"},
      {"a sequence's entry", "c1",
       [&] {
         YKOBJNAME entry{};
         gbk::CopyToField(entry.code, sizeof entry.code, "YX0006");
         ASSERT_EQ(1, sequence->AddObjs(&entry, 1));
         Click(sequence, IDC_OSTRUM_EXECUTE);
       },
       "YX0006", "当前用户不在点：YX0006 的权限区域中！"},
      {"let through", "张三", execute(output, "YX0006", IDC_OSTRUM_STATE1), nullptr, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LogIn(c.user);
    refusals.clear();
    c.act();
    if (c.object == nullptr) {
      EXPECT_TRUE(refusals.empty());
      ASSERT_TRUE(AwaitReply(output));
      continue;
    }
    ASSERT_EQ(1u, refusals.size());
    EXPECT_EQ(c.object, refusals[0].object);
    EXPECT_NE(std::string::npos, refusals[0].reason.find(c.reason)) << U8(refusals[0].reason);
  }
}
