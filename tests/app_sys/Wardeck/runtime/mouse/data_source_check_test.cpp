// The data-source check on a display whose device symbols and measured values name codes of the
// sample model, codes it lacks, and none.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "DisplayFixture.h"
#include "RuntimeRoot.h"
#include "compat/kits/XInfoTip.h"
#include "graph/ObjectTypes.h"
#include "graph/PointDevice.h"
#include "graph/YaoCeObj.h"

using namespace display_test;

namespace {

class DataSourceCheck : public DisplayTest {
 protected:
  void SetUp() override {
    DisplayTest::SetUp();
    DisplaySpec spec;
    spec.boxes = {{190, 190, 200, 200, kBlue}};
    wnd_ = Open(Display("check.svm", spec));
    ASSERT_NE(wnd_, nullptr);
    wnd_->GetGraph()->AddLayer("检查", LAYER_TYPE_FEATURE, 0, 0);
    wnd_->GetGraph()->SetWorkLayer("检查");
  }
  CPointDevice* Device(const char* name, int dll, const char* code, const char* param = nullptr) {
    auto* device = new CPointDevice(CFRect(next_, 10, next_ + 8, 18));
    next_ += 10;
    STRUCT_DEVBASEINFO info{};
    std::strcpy(info.szYxCode, code);
    device->SetDevInfo(info);
    device->SetDllType(static_cast<short>(dll));
    if (param) {
      device->SetParamLen(static_cast<short>(std::strlen(param)));
      device->SetParamData(param);
    }
    device->SetObjectName(name);
    EXPECT_EQ(wnd_->GetGraph()->AddAObject(device), 1);
    return device;
  }
  CYaoCeObj* Value(const char* name, int type, const char* code) {
    auto* value = new CYaoCeObj(CFRect(next_, 40, next_ + 8, 48));
    next_ += 10;
    value->SetYCCode(code);
    value->SetTypeID(static_cast<short>(type));
    value->SetObjectName(name);
    EXPECT_EQ(wnd_->GetGraph()->AddAObject(value), 1);
    return value;
  }
  // Object name -> kind (0 DI wrong, 1 DI undefined, 2 AI wrong, 3 AI undefined).
  std::map<std::string, int> Marks() {
    std::map<std::string, int> marks;
    for (INT_PTR i = 0; i < wnd_->GetCheckObjects().GetSize(); ++i) {
      auto* obj = static_cast<CBaseObj*>(wnd_->GetCheckObjects()[i]);
      marks[obj->GetObjectName()] = static_cast<int>(wnd_->GetCheckKinds()[i]);
    }
    return marks;
  }

