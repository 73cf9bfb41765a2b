// Accident recall: the day's list, the replay into the first screen's base display window, and
// the recorded values as a table and as a curve.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>

#include "CurvesFixture.h"
#include "Fennick/PointStatus.h"
#include "LiveFixture.h"
#include "StateSymbol.h"
#include "view/PdrDataDlg.h"
#include "view/PdrRecallDlg.h"
#include "graph/ObjContainer.h"
#include "graph/PointDevice.h"
#include "graph/RectObj.h"
#include "graph/SymbolLib.h"
#include "graph/YaoCeObj.h"

namespace curves_test {
namespace {

constexpr int kPeriod = 2;

class RecallTest : public CurvesTest {
 protected:
  void SetUp() override {
    CurvesTest::SetUp();
    SYSTEMTIME now{2009, 3, 0, 31, 10, 0, 0, 0};
    ASSERT_TRUE(compat::SetWallClock(now));
    t0_ = Midnight(2009, 3, 31);
    live_.subscription = subscription_.get();
    // The main event: 30 sections before and 30 after 09:05:07, every 2 seconds.
    main_ = t0_ + 9 * 3600 + 5 * 60 + 7 + 29 * kPeriod;
    Load("KVDATUM.rk_pdrDESCRIPTION",
         u8"BREAKERCODE,TIMESTAMP,PERIOD,PRESECTION,POSTSECTION,DISTURBGROUPNO,REASON\n"
         u8"YX0001," + std::to_string(main_) + u8",2,30,30,1,过流\n" +
         u8"NOBRK," + std::to_string(t0_ + 86400) + u8",2,2,3,1,速断\n" +
         u8"BADCOUNT," + std::to_string(t0_ + 20 * 3600) + u8",1,-5,3,1,坏\n" +
         u8"YX0001," + std::to_string(t0_ - 1) + u8",2,2,3,1,昨天\n");
    std::string rows = "TIMESTAMP,GROUPNO,SECTIONNO,DISTURBPT,STATUS,VALUE,MEASTYPE\n";
    auto row = [&](long ts, int section, const char* code, unsigned status, const std::string& value, int type) {
      rows += std::to_string(ts) + ",1," + std::to_string(section) + "," + code + "," + std::to_string(status) + "," +
              value + "," + std::to_string(type) + "\n";
    };
    // A digital point sorting before the analog one, with the table's special values first.
    const struct {
      const char* value;
      unsigned status;
    } digital[] = {{"0.5", 0}, {"-0.05", 0}, {"0.95", 0}, {"1", PT_MAN_VAL | PT_FLASHING}, {"1", PT_MAN_VAL | PT_REPLACED}};
    for (int s = -30; s < 30; ++s) {
      const int i = s + 30;
      if (i < 5) {
        row(main_, s, "AAA_DIG", digital[i].status, digital[i].value, 300);
      } else {
        row(main_, s, "AAA_DIG", 0, "0", 300);
      }
      if (s == 5) continue;  // one section of the analog point is missing
      row(main_, s, "YC0001", 0, s == -30 ? "12.5" : std::to_string(100 + s), 2);
      if (s == -20) continue;
      row(main_, s, "YC0002", 0, s == -30 ? "" : std::to_string(200 + s), 3);  // a NULL value first
    }
    // The next-midnight event holds digital points only.
    for (int s = -2; s < 3; ++s) row(t0_ + 86400, s, "AAA_DIG", 0, "1", 300);
    Load("KVDATUM.rk_pdrDATA", rows);
  }
  TestCurveServices& CurveHost() override { return live_; }
  // Runs the recall dialog modally; body acts inside it and ends it.
  INT_PTR RunRecall(std::function<void(CPdrRecallDlg&)> body) {
    compat::modal::QueueAction([body](HWND window) {
      auto* dlg = dynamic_cast<CPdrRecallDlg*>(CWnd::FromHandlePermanent(window));
      ASSERT_NE(dlg, nullptr);
      body(*dlg);
    });
    return CPdrRecallDlg::Run();
  }
  static void Press(CWnd& dlg, int id) { dlg.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }
  static void Tick(CWnd& dlg) { dlg.SendMessage(WM_TIMER, 1, 0); }
  static std::string Text(CWnd& dlg, int id) {
    CString text;
    dlg.GetDlgItemText(id, text);
    return static_cast<const char*>(text);
  }
  static bool Enabled(CWnd& dlg, int id) { return dlg.GetDlgItem(id)->IsWindowEnabled() != FALSE; }
  static int SliderPos(CPdrRecallDlg& dlg) { return dlg.GetSlider().GetPos(); }
  static std::vector<std::string> ListTexts(CPdrRecallDlg& dlg) {
    std::vector<std::string> texts;
    for (int i = 0; i < dlg.GetListBox().GetCount(); ++i) {
      CString text;
      dlg.GetListBox().GetText(i, text);
      texts.emplace_back(text);
    }
    return texts;
  }
  static void Select(CPdrRecallDlg& dlg, int index) {
    dlg.GetListBox().SetCurSel(index);
    dlg.SendMessage(WM_COMMAND, MAKEWPARAM(1072, LBN_SELCHANGE), reinterpret_cast<LPARAM>(dlg.GetListBox().GetSafeHwnd()));
  }

