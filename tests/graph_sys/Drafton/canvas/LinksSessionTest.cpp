// A seeded random editing session on a generated power network: creations through the tools
// (link lines, power lines, nodes, devices), breaks, deletes, nudges and alignments, undo and
// redo, each recorded as the canvas records it. After every action the records answer each other
// on both sides and the display's bytes are those of the history position it stands at (an action
// that records nothing changes nothing); undoing everything gives the first file's bytes back,
// redoing everything the last's.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Drafton/CanvasHost.h"
#include "NetworkFixture.h"
#include "ViewWndTestPeer.h"

namespace {

class SessionHost : public CCanvasHost {
 public:
  void GetCurSymbol(short* classId, short* symbolId, short* status) override {
    *classId = classId_;
    *symbolId = symbolId_;
    *status = 0;
  }
  short GetCurSymbolClass() override { return kDeviceFeature; }
  short classId_ = -1, symbolId_ = -1;
};

// A small generator of its own, so that a seed gives the same session everywhere.
class Dice {
 public:
  explicit Dice(std::uint32_t seed) : state_(seed * 2654435761u + 1u) {}
  std::uint32_t Next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return state_;
  }
  int Below(int n) { return n > 0 ? static_cast<int>(Next() % static_cast<std::uint32_t>(n)) : 0; }
  double Between(double lo, double hi) { return lo + (hi - lo) * (Next() % 10000) / 10000.0; }

 private:
  std::uint32_t state_;
};

class LinksSessionTest : public CanvasTest, public ::testing::WithParamInterface<std::uint32_t> {
 protected:
  void SetUp() override {
    CanvasTest::SetUp();
    symbol_.Install();
    host_.classId_ = symbol_.classId;
    host_.symbolId_ = symbol_.symbolId;
    SetCanvasHost(&host_);
    AddDeviceKind(kDeviceFeature, true);
    // The network is drawn in a power layer, which the connection search takes for a device layer;
    // the sample's own network objects go, so that a kind and an id name one object.
    const CEasyList* base = graph_->GetWorkLayer()->GetObjects();
    for (int i = base->GetListLen() - 1; i >= 0; --i) {
      auto* obj = static_cast<CBaseObj*>(base->GetNth(i));
      const int shape = obj->GetObjectShape();
      if (shape == SHAPE_LINKNODE || shape == SHAPE_LINKLINE || shape == SHAPE_POWERLINE || shape == SHAPE_POINTDEVICE) {
        ASSERT_EQ(graph_->RemoveAObject(obj), 1);
        obj->Delete();
      }
    }
    ASSERT_NE(graph_->AddLayer("电力层", LAYER_TYPE_FEATURE, 22, 0), 0);
    graph_->SetWorkLayer("电力层");
    graph_->GetWorkLayer()->SetEditable(1);
    graph_->GetWorkLayer()->SetSelectable(1);
    CViewWndTestPeer::History(*canvas_).SetCapacity(10000);
  }
  void TearDown() override {
    g_FeatureMan.RemoveOneFeature(kDeviceFeature);
    SetCanvasHost(nullptr);
    CanvasTest::TearDown();
    g_SymLib.Empty();
  }