  CGWnd* wnd_ = nullptr;
  double next_ = 0;
};

TEST_F(DataSourceCheck, MarksWrongAndUndefinedCodesAndRestores) {
  RuntimeRoot model;
  ASSERT_TRUE(model.Ok()) << model.Error();
  auto* known = Device("known", 0, "YX0001");
  auto* missing = Device("missing", 0, "YXNONE");
  Device("nocode", 0, "");
  Device("params", 1, "", " YX0001 ;\tYXNONE ");
  Device("blanks", 2, "", "  \t ");
  Device("separators", 3, "", ";;");
  Device("noparams", 4, "");
  Value("ai", 0, "YC0001");
  Value("aiwrong", 0, "YCNONE");
  Value("aiempty", 0, "");
  Value("energy", 1, "DD0001");
  Value("energywrong", 1, "YC0001");  // a measured value's code is no counter
  Value("other", 2, "NONE");

  wnd_->CheckDataSource(1);
  EXPECT_TRUE(wnd_->IsCheckingDataSource());
  const std::map<std::string, int> expected = {
      {"missing", 0}, {"nocode", 1}, {"params", 0}, {"blanks", 1}, {"aiwrong", 2}, {"aiempty", 3}, {"energywrong", 2},
  };
  EXPECT_EQ(Marks(), expected);
  // One tip per wrong object, the parameter text whole for a symbol with parameters.
  ASSERT_EQ(wnd_->GetCheckTips().GetSize(), 4);
  std::set<std::string> tips;
  for (INT_PTR i = 0; i < wnd_->GetCheckTips().GetSize(); ++i) {
    tips.insert(static_cast<const char*>(static_cast<CXInfoTip*>(wnd_->GetCheckTips()[i])->GetText()));
  }
  EXPECT_EQ(tips, (std::set<std::string>{"YXNONE", " YX0001 ;\tYXNONE ", "YCNONE", "YC0001"}));

  wnd_->BlinkDataSourceMarks();
  EXPECT_EQ(std::string(wnd_->GetCheckResult()), "当前处于数据源定义检查状态！");
  EXPECT_EQ(missing->GetUserControl(), 1);
  EXPECT_EQ(missing->GetUserColor(), RGB(255, 0, 0));
  EXPECT_EQ(known->GetUserControl(), 0);
  wnd_->BlinkDataSourceMarks();
  EXPECT_EQ(std::string(wnd_->GetCheckResult()), "DI定义错误：2个，未定义：2个！ AI定义错误：2个，未定义：1个！");
  EXPECT_EQ(missing->GetUserControl(), 0);

  wnd_->BlinkDataSourceMarks();
  wnd_->CheckDataSource(1);
  EXPECT_FALSE(wnd_->IsCheckingDataSource());
  EXPECT_EQ(missing->GetUserControl(), 0);
  EXPECT_EQ(wnd_->GetCheckObjects().GetSize(), 0);
  EXPECT_EQ(wnd_->GetCheckTips().GetSize(), 0);
}

TEST_F(DataSourceCheck, BatchesOfManyCodesFindEveryOne) {
  RuntimeRoot model;
  ASSERT_TRUE(model.Ok()) << model.Error();
  // Enough symbols for several statements of the length rule; every code exists.
  for (int i = 0; i < 300; ++i) Device(("d" + std::to_string(i)).c_str(), 0, "YX0001");
  wnd_->CheckDataSource(0);
  EXPECT_TRUE(Marks().empty());
  EXPECT_EQ(wnd_->GetCheckTips().GetSize(), 0);
  wnd_->CheckDataSource(0);
}

TEST_F(DataSourceCheck, AModelThatCannotBeReadMarksNothingAndSaysSo) {
  // No model in this root: every select fails.
  Device("missing", 0, "YXNONE");
  Device("nocode", 0, "");
  Value("aiwrong", 0, "YCNONE");
  wnd_->CheckDataSource(1);
  EXPECT_EQ(Marks(), (std::map<std::string, int>{{"nocode", 1}}));
  EXPECT_EQ(wnd_->GetCheckTips().GetSize(), 0);
  wnd_->BlinkDataSourceMarks();
  wnd_->BlinkDataSourceMarks();
  EXPECT_NE(std::string(wnd_->GetCheckResult()).find("2个对象因数据库查询失败未能检查"), std::string::npos)
      << static_cast<const char*>(wnd_->GetCheckResult());
  wnd_->CheckDataSource(1);
}

// Pixels of the band at the top of the window where the check writes its result, that differ
// between two pictures of the window.
int BandDifferences(const compat::PixelSurface& a, const compat::PixelSurface& b) {
  int differing = 0;
  for (int y = 0; y < 40 && y < a.Height() && y < b.Height(); ++y) {
    for (int x = 0; x < a.Width() && x < b.Width(); ++x) differing += a.GetPixel(x, y) != b.GetPixel(x, y) ? 1 : 0;
  }
  return differing;
}

TEST_F(DataSourceCheck, TheResultTextIsShownAloneAndLeavesWithTheCheck) {
  Device("nocode", 0, "");
  Shot(wnd_);
  const compat::PixelSurface before = Shot(wnd_);
  wnd_->CheckDataSource(1);
  wnd_->BlinkDataSourceMarks();
  const compat::PixelSurface first = Shot(wnd_);
  EXPECT_GT(BandDifferences(before, first), 0) << "the first result text is shown";
  // The second text replaces the first: the picture is what a whole recomposition shows.
  wnd_->BlinkDataSourceMarks();
  const compat::PixelSurface second = Shot(wnd_);
  wnd_->GetGraphGUI()->ReDraw(0);
  EXPECT_EQ(BandDifferences(second, Shot(wnd_)), 0);
  EXPECT_GT(BandDifferences(first, second), 0);
  wnd_->CheckDataSource(1);
  EXPECT_EQ(BandDifferences(before, Shot(wnd_)), 0) << "no result text is left behind";
}

TEST_F(DataSourceCheck, EmptyDisplayCountsZero) {
  wnd_->CheckDataSource(1);
  wnd_->BlinkDataSourceMarks();
  wnd_->BlinkDataSourceMarks();
  EXPECT_EQ(std::string(wnd_->GetCheckResult()), "DI定义错误：0个，未定义：0个！ AI定义错误：0个，未定义：0个！");
  wnd_->CheckDataSource(1);
  EXPECT_FALSE(wnd_->IsCheckingDataSource());
}

// The check's line at the top of a display that the view controller fits (the map's unit rectangle
// lies outside the window there): shown at once, only the current text after the blinks, gone
// when the check ends.
class DataSourceCheckLine : public DisplayTest {};

TEST_F(DataSourceCheckLine, ShowsItsCurrentTextAndGoesWithTheCheck) {
  DisplaySpec spec;
  spec.boxes = {{100, 100, 150, 150, kBlue}};
  spec.zoomMove = 1;
  CGWnd* wnd = Open(Display("fitted.svm", spec));
  ASSERT_NE(wnd, nullptr);
  auto lineRed = [&](const compat::PixelSurface& shot) {
    int red = 0;
    for (int y = 0; y < 20 && y < shot.Height(); ++y) {
      for (int x = 0; x < shot.Width(); ++x) red += ColourAt(shot, x, y) == kRed;
    }
    return red;
  };
  auto asRepaintedWhole = [&](const compat::PixelSurface& shown) {
    wnd->Invalidate(FALSE);
    compat::PixelSurface repainted = Shot(wnd);
    long differ = 0;
    for (int y = 0; y < shown.Height(); ++y) {
      for (int x = 0; x < shown.Width(); ++x) differ += shown.GetPixel(x, y) != repainted.GetPixel(x, y);
    }
    return differ;
  };
  ASSERT_EQ(lineRed(Shot(wnd)), 0);
  wnd->CheckDataSource(0);
  compat::PixelSurface on = Shot(wnd);
  EXPECT_GT(lineRed(on), 0);
  EXPECT_EQ(asRepaintedWhole(on), 0);
  // The blinks write the marks' line, the totals, the marks' line again.
  std::vector<compat::PixelSurface> lines;
  for (int blink = 0; blink < 3; ++blink) {
    wnd->BlinkDataSourceMarks();
    compat::PixelSurface shown = Shot(wnd);
    EXPECT_GT(lineRed(shown), 0) << blink;
    EXPECT_EQ(asRepaintedWhole(shown), 0) << "the line after blink " << blink << " is painted";
    lines.push_back(std::move(shown));
  }
  auto sameLine = [&](const compat::PixelSurface& a, const compat::PixelSurface& b) {
    for (int y = 0; y < 20; ++y) {
      for (int x = 0; x < a.Width(); ++x) {
        if (a.GetPixel(x, y) != b.GetPixel(x, y)) return false;
      }
    }
    return true;
  };
  EXPECT_FALSE(sameLine(lines[0], lines[1]));
  EXPECT_TRUE(sameLine(lines[0], lines[2])) << "the same text shows alone, not over the ones before";
  wnd->CheckDataSource(0);
  EXPECT_EQ(lineRed(Shot(wnd)), 0);
}

}  // namespace
