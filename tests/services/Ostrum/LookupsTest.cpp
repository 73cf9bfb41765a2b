// The lookups on sample codes, the tag database, the shared command interface, and the modal
// dialogs (selection, channel mode, snapshots) driven through compat's modal answers.
#include <cmath>
#include <functional>

#include "OstrumFixture.h"
#include "compat/paths.h"
#include "compat/sys/library.h"
#include "compat/wnd/paint_api.h"

namespace {

// Tests the Ostrum lookups, tag database, command interface and modal dialogs against a fresh copy
// of the sample root that the fixture builds for each test. The lookup tests prefill their output
// buffers, so a buffer left untouched shows up as a mismatch. Dialog tests send window messages,
// wait until the delayed command has been carried out, then read the command log or the dialog's
// texts. A modal dialog blocks its caller, so its actions or answers must be queued before it
// opens. State shared within a test is the command interface and control-state word that SetUp
// hands over, which one test replaces and clears.
class Lookups : public OstrumTest {};

TEST_F(Lookups, ValuesAndTextsOfSampleCodesAndOfAnUnknownOne) {
  struct Case {
    const char* code;
    // Analog values are compared as floats, while digital ones are stored here as floats and cast
    // back to int for the comparison.
    bool analog;  // GetYCValue, else GetYXValue
    int found;
    float value;
    std::uint32_t status;
    const char* table;
    const char* description;
  };
  // A dead point still counts as found: YC0003 returns 1 with value 0 and PT_DEAD, whereas a code
  // of the wrong kind or an unknown one returns 0.
  for (const Case& c : std::vector<Case>{{"YC0001", true, 1, 10.5f, 0, "analog", "1#进线电压"},
                                         {"YC0003", true, 1, 0.0f, PT_DEAD, "analog", "2#进线电压"},
                                         {"YX0007", false, 1, 1, PT_FLASHING, "digital", "整流机组保护动作"},
                                         // Listed in "digital" too, with the address the front end takes.
                                         {"VP0002", false, 1, 0, 0, "digital", "2#进线虚拟位置"},
                                         {"YX0001", true, 0, 0, 0, "", ""},  // digital, asked as analog
                                         {"NOPE", true, 0, 0, 0, "", ""},
                                         {"NOPE", false, 0, 0, 0, "", ""},
                                         {"", false, 0, 0, 0, "", ""}}) {
    SCOPED_TRACE(std::string(c.code) + (c.analog ? " analog" : " digital"));
    // The "x" prefill makes the empty strings expected for codes not found meaningful: they hold
    // only if the lookup cleared the buffers itself.
    char table[24] = "x", description[64] = "x";
    DWORD status = 12345;
    if (c.analog) {
      float value = -1;
      EXPECT_EQ(c.found, GetYCValue(c.code, value, status, table, description));
      if (c.found) {
        // Value and status are compared for found codes alone; what a failed lookup leaves in them
        // is not pinned down here.
        EXPECT_FLOAT_EQ(c.value, value);
      }
    } else {
      int value = -1;
      char device[24] = "x";
      EXPECT_EQ(c.found, GetYXValue(c.code, value, status, table, description, device));
      if (c.found) {
        EXPECT_EQ(static_cast<int>(c.value), value);
      }
    }
    if (c.found) {
      EXPECT_EQ(c.status, status);
    }
    EXPECT_STREQ(c.table, table);
    EXPECT_STREQ(c.description, description);
  }
  // Null buffers are allowed.
  int value = 0;
  DWORD status = 0;
  EXPECT_EQ(1, GetYXValue("YX0001", value, status, nullptr, nullptr, nullptr));
  EXPECT_EQ(nullptr, GetYXDescByCode(nullptr));
}

TEST_F(Lookups, ModelTextsLimitsAndStateTexts) {
  // Building a std::string from a null pointer is undefined, so a null result is turned into the
  // visible text "(null)" first.
  auto text = [](const char* t) { return t == nullptr ? std::string("(null)") : std::string(t); };
  struct Case {
    const char* what;
    // The lookup is deferred until the loop runs it, and its text is copied at once, so a later
    // call to the same function cannot change an earlier row's result.
    std::function<std::string()> ask;
    const char* expected;
  };
  const std::vector<Case> cases = {
      {"station", [&] { return text(GetContainerDescByCode("SS02")); }, "西站变电所"},
      {"unknown group", [&] { return text(GetContainerDescByCode("SS99")); }, "(null)"},
      {"digital point", [&] { return text(GetYXDescByCode("YX0005")); }, "母联开关位置"},
      {"analog point as digital", [&] { return text(GetYXDescByCode("YC0001")); }, "(null)"},
      {"recall group", [&] { return text(GetPdrGroupDescByno(1)); }, "DEV0001 1#进线开关"},
      {"unknown recall group", [&] { return text(GetPdrGroupDescByno(7)); }, "(null)"},
      {"device", [&] { return text(GetDevDescTypeByCode("DEV0004", nullptr)); }, "1#整流机组"},
      {"unknown device", [&] { return text(GetDevDescTypeByCode("DEV9", nullptr)); }, "(null)"},
      {"device type", [&] { return std::to_string(GetDevType("DEV0001")); }, "1"},
      {"unknown device type", [&] { return std::to_string(GetDevType("NOPE")); }, "0"},
      {"code longer than a field", [&] { return text(GetYXDescByCode("YX00010000000000000000000000")); }, "(null)"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.expected, c.ask()) << c.what;

  // A returned text stays put until the same function is asked again.
  const char* first = GetContainerDescByCode("SS01");
  // This copies the characters, while first keeps pointing at the function's own text. The
  // comparison below is therefore by content and would fail if the digital lookup overwrote that
  // text.
  std::string kept = first;
  GetYXDescByCode("YX0001");
  EXPECT_EQ(kept, first);

  // The nines differ from every expected result. YC0008 fills index 2 with 52 and index 3 with 48;
  // index 2 reading 0 after the failed lookups shows that failure clears it rather than leaving
  // the old 52.
  double limits[4] = {9, 9, 9, 9};
  EXPECT_EQ(1, GetYcLimit("YC0008", limits));
  EXPECT_DOUBLE_EQ(52, limits[2]);
  EXPECT_DOUBLE_EQ(48, limits[3]);
  EXPECT_EQ(0, GetYcLimit("YC0002", limits));  // both limits 0: none
  EXPECT_EQ(0, GetYcLimit("YC0006", limits));  // no limits stored
  EXPECT_EQ(0, GetYcLimit("NOPE", limits));
  EXPECT_DOUBLE_EQ(0, limits[2]);

  char texts[2][40];
  // With no NUL anywhere in the fields, the comparisons succeed only if the function terminates
  // each text itself.
  std::memset(texts, 'x', sizeof texts);
  EXPECT_EQ(2, GetYxOfRgzwDesc("YX0002", texts));
  EXPECT_STREQ("远方", texts[0]);
  EXPECT_STREQ("就地", texts[1]);
  EXPECT_EQ(0, GetYxOfRgzwDesc("YC0001", texts));
  EXPECT_STREQ("", texts[0]);
  EXPECT_STREQ("", texts[1]);
}

TEST_F(Lookups, StateTextsLongerThanTheirFieldsAreCutOnACharacterBoundary) {
  // 25 characters, 50 bytes in GBK: more than a 40-byte field holds.
  const std::string longText = u8"一二三四五六七八九十甲乙丙丁戊己庚辛壬癸子丑寅卯辰";
  std::string message;
  // The four tables form a chain: point YX0099 has type 900, whose states 0 and 1 refer to
  // descriptions 90 and 91. So texts[0] comes from the plain long text and texts[1] from the one
  // starting with "x".
  root_->WriteFile("long/desc.csv", u8"F4025_DESCVALUE,F4025_STATEDESC\n90," + longText + "\n91,x" + longText + "\n");
  root_->WriteFile("long/type.csv", "F4004_MEASTYPEID,F4004_MEASTYPEDESC,F4004_TBLNAME\n900,long,digital\n");
  root_->WriteFile("long/state.csv", "F4004_MEASTYPEID,F4005_STATEVALUE,F4025_DESCVALUE\n900,0,90\n900,1,91\n");
  root_->WriteFile("long/point.csv", "F4009_POINTCODE,F4004_MEASTYPEID,F4009_AOJ\nYX0099,900,1\n");
  ASSERT_TRUE(sorbin::LoadCsv("KVMODEL.TB4025_STATEDESC", root_->Join("long/desc.csv"), message)) << message;
  ASSERT_TRUE(sorbin::LoadCsv("KVMODEL.TB4004_MEASTYPE", root_->Join("long/type.csv"), message)) << message;
  ASSERT_TRUE(sorbin::LoadCsv("KVMODEL.TB4005_MEASTYPESTATE", root_->Join("long/state.csv"), message)) << message;
  ASSERT_TRUE(sorbin::LoadCsv("KVMODEL.TB4009_DIGPOINT", root_->Join("long/point.csv"), message)) << message;
  char texts[2][40];
  std::memset(texts, 'x', sizeof texts);
  ASSERT_EQ(2, GetYxOfRgzwDesc("YX0099", texts));
  // Whole characters only: 19 of them (38 bytes), then the NUL, inside each field.
  EXPECT_EQ(38u, strnlen(texts[0], 40));
  EXPECT_EQ(u8"一二三四五六七八九十甲乙丙丁戊己庚辛壬", U8(texts[0]));
  // The leading single byte moves every character to an odd offset: 1 + 19 * 2 = 39 bytes, which
  // fills the field exactly up to its NUL.
  EXPECT_EQ(39u, strnlen(texts[1], 40));  // "x" and 19 characters
  EXPECT_EQ(std::string(u8"x") + u8"一二三四五六七八九十甲乙丙丁戊己庚辛壬", U8(texts[1]));
}

TEST_F(Lookups, TheTagDatabaseReadsItsTypesAndTheCurrentTags) {
  CTagDb tags;
  ASSERT_EQ(1, tags.InitTagDb());
  ASSERT_EQ(4u, tags.Types().size());
  EXPECT_EQ("检修", tags.FindType(1)->name);
  EXPECT_EQ("tag_noclose.bmp", tags.FindType(3)->picture);
  EXPECT_EQ(nullptr, tags.FindType(5));
  // This is the same hung tag that makes the remote control dialog ask a question in the snapshot
  // test below.
  std::vector<TAGSIGN> hung = tags.TagsOf("DEV0002");
  ASSERT_EQ(1u, hung.size());
  EXPECT_EQ(1, hung[0].type);
  EXPECT_TRUE(tags.TagsOf("DEV0001").empty());

  // A picture that is not a bare name never leads outside the picture folder.
  root_->WriteFile("cfg/tagtype.ini", "[标志牌]\r\n数目=1\r\n名称1=检修\r\n图片1=..\\..\\etc\\passwd\r\n");
  ASSERT_EQ(1, tags.InitTagDb());
  // The type itself is still loaded; just its picture name comes back empty.
  EXPECT_EQ("", tags.FindType(1)->picture);
}

TEST_F(Lookups, ACallWithoutCommandInterfaceKeepsTheOneTheMainFrameGave) {
  LogIn("张三");
  ASSERT_EQ(csi_.get(), ostrum::CommandInterface());
  SetSysCtrlPara(nullptr, nullptr);  // as the digital substitution opener calls it
  EXPECT_EQ(csi_.get(), ostrum::CommandInterface());
  EXPECT_EQ(&state_, ostrum::ControlState());
  // The dialogs still reach Fennick afterwards.
  CMMIYXZRDlg* subst = Make<CMMIYXZRDlg>(IDD_OSTRUM_SUBST);
  ASSERT_EQ(1, subst->SetPara("YX0004", nullptr));
  Check(subst, IDC_OSTRUM_STATE1);
  Click(subst, IDC_OSTRUM_ACTION);
  // The command is logged after the configured delay, so the log is counted once the reply has
  // arrived.
  ASSERT_TRUE(AwaitReply(subst));
  EXPECT_EQ(1u, Log().size());
  // A new pair replaces the old one, each argument on its own.
  int other = 0;
  SetSysCtrlPara(nullptr, &other);
  EXPECT_EQ(csi_.get(), ostrum::CommandInterface());
  EXPECT_EQ(&other, ostrum::ControlState());
  // Without any interface a dialog says so and sends nothing.
  ostrum::ClearSysCtrlPara();
  Click(subst, IDC_OSTRUM_ACTION);
  EXPECT_FALSE(subst->IsWaiting());
  EXPECT_EQ("控制对话框没有初始化", subst->StatusText());
  // Still the one entry from the earlier substitution, so the refused click added nothing.
  EXPECT_EQ(1u, Log().size());
}

TEST_F(Lookups, TheSelectionDialogWritesNoFlagPastItsCount) {
  const char* texts[3] = {"DEV0001(1号追忆组)", "DEV0002(2号追忆组)", "DEV0003(3号追忆组)"};
  int flags[5] = {0, 0, 0, 7, 7};  // two canaries past the count
  // DoModal does not return until the dialog closes, so the selection and the OK click are queued
  // beforehand and run against the open window.
  compat::modal::QueueAction([](HWND window) {
    HWND list = ::GetDlgItem(window, IDC_OSTRUM_LIST);
    for (int i : {0, 2, 4}) ::SendMessage(list, LB_SETSEL, TRUE, i);  // item 4 does not exist
    ::SendMessage(window, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                  reinterpret_cast<LPARAM>(::GetDlgItem(window, IDOK)));
  });
  CDlgSelectItem select(3, texts, flags);
  EXPECT_EQ(IDOK, select.DoModal());
  EXPECT_EQ(1, flags[0]);
  EXPECT_EQ(0, flags[1]);
  EXPECT_EQ(1, flags[2]);
  EXPECT_EQ(7, flags[3]);
  EXPECT_EQ(7, flags[4]);

  int none[2] = {0, 0};
  // Cancelling must leave the caller's flags as they were.
  CDlgSelectItem cancelled(2, texts, none);  // nothing queued: the safe answer
  EXPECT_EQ(IDCANCEL, cancelled.DoModal());
  EXPECT_EQ(0, none[0] + none[1]);
}

TEST_F(Lookups, TheChannelModeDialogSwitchesTheChosenChannel) {
  LogIn("张三");
  compat::modal::QueueAction([](HWND window) {
    // EXPECT is used because a failed ASSERT would return from the action before OK is sent,
    // leaving the dialog without its answer.
    EXPECT_EQ(1, ::SendDlgItemMessage(window, IDC_OSTRUM_LIST, LB_GETCOUNT, 0, 0));
    EXPECT_EQ(BST_CHECKED, ::SendDlgItemMessage(window, IDC_OSTRUM_STATE1, BM_GETCHECK, 0, 0));  // main channel
    ::SendMessage(window, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                  reinterpret_cast<LPARAM>(::GetDlgItem(window, IDOK)));
  });
  UniqueModeDlg unique;
  EXPECT_EQ(IDOK, unique.DoModal());
  std::vector<fennick::CommandLogEntry> log;
  // The modal dialog has already closed and cannot be polled for a reply, so the log itself is
  // watched. Asserting that it is not empty also guards the log[0] accesses below.
  ASSERT_TRUE(WaitUntil([&] {
    log = Log();
    return !log.empty();
  }));
  EXPECT_EQ("切换通道", log[0].command);
  EXPECT_EQ("RTU1", log[0].object);
  EXPECT_EQ("1", log[0].value);
}

TEST_F(Lookups, SnapshotsOfTheDialogsAndTheSnapshotDialog) {
  LogIn("张三");
  CMMIYKDlg* remote = Make<CMMIYKDlg>(IDD_OSTRUM_REMOTE);
  ASSERT_EQ(1, remote->SetPara("YX0003", nullptr));
  // The pictures go to the program folder rather than the test's root, which TearDown gives up.
  std::string folder = compat::ProgramFolder();
  Snapshot(remote, folder + "/ostrum_remote_before.png");
  Check(remote, IDC_OSTRUM_STATE0);
  // The question opens while the click is being handled, so its answer has to be waiting before
  // the click.
  compat::modal::QueueAnswer(IDOK);  // the question of the tag the sample hangs on DEV0002
  Click(remote, IDC_OSTRUM_EXECUTE);
  ASSERT_TRUE(AwaitReply(remote));
  Snapshot(remote, folder + "/ostrum_remote_after.png");
  EXPECT_NE(std::string::npos, Text(remote, IDC_OSTRUM_VALUE).find("当前状态: 分"));

  CMMIYTAODlg* setPoint = Make<CMMIYTAODlg>(IDD_OSTRUM_SET_POINT);
  ASSERT_EQ(1, setPoint->SetPara("YC0008", nullptr));
  // 49.5 lies between the limits 48 and 52 stored for YC0008. The value is typed for the picture
  // and is not sent.
  Type(setPoint, IDC_OSTRUM_EDIT, "49.5");
  Snapshot(setPoint, folder + "/ostrum_set_point.png");

  // The snapshot dialog saves the screen under KVROOT/data and lists what it saved.
  compat::modal::QueueAction([](HWND window) {
    ::SendMessage(window, WM_COMMAND, MAKEWPARAM(IDC_OSTRUM_ACTION, BN_CLICKED),
                  reinterpret_cast<LPARAM>(::GetDlgItem(window, IDC_OSTRUM_ACTION)));
    // SendMessage returns after the click has been handled, so the new snapshot must already be
    // listed here.
    EXPECT_EQ(1, ::SendDlgItemMessage(window, IDC_OSTRUM_LIST, LB_GETCOUNT, 0, 0));
    ::SendMessage(window, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                  reinterpret_cast<LPARAM>(::GetDlgItem(window, IDCANCEL)));
  });
  SnapOstrum snap;
  snap.DoModal();
  std::vector<std::string> saved = compat::ListDirectory(compat::KvPath("data\\snapshot"));
  // Exactly one file is required before saved[0] is used, matching the single save click.
  ASSERT_EQ(1u, saved.size());
  // The 1 by 1 surface is just something to read into; a successful read shows that the saved file
  // decodes as a PNG.
  compat::PixelSurface shot(1, 1);
  EXPECT_TRUE(shot.ReadPng(root_->Join("data/snapshot/" + saved[0])));
}

}  // namespace