  const CEasyList* Net() { return graph_->GetWorkLayer()->GetObjects(); }
  std::vector<CBaseObj*> OfShapes(std::initializer_list<int> shapes) {
    std::vector<CBaseObj*> out;
    for (int i = 0; i < Net()->GetListLen(); ++i) {
      auto* obj = static_cast<CBaseObj*>(Net()->GetNth(i));
      for (int s : shapes) {
        if (obj->GetObjectShape() == s) out.push_back(obj);
      }
    }
    return out;
  }
  CBaseObj* Pick(Dice& dice, std::initializer_list<int> shapes) {
    const std::vector<CBaseObj*> all = OfShapes(shapes);
    return all.empty() ? nullptr : all[static_cast<std::size_t>(dice.Below(static_cast<int>(all.size())))];
  }
  // A point the network offers: a device's connection point, a node's centre, a point of a bus
  // bar or a power line's vertex; else somewhere free.
  CFPoint NetworkPoint(Dice& dice) {
    CBaseObj* obj = Pick(dice, {SHAPE_POINTDEVICE, SHAPE_LINKNODE, SHAPE_BUSLINE, SHAPE_POWERLINE});
    if (!obj || dice.Below(5) == 0) return CFPoint(dice.Between(30, 370), dice.Between(30, 270));
    switch (obj->GetObjectShape()) {
      case SHAPE_POINTDEVICE: return static_cast<CPointDevice*>(obj)->GetLinkPoint(dice.Below(2));
      case SHAPE_LINKNODE: return obj->GetPosition(0).CenterPoint();
      case SHAPE_BUSLINE: {
        auto* bar = static_cast<CBaseLine*>(obj);
        const CFPoint a = bar->GetPointPos(0), b = bar->GetPointPos(1);
        const double t = dice.Between(0.2, 0.8);
        return CFPoint(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t);
      }
      default: {
        auto* line = static_cast<CBaseLine*>(obj);
        return line->GetPointPos(dice.Below(static_cast<int>(line->GetPointCount())));
      }
    }
  }
  void Click(const CFPoint& p) {
    CFPoint map = p;
    CPoint at;
    canvas_->GetGraphGUI()->MapToClient(&map, &at);
    canvas_->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
    canvas_->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
  }
  void Right() {
    CFPoint map(395, 295);
    CPoint at;
    canvas_->GetGraphGUI()->MapToClient(&map, &at);
    canvas_->SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(at.x, at.y));
    canvas_->SendMessage(WM_RBUTTONUP, 0, MAKELPARAM(at.x, at.y));
  }
  void Draw(Dice& dice, int tool, int points) {
    canvas_->SetDrawTool(tool);
    CFPoint last = NetworkPoint(dice);
    Click(last);
    for (int i = 1; i < points; ++i) {
      // Bends apart from the ends, so that a line never folds back onto a point it joined.
      last = i + 1 == points ? NetworkPoint(dice) : CFPoint(dice.Between(30, 370), dice.Between(30, 270));
      Click(last);
    }
    Right();
  }
  // Ends whatever entry an action left open and the tool with it: Esc, twice.
  void Settle() {
    canvas_->SendMessage(WM_KEYDOWN, VK_ESCAPE, 0);
    canvas_->SendMessage(WM_KEYDOWN, VK_ESCAPE, 0);
    CViewWndTestPeer::ClearSelection(*canvas_);
    compat::modal::ClearShownMessageBoxes();
    // Shown as the editor shows it: objects settle what they draw with on their first paint.
    canvas_->RedrawAll();
  }

  // The generated network the session starts from: devices, bus bars and nodes, joined by link
  // lines and power lines drawn with the tools.
  void Generate(Dice& dice) {
    for (int i = 0; i < 6; ++i) {
      CPointDevice* device = symbol_.At(40 + 60 * i, dice.Between(60, 240));
      ASSERT_TRUE(CViewWndTestPeer::AddNewObject(*canvas_, device));
    }
    for (int i = 0; i < 2; ++i) {
      const double y = i == 0 ? 30 : 275;
      ASSERT_TRUE(CViewWndTestPeer::AddNewObject(*canvas_, NewBusBar({40, y}, {360, y})));
    }
    for (int i = 0; i < 4; ++i) ASSERT_TRUE(CViewWndTestPeer::AddNewObject(*canvas_, NewNode(dice.Between(40, 360), dice.Between(60, 240))));
    CViewWndTestPeer::PushAddRmCommand(*canvas_);
    Settle();
    for (int i = 0; i < 8; ++i) {
      Draw(dice, i % 2 ? SHAPE_POWERLINE : SHAPE_LINKLINE, 2 + dice.Below(2) + (i % 2));
      Settle();
    }
    ASSERT_EQ(CheckLinks(graph_.get()), "");
    CViewWndTestPeer::History(*canvas_).Clear();
  }

  DeviceSymbol symbol_;
  SessionHost host_;
};