  // The curve windows' host with the live answers of the live tests (their colours, their clock).
  live_test::LiveAnswers<TestCurveServices> live_;
  long t0_ = 0;
  long main_ = 0;
};

TEST_F(RecallTest, ListsTheDaysEventsWithTheirFigures) {
  RunRecall([&](CPdrRecallDlg& dlg) {
    const std::vector<std::string> expected = {"1#进线开关位置-过流", "DEV0001 1#进线开关-坏", "DEV0001 1#进线开关-速断"};
    EXPECT_EQ(ListTexts(dlg), expected);
    EXPECT_EQ(dlg.GetRecallList().GetSize(), 3);
    EXPECT_EQ(Text(dlg, 1074), " 9: 5: 7");
    EXPECT_EQ(Text(dlg, 1078), "2");
    EXPECT_EQ(Text(dlg, 1120), "-30");
    EXPECT_EQ(Text(dlg, 1121), "30");
    int low = 0, high = 0;
    dlg.GetSlider().GetRange(low, high);
    EXPECT_EQ(low, -30);
    EXPECT_EQ(high, 30);
    EXPECT_EQ(dlg.GetPosition(), -30);
    EXPECT_TRUE(Enabled(dlg, 1006));
    EXPECT_FALSE(Enabled(dlg, 1073));
    // An event with a negative section count is listed but offers nothing to play.
    Select(dlg, 1);
    EXPECT_FALSE(Enabled(dlg, 1006));
    EXPECT_FALSE(Enabled(dlg, 1008));
    EXPECT_FALSE(Enabled(dlg, 1009));
    Press(dlg, 1);
  });
}

TEST_F(RecallTest, ReplaysOneSectionASecondAndGivesTheWindowBackToLiveValues) {
  CGWnd* base = OpenBase("RECALL", CRect(0, 0, 300, 200));
  ASSERT_NE(base, nullptr);
  CVGGraph* graph = base->GetGraph();
  graph->SetWorkLayer("底图");
  auto* text = new CYaoCeObj(CFRect(1, 1, 9, 9));
  text->SetYCCode("YC0001");
  ASSERT_EQ(graph->AddAObject(text), 1);
  base->BuildSubscription();
  Deliver();
  ASSERT_NE(std::string(text->GetText()).find("10.5"), std::string::npos) << text->GetText();

  CGWnd* later = nullptr;
  const INT_PTR result = RunRecall([&](CPdrRecallDlg& dlg) {
    EXPECT_EQ(base->GetDataMode(), 0);
    Press(dlg, 1006);  // 播放
    EXPECT_EQ(base->GetDataMode(), 9);
    EXPECT_FALSE(Enabled(dlg, 1006));
    EXPECT_FALSE(Enabled(dlg, 1072));
    EXPECT_FALSE(Enabled(dlg, 1008));
    EXPECT_TRUE(Enabled(dlg, 1073));
    base->OnSecondTick();  // the window leaves live values
    Tick(dlg);             // section -30
    EXPECT_NE(std::string(text->GetText()).find("12.5"), std::string::npos) << text->GetText();
    Press(dlg, 1007);  // 暂停
    Tick(dlg);
    Tick(dlg);
    EXPECT_EQ(dlg.GetPosition(), -29);
    EXPECT_TRUE(Enabled(dlg, 1006));
    Press(dlg, 1006);
    for (int i = 0; i < 59; ++i) Tick(dlg);  // sections -29 to 29, the missing one included
    EXPECT_EQ(dlg.GetPosition(), 30);
    EXPECT_EQ(SliderPos(dlg), 29);
    EXPECT_NE(std::string(text->GetText()).find("129"), std::string::npos) << text->GetText();
    EXPECT_TRUE(dlg.IsPlaying());
    Tick(dlg);  // the end
    EXPECT_FALSE(dlg.IsPlaying());
    EXPECT_EQ(dlg.GetPosition(), -30);
    EXPECT_TRUE(Enabled(dlg, 1006));
    EXPECT_TRUE(Enabled(dlg, 1072));
    EXPECT_FALSE(Enabled(dlg, 1073));
    EXPECT_EQ(base->GetDataMode(), 9);  // until the dialog closes

    // Played again, stopped midway, the replay starts over.
    Press(dlg, 1006);
    Tick(dlg);
    Tick(dlg);
    Press(dlg, 1073);
    EXPECT_EQ(dlg.GetPosition(), -30);
    Press(dlg, 1006);
    Tick(dlg);
    EXPECT_EQ(dlg.GetPosition(), -29);

    // Another, larger display becomes the base meanwhile: the replay stays with its window.
    later = OpenBase("LATER", CRect(320, 0, 1000, 700));
    ASSERT_NE(later, nullptr);
    ASSERT_NE(later, base);
    Tick(dlg);
    EXPECT_EQ(later->GetDataMode(), 0);
    dlg.SendMessage(WM_CLOSE);
  });
  EXPECT_EQ(result, IDCANCEL);
  EXPECT_EQ(base->GetDataMode(), 0);
  EXPECT_EQ(later->GetDataMode(), 0);
  base->OnSecondTick();  // back to live values
  Deliver();
  EXPECT_NE(std::string(text->GetText()).find("10.5"), std::string::npos) << text->GetText();
}

TEST_F(RecallTest, WithoutABaseWindowTheReplayRunsAndSetsNoMode) {
  const INT_PTR result = RunRecall([&](CPdrRecallDlg& dlg) {
    Press(dlg, 1006);
    for (int i = 0; i < 3; ++i) Tick(dlg);
    EXPECT_EQ(dlg.GetPosition(), -27);
    EXPECT_EQ(dlg.GetRecallWnd(), nullptr);
    Press(dlg, 1);
  });
  EXPECT_EQ(result, IDOK);
}

TEST_F(RecallTest, TableLaysEveryPointAgainstEverySection) {
  RunRecall([&](CPdrRecallDlg& dlg) {
    compat::modal::QueueAction([&](HWND window) {
      auto* table = dynamic_cast<CPdrDataDlg*>(CWnd::FromHandlePermanent(window));
      ASSERT_NE(table, nullptr);
      CGridCtrl& grid = table->GetGrid();
      ASSERT_EQ(grid.GetColumnCount(), 61);
      ASSERT_EQ(grid.GetRowCount(), 4);
      int width = 0;
      for (int c = 0; c < 61; ++c) width += grid.GetColumnWidth(c);
      EXPECT_EQ(grid.GetColumnWidth(0), 80);
      EXPECT_EQ(width, 80 + 60 * 120);
      const struct {
        int row, col;
        const char* text;
      } cells[] = {
          {0, 0, "点代码\\时间"}, {0, 1, "09:04:07"}, {0, 31, "09:05:07"}, {0, 60, "09:06:05"},
          {1, 0, "AAA_DIG"}, {2, 0, "YC0001"}, {3, 0, "YC0002"},
          {1, 1, ""}, {1, 2, "0 ( 正常 )"}, {1, 3, "1 ( 正常 )"}, {1, 4, "1 ( 闪烁 )"}, {1, 5, "1 ( 锁定 旁路 )"},
          {2, 1, "12.50( 正常 )"}, {2, 35, "104.00( 正常 )"}, {2, 36, ""}, {2, 37, "106.00( 正常 )"},
          {3, 1, "0.00( 正常 )"}, {3, 11, ""}, {3, 12, "181.00( 正常 )"},
      };
      for (const auto& cell : cells) {
        EXPECT_EQ(std::string(grid.GetItemText(cell.row, cell.col)), cell.text) << cell.row << "," << cell.col;
      }
      table->SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    });
    Press(dlg, 1008);
    Press(dlg, 1);
  });
}

// Rows numbered outside the event's sections (0 to n - 1, say, where the event has -2 to 2) cannot be
// placed: the point's cells without a value say so and the runtime's log names the point, rather
// than leaving blank columns; a point whose rows all fit shows no such text.
TEST_F(RecallTest, RowsOutsideTheEventsSectionsAreSaidSo) {
  std::string rows = "TIMESTAMP,GROUPNO,SECTIONNO,DISTURBPT,STATUS,VALUE,MEASTYPE\n";
  for (int s = 0; s < 5; ++s) rows += std::to_string(t0_ + 86400) + ",1," + std::to_string(s) + ",ZZZ_OLD,0,1,300\n";
  Load("KVDATUM.rk_pdrDATA", rows);
  // The runtime's log lines go to standard error too: kept in a file while the table fills.
  const std::string errors = runtime_.Join("recall-stderr.txt");
  std::fflush(stderr);
  const int savedError = dup(2);
  const int errorFile = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  ASSERT_GE(errorFile, 0);
  dup2(errorFile, 2);
  std::vector<std::string> oldRow, fittingRow;
  RunRecall([&](CPdrRecallDlg& dlg) {
    Select(dlg, 2);  // the event at the next midnight: sections -2 to 2
    compat::modal::QueueAction([&](HWND window) {
      auto* table = dynamic_cast<CPdrDataDlg*>(CWnd::FromHandlePermanent(window));
      ASSERT_NE(table, nullptr);
      CGridCtrl& grid = table->GetGrid();
      ASSERT_EQ(grid.GetColumnCount(), 6);
      ASSERT_EQ(grid.GetRowCount(), 3);
      for (int c = 0; c < 6; ++c) {
        fittingRow.push_back(static_cast<const char*>(grid.GetItemText(1, c)));
        oldRow.push_back(static_cast<const char*>(grid.GetItemText(2, c)));
      }
      table->SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    });
    Press(dlg, 1008);
    Press(dlg, 1);
  });
  std::fflush(stderr);
  dup2(savedError, 2);
  close(savedError);
  close(errorFile);
  EXPECT_EQ(fittingRow, (std::vector<std::string>{"AAA_DIG", "1 ( 正常 )", "1 ( 正常 )", "1 ( 正常 )", "1 ( 正常 )",
                                                  "1 ( 正常 )"}));
  // Sections 0 to 2 are placed; 3 and 4 lie outside, and -2 and -1 have no row of their own.
  EXPECT_EQ(oldRow, (std::vector<std::string>{"ZZZ_OLD", "断面号不符", "断面号不符", "1 ( 正常 )", "1 ( 正常 )",
                                              "1 ( 正常 )"}));
  std::ifstream in(errors, std::ios::binary);
  const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(log.find(u8"的点 ZZZ_OLD 有 2 行的断面号不在 -2 到 2 之间"), std::string::npos) << log;
  EXPECT_EQ(log.find(u8"的点 AAA_DIG 有"), std::string::npos) << log;
}

TEST_F(RecallTest, StatusTexts) {
  const struct {
    int kind;
    unsigned status;
    const char* text;
  } cases[] = {
      {0, 0, " 正常"},
      {0, PT_MAN_VAL, " 锁定"},
      {0, PT_HEL_ALM | PT_DEAD, " 越限 无效"},
      {0, PT_MAN_VAL | PT_RL_ALM | PT_REPLACED, " 锁定 越限 旁路"},
      {0, PT_FLASHING, " 正常"},
      {1, PT_MAN_VAL | PT_FLASHING, " 闪烁"},
      {1, PT_MAN_VAL | PT_FLASHING | PT_ABN_VAL | PT_REPLACED, " 闪烁 无效 旁路"},
      {1, PT_DEACT, " 无效"},
      {1, PT_HEL_ALM, " 正常"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(std::string(CPdrDataDlg::StateText(c.kind, static_cast<int>(c.status))), c.text) << c.kind << " " << c.status;
  }
}

TEST_F(RecallTest, CurveShowsTheChosenAnalogPointsOwnValues) {
  RunRecall([&](CPdrRecallDlg& dlg) {
    compat::modal::QueueAction([&](HWND window) {
      auto* curve = dynamic_cast<CPdrCurveDlg*>(CWnd::FromHandlePermanent(window));
      ASSERT_NE(curve, nullptr);
      EXPECT_EQ(curve->GetPointCount(), 2);  // the digital point is not offered
      CCurveCtrl& ctrl = curve->GetCurve();
      int from = 0, to = 0;
      ctrl.GetXScope(from, to);
      EXPECT_EQ(from, -30);
      EXPECT_EQ(to, 29);
      EXPECT_EQ(std::string(curve->GetTitle()), "YX0001");
      ASSERT_EQ(ctrl.GetPointCount(0), 59);
      for (int i = 0; i < ctrl.GetPointCount(0); ++i) {
        float x = 0, y = 0;
        ctrl.GetPoint(0, i, x, y);
        const int s = static_cast<int>(x);
        EXPECT_NE(s, 5);
        EXPECT_EQ(y, s == -30 ? 12.5f : static_cast<float>(100 + s)) << s;
      }
      // The second point through the list.
      curve->GetPointList().SetCurSel(1);
      curve->SendMessage(WM_COMMAND, MAKEWPARAM(1125, CBN_SELCHANGE),
                         reinterpret_cast<LPARAM>(curve->GetPointList().GetSafeHwnd()));
      ASSERT_EQ(ctrl.GetPointCount(0), 58);
      float x = 0, y = 0;
      ctrl.GetPoint(0, 1, x, y);
      EXPECT_EQ(x, -29.0f);
      EXPECT_EQ(y, 171.0f);
      curve->SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    });
    Press(dlg, 1009);
    // The next-midnight event has no analog point.
    Select(dlg, 2);
    compat::modal::QueueAction([&](HWND window) {
      auto* curve = dynamic_cast<CPdrCurveDlg*>(CWnd::FromHandlePermanent(window));
      ASSERT_NE(curve, nullptr);
      EXPECT_EQ(std::string(curve->GetTitle()), "无模拟量值");
      EXPECT_EQ(curve->GetPointCount(), 0);
      EXPECT_EQ(curve->GetCurve().GetCurveCount(), 0);
      curve->SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    });
    Press(dlg, 1009);
    Press(dlg, 1);
  });
}


TEST_F(RecallTest, ARecordedStateSetsTheDeviceSymbolUntilTheDialogCloses) {
  // A symbol of two states, each picture a square filled in its own colour.
  const CFRect box(2, 2, 8, 8);
  const COLORREF stateColour[2] = {RGB(0, 160, 0), RGB(200, 0, 0)};
  AddColouredStateSymbol("recall", "two", {stateColour[0], stateColour[1]}, box);
  short classId = 0, symbolId = 0;
  g_SymLib.GetSymbol("recall", "two")->GetSymbolID(classId, symbolId);
  const long at = t0_ + 12 * 3600;
  Load("KVDATUM.rk_pdrDESCRIPTION", u8"BREAKERCODE,TIMESTAMP,PERIOD,PRESECTION,POSTSECTION,DISTURBGROUPNO,REASON\n"
                                    u8"YX0003," + std::to_string(at) + u8",1,1,1,2,合闸\n");
  Load("KVDATUM.rk_pdrDATA", "TIMESTAMP,GROUPNO,SECTIONNO,DISTURBPT,STATUS,VALUE,MEASTYPE\n" + std::to_string(at) +
                                 ",2,-1,DEV0002,0,1,300\n");

  // The symbol shows its own pictures, without the system's state colouring over them.
  live_.ui.systemColouring = 0;
  for (auto& on : live_.ui.deviceStateColorOn) on = 0;
  CGWnd* base = OpenBase("SWITCH", CRect(0, 0, 300, 200));
  ASSERT_NE(base, nullptr);
  CVGGraph* graph = base->GetGraph();
  graph->SetWorkLayer("底图");
  auto* device = new CPointDevice(box);
  device->SetSymbolInfo(classId, symbolId, 0);
  STRUCT_DEVBASEINFO info{};
  std::strcpy(info.szDevCode, "DEV0002");
  std::strcpy(info.szYxCode, "YX0004");  // live state 0
  device->SetDevInfo(info);
  ASSERT_EQ(graph->AddAObject(device), 1);
  base->BuildSubscription();
  Deliver();
  auto state = [&] {
    short value = -1;
    device->GetSymbolStatus(value);
    return value;
  };
  ASSERT_EQ(state(), 0);
  // The colour the display shows in the middle of the symbol, from a PNG of the window.
  CFPoint middle((box.left + box.right) / 2, (box.top + box.bottom) / 2);
  CPoint centre;
  base->GetGraphGUI()->MapToClient(&middle, &centre);
  const std::string png = runtime_.Join("recall-symbol.png");
  auto shown = [&] {
    EXPECT_TRUE(display_test::Shot(base).WritePng(png));
    compat::PixelSurface read(1, 1);
    EXPECT_TRUE(read.ReadPng(png));
    return display_test::ColourAt(read, centre.x, centre.y);
  };
  EXPECT_EQ(shown(), stateColour[0]);

  RunRecall([&](CPdrRecallDlg& dlg) {
    Select(dlg, 1);
    ASSERT_STREQ(dlg.GetSelectedRecall()->breakerCode, "YX0003");
    Press(dlg, 1006);
    base->OnSecondTick();
    Tick(dlg);
    EXPECT_EQ(state(), 1);
    EXPECT_EQ(shown(), stateColour[1]);
    Press(dlg, 1);
  });
  base->OnSecondTick();
  Deliver();
  EXPECT_EQ(state(), 0);
  EXPECT_EQ(shown(), stateColour[0]);
}

// Section counts that cannot be right leave an event unplayable; sections lie one period apart,
// the last at the time stamp.
TEST(RecallSections, PlayableCountsAndSectionTimes) {
  const struct {
    int pre, post;
    bool playable;
  } cases[] = {
      {30, 30, true}, {0, 1, true}, {1, 0, true}, {0, 0, false}, {-1, 3, false}, {3, -1, false},
      {wardeck_curves::kMaxRecallSections, wardeck_curves::kMaxRecallSections, true},
      {wardeck_curves::kMaxRecallSections + 1, 1, false}, {1, 2000000000, false}, {2000000000, 2000000000, false},
  };
  for (const auto& c : cases) {
    STRUCT_PDRINFO info{};
    info.preSection = c.pre;
    info.postSection = c.post;
    EXPECT_EQ(c.playable, wardeck_curves::IsPlayableRecall(info)) << c.pre << " " << c.post;
  }
  STRUCT_PDRINFO info{};
  info.timeStamp = 1000;
  info.period = 2;
  info.preSection = 30;
  info.postSection = 30;
  EXPECT_EQ(wardeck_curves::SectionTime(info, 29), 1000);
  EXPECT_EQ(wardeck_curves::SectionTime(info, 0), 1000 - 29 * 2);
  EXPECT_EQ(wardeck_curves::SectionTime(info, -30), 1000 - 59 * 2);
}

}  // namespace
}  // namespace curves_test
