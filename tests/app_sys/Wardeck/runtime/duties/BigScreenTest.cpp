// The big-screen message built from a view's current display set, and the receiver opening a
// message's displays in the wall's view and taking over button colours by running the buttons'
// event scripts.
#include <lua.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "ViewFixture.h"
#include "graph/ButtonObj.h"
#include "shell/MainFrame.h"

namespace {

struct ButtonSpec {
  std::string layer;
  std::string name;
  std::string script;
  COLORREF colour;
};

// Counts its runs in the Lua global "ran_<name>"; carries both words a state-carrying button needs.
std::string StateScript(const std::string& name) {
  return "ran_" + name + " = (ran_" + name + " or 0) + 1 -- setlayervisible setbtncolor";
}

class BigScreenTest : public ViewTest {
 protected:
  // Displays on the left or the right half, so that opening one does not close the other.
  void WriteButtons(const std::string& relative, const std::vector<ButtonSpec>& buttons, bool right = false) {
    CVGGraph graph;
    graph.NewPic(99, "t");
    std::vector<std::string> layers;
    for (const ButtonSpec& b : buttons) {
      if (std::find(layers.begin(), layers.end(), b.layer) == layers.end()) {
        layers.push_back(b.layer);
        graph.AddLayer(b.layer.c_str(), LAYER_TYPE_FEATURE, 0, 0);
      }
    }
    for (const ButtonSpec& b : buttons) {
      graph.SetWorkLayer(b.layer.c_str());
      auto* button = new CButtonObj(FRECT{100, 100, 200, 150});
      button->SetObjectName(b.name.c_str());
      button->SetScriptLen(static_cast<int>(b.script.size()) + 1);
      button->SetScriptData(b.script.c_str());
      STRUCT_BUTTONOBJINFO info = button->GetObjectInfo();
      info.crButton = b.colour;
      button->SetObjectInfo(info);
      graph.AddAObject(button);
    }
    graph.GetMapPara()->nPaperLength = 1180;
    graph.GetMapPara()->nPaperWidth = 850;
    graph.SetClientRect(right ? CRect(600, 135, 1180, 535) : CRect(10, 135, 590, 535));
    const std::string path = GraphPath(relative);
    ASSERT_EQ(1, graph.SavePic(path.c_str())) << relative;
  }

  static COLORREF ButtonColour(CWardeckView* view, const std::string& path, const char* name) {
    CGWnd* wnd = view->FindDisplayWnd(path.c_str(), 0);
    if (wnd == nullptr) return 0xFFFFFFFF;
    auto* button = dynamic_cast<CButtonObj*>(wnd->GetGraph()->GetObjectbyname(name));
    return button != nullptr ? button->GetObjectInfo().crButton : 0xFFFFFFFF;
  }
  static int Runs(CWardeckView* view, const std::string& name) {
    int runs = 0;
    view->GetScriptRunner().WithState([&](lua_State* L) {
      lua_getfield(L, LUA_GLOBALSINDEX, ("ran_" + name).c_str());
      runs = static_cast<int>(lua_tointeger(L, -1));
      lua_pop(L, 1);
    });
    return runs;
  }
};

TEST_F(BigScreenTest, MessageListsOpenDisplaysOfTheSetWithTheirStateButtons) {
  WriteButtons("P.SVM", {{"a", "K", StateScript("K"), 7451452},
                         {"a", "ONLYCOLOR", "setbtncolor", 5},
                         {"b", "L", StateScript("L"), 3}});
  WriteButtons("Q.SVM", {{"a", "PLAIN", "", 9}}, true);
  CWardeckView* view = MakeView();
  EXPECT_EQ("", view->BuildBigScreenMessage());  // no display: the message is the NUL alone
  view->OpenDisplayCommand("P,Q", 1);
  const std::string p = Resolved("P.SVM"), q = Resolved("Q.SVM");
  // K and L lie in two layers: the earlier layer's first; ONLYCOLOR is no state button.
  EXPECT_EQ("SVM=" + p + ";BTN0=K(7451452);BTN0=L(3);SVM=" + q + ";", view->BuildBigScreenMessage());

  // A closed first display leaves the second its index.
  view->CloseDisplay("P");
  WriteButtons("R.SVM", {{"a", "M", StateScript("M"), 1}});
  view->OpenDisplayCommand("Q,R", 1);
  view->CloseDisplay("Q");
  EXPECT_EQ("SVM=" + Resolved("R.SVM") + ";BTN1=M(1);", view->BuildBigScreenMessage());
}

class BigScreenReceiverTest : public BigScreenTest {
 protected:
  void SetUp() override {
    BigScreenTest::SetUp();
    root_.WriteFile("cfg/nethost.ini",
                    "[全局定义]\n主机个数=1\n[主机1]\n名称=op1\n节点号=1\n地址=127.0.0.1\n角色=SCADA\n");
    const char* saved = std::getenv("KVROOT");
    savedRoot_ = saved ? saved : "";
    setenv("KVROOT", root_.Path().c_str(), 1);
    frame_ = new CMainFrame;
    view_ = MakeView();
    frame_->AddView(view_);
  }
  void TearDown() override {
    CloseViews();
    delete frame_;
    setenv("KVROOT", savedRoot_.c_str(), 1);
    BigScreenTest::TearDown();
  }
  int Apply(const char* sender, const std::string& message) {
    return frame_->ApplyBigScreenMessage(sender, message.c_str(), static_cast<int>(message.size()) + 1);
  }