TEST_P(LinksSessionTest, RandomActionsKeepTheNetworkWholeAndUndoExactly) {
  Dice dice(GetParam());
  Generate(dice);
  if (HasFatalFailure()) return;
  CURCmdStack& history = CViewWndTestPeer::History(*canvas_);
  // states[k]: the display's bytes while the history's top is k - 1.
  std::vector<Bytes> states{Saved()};
  const std::vector<std::pair<const char*, std::function<void()>>> actions = {
      {"draw a link line", [&] { Draw(dice, SHAPE_LINKLINE, 2 + dice.Below(2)); }},
      {"draw a power line", [&] { Draw(dice, SHAPE_POWERLINE, 3 + dice.Below(2)); }},
      {"place a node", [&] {
         canvas_->SetDrawTool(SHAPE_LINKNODE);
         Click(CFPoint(dice.Between(30, 370), dice.Between(40, 260)));
       }},
      {"place a device", [&] {
         canvas_->SetDrawTool(SHAPE_POINTDEVICE);
         Click(dice.Below(2) ? NetworkPoint(dice) : CFPoint(dice.Between(30, 370), dice.Between(40, 260)));
         if (CViewWndTestPeer::CreateStep(*canvas_) > 0) {
           // Started a connection: the line and the device at its end.
           Click(CFPoint(dice.Between(30, 370), dice.Between(40, 260)));
           Right();
         }
       }},
      {"break a link line", [&] {
         auto* line = static_cast<CBaseLine*>(Pick(dice, {SHAPE_LINKLINE}));
         if (!line || line->GetPointCount() < 2) return;
         const int s = dice.Below(static_cast<int>(line->GetPointCount()) - 1);
         const CFPoint a = line->GetPointPos(s), b = line->GetPointPos(s + 1);
         CFPoint at((a.x + b.x) / 2, (a.y + b.y) / 2);
         CBaseObj* first = nullptr;
         CBaseObj* second = nullptr;
         CViewWndTestPeer::BreakLinkLine(*canvas_, line, &at, &first, &second);
         CViewWndTestPeer::PushAddRmCommand(*canvas_);
       }},
      {"delete", [&] {
         CViewWndTestPeer::ClearSelection(*canvas_);
         for (int n = 1 + dice.Below(2); n > 0; --n) {
           if (CBaseObj* obj = Pick(dice, {SHAPE_POINTDEVICE, SHAPE_LINKNODE, SHAPE_LINKLINE, SHAPE_POWERLINE,
                                           SHAPE_BUSLINE})) {
             CViewWndTestPeer::AddToSelection(*canvas_, obj);
           }
         }
         canvas_->DeleteSelection();
       }},
      {"nudge", [&] {
         CViewWndTestPeer::ClearSelection(*canvas_);
         if (CBaseObj* obj = Pick(dice, {SHAPE_POINTDEVICE, SHAPE_LINKNODE, SHAPE_BUSLINE, SHAPE_POWERLINE})) {
           CViewWndTestPeer::AddToSelection(*canvas_, obj);
         }
         const UINT keys[4] = {VK_LEFT, VK_RIGHT, VK_UP, VK_DOWN};
         g_EditorDefaults.m_nNudgeStep = 1 + dice.Below(8);
         canvas_->NudgeSelection(keys[dice.Below(4)], 1);
       }},
      {"align", [&] {
         CViewWndTestPeer::ClearSelection(*canvas_);
         for (int n = 0; n < 2; ++n) {
           if (CBaseObj* obj = Pick(dice, {SHAPE_POINTDEVICE, SHAPE_LINKNODE})) CViewWndTestPeer::AddToSelection(*canvas_, obj);
         }
         if (dice.Below(2)) canvas_->AlignLeft();
         else canvas_->AlignTop();
       }},
      {"undo", [&] { history.Undo(); }},
      {"redo", [&] { history.Redo(); }},
  };
  constexpr int kActions = 120;
  for (int step = 0; step < kActions; ++step) {
    // Undo and redo come often enough to walk the history back and forth.
    const int roll = dice.Below(14);
    const std::size_t which = roll >= 10 ? (roll < 12 ? 8 : 9) : static_cast<std::size_t>(roll % 8);
    const auto& action = actions[which];
    const std::string trace = "seed " + std::to_string(GetParam()) + ", action " + std::to_string(step) + ": " +
                              action.first;
    SCOPED_TRACE(trace);
    const int top = history.GetTop();
    action.second();
    Settle();
    ASSERT_EQ(CheckLinks(graph_.get()), "");
    const Bytes now = Saved();
    const int at = history.GetTop();
    if (which == 8 || which == 9 || at == top) {
      // A walk through the history, or an action that recorded nothing: the display is exactly
      // what it was at that position.
      ASSERT_LT(static_cast<std::size_t>(at + 1), states.size());
      ASSERT_TRUE(now == states[static_cast<std::size_t>(at + 1)]) << Differ(now, states[static_cast<std::size_t>(at + 1)]);
    } else {
      ASSERT_EQ(at, top + 1) << "one step per action";
      states.resize(static_cast<std::size_t>(at + 1));
      states.push_back(now);
    }
  }
  // The whole history back and forth.
  while (history.CanRedo()) ASSERT_EQ(history.Redo(), 1);
  const Bytes newest = Saved();
  while (history.CanUndo()) {
    ASSERT_EQ(history.Undo(), 1);
    ASSERT_EQ(CheckLinks(graph_.get()), "");
  }
  EXPECT_TRUE(Saved() == states.front()) << "undoing everything gives the first file";
  while (history.CanRedo()) ASSERT_EQ(history.Redo(), 1);
  EXPECT_TRUE(Saved() == newest) << "redoing everything gives the last";
  EXPECT_EQ(CheckLinks(graph_.get()), "");
}

INSTANTIATE_TEST_SUITE_P(Seeds, LinksSessionTest, ::testing::Values(1u, 2u));

}  // namespace
