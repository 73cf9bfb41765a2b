// The hot-link dialog on a display: each link type's controls and stored target, add, update in
// place, replace, remove, the browse buttons and the limits of the text fields.
#include <filesystem>
#include <string>

#include "DisplayFixture.h"
#include "Drafton/ObjectLinkDialogs.h"
#include "Drafton/PublicEdit.h"
#include "Drafton/scripting/HotLinkDlg.h"
#include "Drafton/scripting/Scripting.h"
#include "scripting_ids.h"

namespace scriptingtest {
namespace {

class HotLinkTest : public DisplayTest {
 protected:
  void SetUp() override {
    DisplayTest::SetUp();
    WriteFile("cfg/Wardeckcfg.ini", "[命令消息]\r\n命令个数=2\r\n命令1=复归信号\r\n命令2=全站巡检\r\n");
  }
  // Runs the dialog on obj; the queued steps act in it.
  int Run(CBaseObj* obj, int* modified = nullptr) {
    CHotLinkDlg dialog;
    EXPECT_EQ(1, dialog.SetObject(obj, graph_.get()));
    const int result = static_cast<int>(dialog.DoModal());
    if (modified) *modified = dialog.IsModified();
    return result;
  }
};

struct Shown {
  bool target, browse, command, view;
};
Shown ControlsShown(HWND d) {
  auto on = [d](int id) { return IsWindowVisible(GetDlgItem(d, id)) != FALSE; };
  return {on(IDC_HL_TARGET), on(IDC_HL_BROWSE), on(IDC_HL_COMMAND), on(IDC_HL_VIEW)};
}

TEST_F(HotLinkTest, EveryTypeShowsItsControlsAndStoresItsTarget) {
  struct Case {
    int type;
    Shown shown;
    std::function<void()> enter;
    std::string stored;
  } cases[] = {
      {1, {true, true, false, false}, [] { Type(IDC_HL_TARGET, "子图\\a.svm"); }, "子图\\a.svm"},
      {2, {true, true, false, false}, [] { Type(IDC_HL_TARGET, "kvtool.exe"); }, "kvtool.exe"},
      {3, {false, false, true, false}, [] { Choose(IDC_HL_COMMAND, 1); }, "1"},
      {4, {true, true, false, false}, [] { Type(IDC_HL_TARGET, "YK001"); }, "YK001"},
      {5, {true, true, false, false}, [] { Type(IDC_HL_TARGET, "忽略"); }, ""},
      {6, {true, true, false, false},
       [] {
         Command(IDC_HL_BROWSE);  // the button's click, sent as the button sends it
         compat::modal::QueueAnswer(IDOK, "宋体,12");
       },
       "-16,0,0,0,400,0,0,0,1,0,0,0,0,宋体"},
      {7, {false, false, false, true}, [] { Choose(IDC_HL_VIEW, 1); }, "南区"},
      {8, {true, true, false, false}, [] { Type(IDC_HL_TARGET, "YT002"); }, "YT002"},
      {9, {true, false, false, false}, [] { Type(IDC_HL_TARGET, "一站"); }, "一站"},
      {10, {true, false, false, false}, [] { Type(IDC_HL_TARGET, "全图"); }, "全图"},
      {11, {true, true, false, false}, [] { Type(IDC_HL_TARGET, "大屏1"); }, "大屏1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    graph_->RemoveHotLink(rect_->GetFeatureType(), rect_->GetObjectID());
    Shown shown{};
    // The view list keeps the description as the previous type left it: come from one with a text.
    if (c.type == 7) Choose(IDC_HL_TYPE, 1);
    Choose(IDC_HL_TYPE, c.type);
    Look([&](HWND d) { shown = ControlsShown(d); });
    c.enter();
    Type(IDC_HL_NOTE, "说明");
    Click(IDOK);
    int modified = 0;
    EXPECT_EQ(IDOK, Run(rect_, &modified));
    EXPECT_EQ(1, modified);
    EXPECT_EQ(c.shown.target, shown.target);
    EXPECT_EQ(c.shown.browse, shown.browse);
    EXPECT_EQ(c.shown.command, shown.command);
    EXPECT_EQ(c.shown.view, shown.view);
    CHotLink* link = FirstLink(rect_);
    ASSERT_NE(nullptr, link);
    EXPECT_EQ(c.type, link->LinkType());
    EXPECT_EQ(c.stored, link->LinkString());
    EXPECT_EQ(1, LinkCount(rect_));
  }
}

TEST_F(HotLinkTest, AddUpdateReplaceAndRemove) {
  struct Step {
    int type;  // -1: keep the type shown
    const char* target;
    const char* note;
    int modified;
    int linkType;  // -1: no link afterwards
  } steps[] = {
      {0, nullptr, nullptr, 0, -1},        // "无链接" without a link is no change
      {9, "甲站", "n1", 1, 9},             // added
      {-1, "甲站", "n1", 0, 9},            // same again: no change
      {-1, nullptr, "n2", 1, 9},           // the note alone: updated in place
      {10, "全图", "n3", 1, 10},           // another type replaces
      {0, nullptr, nullptr, 1, -1},        // removed
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.linkType);
    CHotLink* before = FirstLink(rect_);
    if (s.type >= 0) Choose(IDC_HL_TYPE, s.type);
    if (s.target) Type(IDC_HL_TARGET, s.target);
    if (s.note) Type(IDC_HL_NOTE, s.note);
    Click(IDOK);
    int modified = -1;
    EXPECT_EQ(IDOK, Run(rect_, &modified));
    EXPECT_EQ(s.modified, modified);
    CHotLink* after = FirstLink(rect_);
    if (s.linkType < 0) {
      EXPECT_EQ(nullptr, after);
      continue;
    }
    ASSERT_NE(nullptr, after);
    EXPECT_EQ(s.linkType, after->LinkType());
    if (s.note) {
      EXPECT_EQ(std::string(s.note), after->LinkNote());
    }
    if (s.type < 0 && before) {
      EXPECT_EQ(before, after);  // in place
    }
    EXPECT_EQ(1, LinkCount(rect_));
  }
}

TEST_F(HotLinkTest, ACommandLinkStoresItsPositionAndReopensOnIt) {
  Choose(IDC_HL_TYPE, 3);
  Type(IDC_HL_NOTE, "复归");
  Click(IDOK);
  EXPECT_EQ(IDOK, Run(rect_));
  EXPECT_EQ(std::string("0"), FirstLink(rect_)->LinkString());
  std::string command, note;
  Look([&](HWND d) {
    command = TextOf(d, IDC_HL_COMMAND);
    note = TextOf(d, IDC_HL_NOTE);
  });
  Snapshot("hotlink_command_list.png");
  Click(IDCANCEL);
  int modified = -1;
  EXPECT_EQ(IDCANCEL, Run(rect_, &modified));
  EXPECT_EQ(0, modified);
  EXPECT_EQ("复归信号", command);
  EXPECT_EQ("复归", note);
}

TEST_F(HotLinkTest, TheMenuFontAndViewTextsOfStoredLinks) {
  graph_->AddHotLink(rect_, 6, "-21,0,0,0,700,1,0,0,134,0,0,0,0,黑体", "菜单");
  graph_->AddHotLink(device_, 7, "北区", "北");
  graph_->AddHotLink(status_, 7, "西区", "西");
  struct Case {
    CBaseObj* obj;
    int idShown;
    std::string shown;
    std::string note;
    const char* picture;
  } cases[] = {
      {rect_, IDC_HL_TARGET, "黑体," + std::string(GetFontSizeName(-21)), "菜单", "hotlink_text_box.png"},
      {device_, IDC_HL_VIEW, "北区全景", "北", "hotlink_view_list.png"},  // a name prefix, any case
      {status_, IDC_HL_VIEW, "", "", nullptr},                            // no view begins so
  };
  for (const Case& c : cases) {
    std::string shown, note;
    Look([&](HWND d) {
      shown = TextOf(d, c.idShown);
      note = TextOf(d, IDC_HL_NOTE);
    });
    if (c.picture) Snapshot(c.picture);
    Click(IDCANCEL);
    Run(c.obj);
    EXPECT_EQ(c.shown, shown);
    EXPECT_EQ(c.note, note);
  }
}

TEST_F(HotLinkTest, AnEmptyTargetKeepsTheDialogOpen) {
  Choose(IDC_HL_TYPE, 1);
  Click(IDOK);
  AnswerTheBox();
  Click(IDCANCEL);
  int modified = -1;
  EXPECT_EQ(IDCANCEL, Run(rect_, &modified));
  EXPECT_EQ(0, modified);
  EXPECT_EQ(std::vector<std::string>{"无效的链接目标"}, BoxTexts());
  EXPECT_EQ(nullptr, FirstLink(rect_));
}

TEST_F(HotLinkTest, ATypeOutsideTheListShowsNoTypeAndStaysAsItIs) {
  graph_->AddHotLink(rect_, 40, "旧目标", "旧");
  int selected = 0;
  Look([&](HWND d) { selected = static_cast<int>(SendMessage(GetDlgItem(d, IDC_HL_TYPE), CB_GETCURSEL, 0, 0)); });
  Click(IDOK);  // no type chosen: nothing happens
  Click(IDCANCEL);
  int modified = -1;
  EXPECT_EQ(IDCANCEL, Run(rect_, &modified));
  EXPECT_EQ(-1, selected);
  EXPECT_EQ(0, modified);
  ASSERT_NE(nullptr, FirstLink(rect_));
  EXPECT_EQ(40, FirstLink(rect_)->LinkType());
}

// Objects of a second layer, which counts its ids from 0 as the work layer does: a device and a
// plain box, each sharing feature type and id with an object of the work layer. The dialog's link
// goes to the object it was opened on, and is replaced and removed there only.
TEST_F(HotLinkTest, ObjectsOfAnotherLayerGetTheirOwnLinks) {
  graph_->AddLayer("开关层", LAYER_TYPE_FEATURE, 29, 0);
  ASSERT_TRUE(graph_->SetWorkLayer("开关层"));
  auto* box = new CRectObj(FRECT{10, 50, 40, 80});  // id 0, as the text of the work layer
  ASSERT_EQ(1, graph_->AddAObject(box));
  auto* device = new CPointDevice(CFRect(100, 50, 130, 80));  // id 1, as the device of the work layer
  ASSERT_EQ(1, graph_->AddAObject(device));
  ASSERT_TRUE(graph_->SetWorkLayer("基本层"));
  ASSERT_EQ(text_->GetObjectID(), box->GetObjectID());
  ASSERT_EQ(device_->GetFeatureType(), device->GetFeatureType());
  ASSERT_EQ(device_->GetObjectID(), device->GetObjectID());
  ASSERT_EQ(1, graph_->AddHotLink(device_, 9, "工作层设备", "留"));
  for (CBaseObj* obj : {static_cast<CBaseObj*>(box), static_cast<CBaseObj*>(device)}) {
    Choose(IDC_HL_TYPE, 9);
    Type(IDC_HL_TARGET, "一站");
    Type(IDC_HL_NOTE, "说明");
    Click(IDOK);
    int modified = 0;
    EXPECT_EQ(IDOK, Run(obj, &modified));
    EXPECT_EQ(1, modified);
    CHotLink* link = FirstLink(obj);
    ASSERT_NE(nullptr, link);
    EXPECT_EQ(obj, link->GetAttachObj());
    EXPECT_EQ(std::string("一站"), link->LinkString());
    // Replaced by another type, then removed: on this object alone.
    Choose(IDC_HL_TYPE, 10);
    Type(IDC_HL_TARGET, "全图");
    Click(IDOK);
    EXPECT_EQ(IDOK, Run(obj));
    EXPECT_EQ(1, LinkCount(obj));
    ASSERT_NE(nullptr, FirstLink(obj));
    EXPECT_EQ(10, FirstLink(obj)->LinkType());
    Choose(IDC_HL_TYPE, 0);
    Click(IDOK);
    EXPECT_EQ(IDOK, Run(obj));
    EXPECT_EQ(0, LinkCount(obj));
  }
  EXPECT_EQ(0, LinkCount(text_));
  ASSERT_EQ(1, LinkCount(device_));
  EXPECT_EQ(std::string("工作层设备"), FirstLink(device_)->LinkString());
}

// A layer that keeps nothing new (not editable): OK says so and the dialog stays open; the link
// held before is as it was.
TEST_F(HotLinkTest, ALayerThatCannotKeepTheLinkIsSaidBeforeTheDialogCloses) {
  ASSERT_EQ(1, graph_->AddHotLink(rect_, 9, "甲站", "n"));
  graph_->GetWorkLayer()->SetEditable(0);
  for (CBaseObj* obj : {static_cast<CBaseObj*>(text_), static_cast<CBaseObj*>(rect_)}) {
    compat::modal::ClearShownMessageBoxes();
    Choose(IDC_HL_TYPE, 1);
    Type(IDC_HL_TARGET, "a.svm");
    Click(IDOK);
    AnswerTheBox();
    Click(IDCANCEL);
    int modified = -1;
    EXPECT_EQ(IDCANCEL, Run(obj, &modified));
    EXPECT_EQ(0, modified);
    EXPECT_EQ(std::vector<std::string>{"该对象所在图层不能保存热链接!"}, BoxTexts());
  }
  EXPECT_EQ(0, LinkCount(text_));
  ASSERT_EQ(1, LinkCount(rect_));
  EXPECT_EQ(9, FirstLink(rect_)->LinkType());
  EXPECT_EQ(std::string("甲站"), FirstLink(rect_)->LinkString());
}

TEST_F(HotLinkTest, TargetAndNoteHoldAtMost255BytesOfWholeCharacters) {
  const std::string longText = "a" + std::string(200, 'x') + std::string("\xD6\xD0") + std::string(60, 'y');
  Choose(IDC_HL_TYPE, 9);
  Type(IDC_HL_TARGET, longText);
  Type(IDC_HL_NOTE, std::string(54, 'n') + std::string(220, '\xB0'));  // 54 + 110 characters of two bytes
  Click(IDOK);
  EXPECT_EQ(IDOK, Run(rect_));
  CHotLink* link = FirstLink(rect_);
  ASSERT_NE(nullptr, link);
  EXPECT_EQ(longText.substr(0, 255), link->LinkString());
  // 54 + 2 * 100 = 254 bytes; the next character would end at byte 256.
  EXPECT_EQ(std::string(54, 'n') + std::string(200, '\xB0'), link->LinkNote());
}

TEST_F(HotLinkTest, BrowsingForADisplayOrAProgram) {
  std::filesystem::create_directories(root_->Join("Graph/Sub"));
  std::filesystem::create_directories(root_->Join("other"));
  std::filesystem::create_directories(root_->Join("tools"));
  WriteFile("Graph/Sub/a.svm", "x");
  WriteFile("other/b.svm", "x");
  WriteFile("tools/run.exe", "x");
  struct Case {
    int type;
    std::string answer;
    std::string expected;
    std::vector<std::string> boxes;
  } cases[] = {
      {1, root_->Path() + "\\Graph\\Sub\\a.svm", "Sub\\a.svm", {}},
      {1, root_->Path() + "\\graph\\sub\\A.SVM", "sub\\A.SVM", {}},  // the Graph folder in another case
      {1, gbk::ToUpper(root_->Path()) + "\\Graph\\Sub\\a.svm", "Sub\\a.svm", {}},  // the root in capitals
      {1, root_->Path() + "\\other\\b.svm", "", {"位置选择不对!"}},
      {2, root_->Path() + "\\tools\\run.exe", "run.exe", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    compat::modal::ClearShownMessageBoxes();
    std::string target;
    Choose(IDC_HL_TYPE, c.type);
    Type(IDC_HL_TARGET, "old");
    Command(IDC_HL_BROWSE);  // the button's click, sent as the button sends it
    compat::modal::QueueAnswer(IDOK, c.answer);
    if (!c.boxes.empty()) AnswerTheBox();
    Look([&](HWND d) { target = TextOf(d, IDC_HL_TARGET); });
    Click(IDCANCEL);
    Run(rect_);
    EXPECT_EQ(c.expected, target);
    EXPECT_EQ(c.boxes, BoxTexts());
  }
}

TEST_F(HotLinkTest, WithoutKvrootTheBrowseButtonsChangeNothing) {
  unsetenv("KVROOT");
  for (int type : {1, 2}) {
    compat::modal::ClearShownMessageBoxes();
    std::string target;
    int commands = -1;
    Look([&](HWND d) { commands = static_cast<int>(SendMessage(GetDlgItem(d, IDC_HL_COMMAND), CB_GETCOUNT, 0, 0)); });
    Choose(IDC_HL_TYPE, type);
    Type(IDC_HL_TARGET, "keep");
    Command(IDC_HL_BROWSE);  // the button's click, sent as the button sends it
    AnswerTheBox();
    Look([&](HWND d) { target = TextOf(d, IDC_HL_TARGET); });
    Click(IDCANCEL);
    Run(rect_);
    EXPECT_EQ("keep", target);
    EXPECT_EQ(0, commands);
    EXPECT_EQ(1u, BoxTexts().size());
  }
  setenv("KVROOT", root_->Path().c_str(), 1);
}

TEST_F(HotLinkTest, EditObjectLinkMarksTheProjectOnlyOnAChange) {
  drafton::InstallScriptingDialogs();
  struct Case {
    std::function<void()> steps;
    int marks;
  } cases[] = {
      {[] { Click(IDCANCEL); }, 0},
      {[] {
         Choose(IDC_HL_TYPE, 9);
         Type(IDC_HL_TARGET, "站");
         Click(IDOK);
       },
       1},
      {[] { Click(IDOK); }, 0},  // the same link again
  };
  for (const Case& c : cases) {
    host_.marks = 0;
    c.steps();
    canvas_->EditObjectLink(rect_, 1);
    EXPECT_EQ(c.marks, host_.marks);
  }
  // Nothing for a null object or another mode: no dialog is shown.
  canvas_->EditObjectLink(nullptr, 1);
  canvas_->EditObjectLink(rect_, 3);
  EXPECT_EQ(0u, compat::modal::PendingAnswers());
  SetObjectLinkDialogs(CObjectLinkDialogs());
}

}  // namespace
}  // namespace scriptingtest
