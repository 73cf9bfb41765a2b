// Display files with state-carrying buttons, a view to publish them and a main frame that receives
// big-screen messages.
#pragma once

#include <lua.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "ViewFixture.h"
#include "graph/ButtonObj.h"
#include "script/ScriptLibrary.h"
#include "shell/MainFrame.h"

struct ButtonSpec {
  std::string layer;
  std::string name;
  std::string script;
  COLORREF colour;
};

// Counts its runs in the Lua global "ran_<name>"; carries both words a state-carrying button needs.
inline std::string StateScript(const std::string& name) {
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
  // The runs counted in the globals of the view's display windows (each has its own).
  static int Runs(CWardeckView* view, const std::string& name) {
    int runs = 0;
    view->GetScriptRunner().WithState([&](lua_State* L) {
      for (int i = 0; i < view->GetDisplayWndCount(); ++i) {
        wardeck::script::PushEnvironment(L, view->GetDisplayWnd(i));
        lua_getfield(L, -1, ("ran_" + name).c_str());
        runs += static_cast<int>(lua_tointeger(L, -1));
        lua_pop(L, 2);
      }
    });
    return runs;
  }
};

class BigScreenReceiverTest : public BigScreenTest {
 protected:
  void SetUp() override {
    BigScreenTest::SetUp();
    // op1 is an operator workstation; scada is a host of the table that is none.
    root_.WriteFile("cfg/nethost.ini",
                    "[全局定义]\n主机个数=2\n[主机1]\n名称=op1\n节点号=1\n地址=127.0.0.1\n角色=SCADA,MMI\n"
                    "[主机2]\n名称=scada\n节点号=2\n地址=127.0.0.3\n角色=SCADA,FES\n");
    const char* saved = std::getenv("KVROOT");
    savedRoot_ = saved ? saved : "";
    setenv("KVROOT", root_.Path().c_str(), 1);
    frame_ = new CMainFrame;
    view_ = MakeView();
    frame_->AddScreenView(view_);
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