  std::string savedRoot_;
  CMainFrame* frame_ = nullptr;
  CWardeckView* view_ = nullptr;
};

TEST_F(BigScreenReceiverTest, OpensTheDisplaysAndTakesOverChangedColoursByTheirScripts) {
  WriteButtons("X.SVM", {{"a", "B1", StateScript("B1"), 5}});
  WriteButtons("Y.SVM", {{"a", "B2", StateScript("B2"), 0}, {"a", "B3", "", 1}}, true);
  const std::string x = Resolved("X.SVM"), y = Resolved("Y.SVM");
  EXPECT_EQ(2, Apply("op1", "SVM=" + x + ";BTN0=B1(2);SVM=" + y + ";BTN1=B2(0);BTN1=B3(4);"));
  EXPECT_EQ(2u, ButtonColour(view_, x, "B1"));
  EXPECT_EQ(1, Runs(view_, "B1"));
  EXPECT_EQ(0u, ButtonColour(view_, y, "B2"));  // same colour: no script run
  EXPECT_EQ(0, Runs(view_, "B2"));
  EXPECT_EQ(1u, ButtonColour(view_, y, "B3"));  // no event script: keeps its colour
}

TEST_F(BigScreenReceiverTest, ScaleAtLeastOneMovesAndBelowOneOnlyOpens) {
  WriteButtons("X.SVM", {{"a", "B1", StateScript("B1"), 5}});
  const std::string x = Resolved("X.SVM");
  const struct {
    float scale;
    CRect expected;
  } cases[] = {{0.5f, CRect(10, 135, 590, 535)}, {2.0f, CRect(20, 270, 1180, 1070)}};
  for (const auto& c : cases) {
    frame_->GetSettings().bigScreenXScale = c.scale;
    frame_->GetSettings().bigScreenYScale = c.scale;
    view_->CloseDisplay(x.c_str());
    ASSERT_EQ(1, Apply("op1", "SVM=" + x + ";"));
    CGWnd* wnd = view_->FindDisplayWnd(x.c_str(), 0);
    ASSERT_NE(nullptr, wnd);
    CRect placed;
    wnd->GetWindowRect(&placed);
    view_->ScreenToClient(&placed);
    EXPECT_EQ(c.expected, placed) << c.scale;
  }
}

TEST_F(BigScreenReceiverTest, OutsideSendersAndFilesAreDropped) {
  WriteButtons("X.SVM", {{"a", "B1", StateScript("B1"), 5}});
  compat::MakeDirectories(root_.Path() + "/other");
  CVGGraph outside;
  outside.NewPic(99, "t");
  ASSERT_EQ(1, outside.SavePic((root_.Path() + "\\other\\O.SVM").c_str()));
  const std::string x = Resolved("X.SVM");
  const struct {
    const char* sender;
    std::string path;
  } cases[] = {
      {"intruder", x},
      {"", x},
      {"op1", root_.Path() + "\\other\\O.SVM"},
      {"op1", root_.Path() + "\\graph\\..\\other\\O.SVM"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(0, Apply(c.sender, "SVM=" + c.path + ";BTN0=B1(2);")) << c.sender << " " << c.path;
    EXPECT_EQ(0, view_->GetDisplayWndCount());
    EXPECT_EQ(0, Runs(view_, "B1"));
  }
}

}  // namespace
