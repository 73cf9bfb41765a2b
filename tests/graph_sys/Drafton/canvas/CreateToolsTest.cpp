// Creating objects on the canvas: the tool choice, the points each tool takes and the object it
// builds, the right button and Esc, symbols from the palette's choice, one undo step per object,
// and XOR feedback that leaves the window as the renderer drew it.
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "CanvasFixture.h"
#include "Drafton/PublicEdit.h"
#include "graph/AtsEdge.h"
#include "graph/AtsObj.h"
#include "graph/CounterObj.h"
#include "graph/StatusObj.h"
#include "graph/SymbolLib.h"
#include "graph/YaoCeObj.h"
#include "ViewWndTestPeer.h"
#include "canvas_ids.h"

namespace {

// The palette's choice as the frame would report it.
class PaletteHost : public CCanvasHost {
 public:
  void GetCurSymbol(short* classId, short* symbolId, short* status) override {
    if (classId_ < 0 || symbolId_ < 0 || status_ < 0) return;
    *classId = classId_;
    *symbolId = symbolId_;
    *status = status_;
  }
  short GetCurSymbolClass() override { return classFeature_; }
  // The palette shows the drawing tool in use (0: none).
  void DrawToolChanged(CViewWnd*, int code) override { drawTool_ = code; }
  short classId_ = -1, symbolId_ = -1, status_ = -1, classFeature_ = 0;
  int drawTool_ = 0;
};

class CreateToolsTest : public CanvasTest {
 protected:
  void SetUp() override {
    CanvasTest::SetUp();
    SetCanvasHost(&host_);
    g_SymLib.Empty();
    // A symbol 20 wide and 10 high whose status picture is a group of two rectangles.
    auto* picture = new CObjContainer(CFRect(0, 0, 0, 0));
    picture->AddObj(Own(new CRectObj(FRECT{0, 0, 20, 10}), RGB(0, 0, 200)), "");
    picture->AddObj(Own(new CRectObj(FRECT{5, 2, 15, 8}), RGB(200, 0, 0)), "");
    picture->FinishAdd();
    g_SymLib.AddSymbolObject("开关", "断路器", picture);
    CSymbol* symbol = g_SymLib.GetSymbol("开关", "断路器");
    ASSERT_NE(symbol, nullptr);
    symbol->GetSymbolID(host_.classId_, host_.symbolId_);
    host_.status_ = 0;
  }
  void TearDown() override {
    SetCanvasHost(nullptr);
    CanvasTest::TearDown();
    g_SymLib.Empty();
  }

  CPoint Client(double x, double y) {
    CFPoint p(x, y);
    CPoint out;
    canvas_->GetGraphGUI()->MapToClient(&p, &out);
    return out;
  }
  // The mouse's messages to the canvas at a map point; flags: the keys held (MK_SHIFT).
  void Click(double x, double y, UINT flags = 0) {
    const CPoint at = Client(x, y);
    canvas_->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON | flags, MAKELPARAM(at.x, at.y));
    canvas_->SendMessage(WM_LBUTTONUP, flags, MAKELPARAM(at.x, at.y));
  }
  void Move(double x, double y, UINT flags = 0) {
    const CPoint at = Client(x, y);
    canvas_->SendMessage(WM_MOUSEMOVE, flags, MAKELPARAM(at.x, at.y));
  }
  void Right(double x = 390, double y = 290) {
    const CPoint at = Client(x, y);
    canvas_->SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(at.x, at.y));
    canvas_->SendMessage(WM_RBUTTONUP, 0, MAKELPARAM(at.x, at.y));
  }
  // Esc: ends whatever tool is current, the placing of group copies too.
  void Esc() { canvas_->SendMessage(WM_KEYDOWN, VK_ESCAPE, 0); }
  int Count() { return WorkObjects()->GetListLen(); }
  CBaseObj* Last() { return Work(Count() - 1); }
  static std::vector<std::pair<double, double>> Vertices(CBaseObj* obj) {
    std::vector<std::pair<double, double>> out;
    auto* line = dynamic_cast<CBaseLine*>(obj);
    if (!line) return out;
    for (int i = 0; i < static_cast<int>(line->GetPointCount()); ++i) out.emplace_back(line->GetPointPos(i).x, line->GetPointPos(i).y);
    return out;
  }
  static std::vector<double> Rect(CBaseObj* obj) {
    CFRect r = obj->GetObjectRect();
    return {r.left, r.top, r.right, r.bottom};
  }
  compat::PixelSurface Painted() {
    canvas_->Invalidate(FALSE);
    return Shot();
  }
  static int Differ(const compat::PixelSurface& a, const compat::PixelSurface& b) {
    int n = 0;
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) n += a.GetPixel(x, y) != b.GetPixel(x, y);
    }
    return n;
  }

  PaletteHost host_;
};

TEST_F(CreateToolsTest, ChoosingATool) {
  // What a tool was chosen with shows in what its clicks make.
  auto powerLine = [&](double y) {
    Click(10, y);
    Click(60, y + 30);
    Click(90, y);
    Right();
    return dynamic_cast<CDevPowerLine*>(Last());
  };
  struct Case {
    const char* what;
    std::function<void()> choose;
    std::function<void()> check;
  };
  const std::vector<Case> cases = {
      {"cable", [&] { canvas_->SetDrawTool(261); },
       [&] {
         CDevPowerLine* line = powerLine(200);
         ASSERT_NE(line, nullptr);
         EXPECT_EQ(line->GetLayMode(), LAYMODE_CABLE);
       }},
      {"power line clears cable",
       [&] {
         canvas_->SetDrawTool(261);
         canvas_->SetDrawTool(260);
       },
       [&] {
         CDevPowerLine* line = powerLine(240);
         ASSERT_NE(line, nullptr);
         EXPECT_EQ(line->GetLayMode(), LAYMODE_MARKER);
       }},
      {"device", [&] { canvas_->SetDrawTool(258); },
       [&] {
         const int before = Count();
         Click(200, 280);
         ASSERT_EQ(Count(), before + 1) << "the click places a device";
         EXPECT_EQ(Last()->GetObjectShape(), SHAPE_POINTDEVICE);
       }},
      {"device keeps a sequence under way",
       [&] {
         // A link node, then the device tool's click on it starts a link line from it.
         canvas_->SetDrawTool(18);
         Click(300, 250);
         canvas_->SetDrawTool(258);
         Click(300, 250);
         ASSERT_EQ(CViewWndTestPeer::CreateStep(*canvas_), 1);
         canvas_->SetDrawTool(258);
       },
       [&] {
         const int before = Count();
         Click(340, 280);
         EXPECT_EQ(Count(), before) << "the click is a link line's point, not a device";
         Click(370, 280);
         Right();
         // The palette's symbol has no connection points: no device follows the line.
         ASSERT_EQ(Count(), before + 1) << "the link line";
         EXPECT_EQ(Last()->GetObjectShape(), SHAPE_LINKLINE);
       }},
      {"group copy ignores",
       [&] {
         canvas_->SetDrawTool(257);
         canvas_->SetDrawTool(4);
       },
       [&] {
         EXPECT_EQ(host_.drawTool_, 257);
         const int before = Count();
         Click(150, 280);
         ASSERT_EQ(Count(), before + 1) << "one click places a copy";
         EXPECT_NE(dynamic_cast<CObjContainer*>(Last()), nullptr);
       }},
      {"plain", [&] { canvas_->SetDrawTool(6); },
       [&] {
         Click(10, 270);
         Click(60, 290);
         EXPECT_EQ(Last()->GetObjectShape(), 6);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.choose();
    c.check();
    canvas_->SetDrawTool(0);
  }
  // A polyline half entered: another tool frees its points and erases its band where it was drawn.
  const compat::PixelSurface clean = Painted();
  canvas_->SetDrawTool(2);
  Click(40, 230);
  Click(120, 260);
  Move(180, 220);
  EXPECT_GT(Differ(Shot(), clean), 0) << "the band shows";
  canvas_->SetDrawTool(6);
  EXPECT_EQ(CViewWndTestPeer::PolyHead(*canvas_), nullptr);
  EXPECT_EQ(CViewWndTestPeer::CreateStep(*canvas_), 0);
  EXPECT_EQ(Differ(Shot(), clean), 0) << "no trace of the polyline's band";
}

TEST_F(CreateToolsTest, EveryToolBuildsItsObject) {
  struct Case {
    int tool;
    std::vector<std::pair<double, double>> clicks;
    bool right;
    int shape;
    int feature;
  };
  const std::vector<Case> cases = {
      {1, {{10, 220}, {60, 250}}, false, 2, 0},       {2, {{10, 220}, {60, 250}, {90, 220}}, true, 2, 0},
      {3, {{10, 220}, {60, 250}, {90, 220}}, true, 3, 0},  {4, {{10, 220}, {60, 250}}, false, 4, 0},
      {5, {{10, 220}, {60, 250}}, false, 5, 0},       {6, {{10, 220}, {60, 250}}, false, 6, 0},
      {8, {{10, 220}, {60, 250}}, false, 8, 0},       {11, {{10, 220}, {60, 250}}, false, 11, 0},
      {13, {{10, 220}, {60, 250}}, false, 13, 0},     {14, {{10, 220}, {60, 250}}, false, 14, 0},
      {15, {{10, 220}, {60, 250}}, false, 15, 0},     {18, {{40, 240}}, false, 18, 51},
      {19, {{10, 220}, {60, 250}}, true, 19, 52},     {21, {{10, 220}, {60, 250}}, false, 21, 0},
      {22, {{10, 220}, {60, 250}}, false, 22, 0},     {23, {{10, 220}, {60, 250}}, false, 23, 0},
      {24, {{10, 220}, {60, 250}}, false, 24, 0},     {25, {{10, 220}, {60, 250}}, false, 25, 0},
      {32, {{10, 220}, {60, 250}}, false, 32, 0},     {34, {{10, 220}, {60, 250}}, false, 34, 0},
      {259, {{10, 220}, {60, 250}}, false, 259, 2},   {260, {{10, 220}, {60, 250}, {90, 220}}, true, 260, 21},
      {263, {{40, 240}}, false, 263, 53},             {264, {{10, 220}, {60, 250}}, false, 264, 0},
      {265, {{10, 220}, {60, 250}}, false, 265, 0},   {268, {{10, 220}, {60, 250}}, false, 268, 0},
      {271, {{40, 240}}, false, 271, 0},              {272, {{10, 220}, {60, 250}}, false, 272, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tool);
    const int before = Count();
    const int steps = CViewWndTestPeer::History(*canvas_).GetCount();
    const Bytes bytesBefore = Saved();
    canvas_->SetDrawTool(c.tool);
    for (const auto& p : c.clicks) Click(p.first, p.second);
    if (c.right) Right();
    ASSERT_EQ(Count(), before + 1);
    CBaseObj* obj = Last();
    EXPECT_EQ(obj->GetObjectShape(), c.shape);
    EXPECT_EQ(static_cast<int>(obj->GetFeatureType()), c.feature);
    const std::string name = obj->GetObjectName();
    const std::string want = "0_0_" + std::string(static_cast<const char*>(GetObjectTypeName(c.shape))) + "_" +
                             std::to_string(obj->GetObjectID());
    EXPECT_EQ(name, want);
    EXPECT_EQ(CViewWndTestPeer::History(*canvas_).GetCount(), steps + 1) << "one undo step";
    ASSERT_NE(canvas_->GetSelection(), nullptr);
    EXPECT_EQ(canvas_->GetSelection()->GetNth(0), obj) << "the new object is selected";
    EXPECT_EQ(host_.drawTool_, 0) << "dropped without continuous creation";
    EXPECT_EQ(CViewWndTestPeer::RubberPts(*canvas_), nullptr);
    if (c.tool == 263) {
      EXPECT_STREQ(static_cast<CTextObj*>(obj)->GetText(), "##.##");
    }
    if (c.tool == 271) {
      EXPECT_STREQ(static_cast<CTextObj*>(obj)->GetText(), "**.**");
    }
    if (c.tool == 34) {
      EXPECT_EQ(static_cast<CCounterObj*>(obj)->GetDrawType(), 1);
    }
    if (c.tool == 22) {
      EXPECT_EQ(static_cast<CAtsObj*>(obj)->GetDrawType(), 1);
    }
    if (c.tool == 32) {
      EXPECT_EQ(static_cast<CAtsEdge*>(obj)->GetDrawType(), 1);
    }
    if (c.tool == 18) {
      const std::vector<double> r = Rect(obj);
      EXPECT_NEAR(r[2] - r[0], 6.4, 1e-9);
      EXPECT_NEAR(r[3] - r[1], 6.4, 1e-9);
      EXPECT_NEAR((r[0] + r[2]) / 2, 40, 1e-9);
      EXPECT_NEAR((r[1] + r[3]) / 2, 240, 1e-9);
    }
    // The step gives the display's bytes back, and redone the bytes after it.
    const Bytes bytesAfter = Saved();
    ASSERT_EQ(CViewWndTestPeer::History(*canvas_).Undo(), 1);
    EXPECT_EQ(Saved(), bytesBefore);
    ASSERT_EQ(CViewWndTestPeer::History(*canvas_).Redo(), 1);
    EXPECT_EQ(Saved(), bytesAfter);
  }
}

TEST_F(CreateToolsTest, PointsOfBoxesAndLines) {
  struct Case {
    const char* what;
    int tool;
    int ortho;
    UINT flags;
    std::vector<std::pair<double, double>> clicks;
    std::vector<double> rect;
    std::vector<std::pair<double, double>> vertices;
  };
  const std::vector<Case> cases = {
      {"corners in any order", 4, 0, 0, {{10, 20}, {4, 30}}, {4, 20, 10, 30}, {}},
      {"shift squares", 4, 0, MK_SHIFT, {{100, 200}, {110, 204}}, {100, 200, 104, 204}, {}},
      {"shift squares leftward", 4, 0, MK_SHIFT, {{100, 200}, {90, 204}}, {96, 200, 100, 204}, {}},
      {"orthogonal does not square", 4, 2, 0, {{100, 200}, {110, 204}}, {100, 200, 110, 204}, {}},
      {"orthogonal line", 1, 2, 0, {{100, 200}, {150, 210}}, {}, {{100, 200}, {150, 200}}},
      {"orthogonal polyline", 2, 2, 0, {{0, 200}, {10, 230}, {40, 234}}, {},
       {{0, 200}, {0, 230}, {40, 230}}},
      {"exact polyline", 2, 0, 0, {{0, 200}, {10, 203}, {20, 200}}, {}, {{0, 200}, {10, 203}, {20, 200}}},
  };
  // The points as entered: the cases' objects lie close together and would snap to each other.
  CViewWndTestPeer::SnapLinks(*canvas_) = FALSE;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CViewWndTestPeer::OrthoMode(*canvas_) = c.ortho;
    canvas_->SetDrawTool(c.tool);
    for (std::size_t i = 0; i < c.clicks.size(); ++i) {
      Move(c.clicks[i].first, c.clicks[i].second, i ? c.flags : 0);
      Click(c.clicks[i].first, c.clicks[i].second, i ? c.flags : 0);
    }
    if (c.tool == 2) Right(300, 100);
    if (!c.rect.empty()) {
      EXPECT_EQ(Rect(Last()), c.rect);
    }
    if (!c.vertices.empty()) {
      EXPECT_EQ(Vertices(Last()), c.vertices);
    }
  }
}

TEST_F(CreateToolsTest, TheRightButton) {
  struct Case {
    const char* what;
    int tool;
    BOOL continuous;
    int clicks;
    int wantAdded;
    int wantTool;
    const char* wantMessage;
  };
  const std::vector<Case> cases = {
      {"before any point", 4, FALSE, 0, 0, 0, nullptr},
      {"before any point, continuous", 2, TRUE, 0, 0, 0, nullptr},
      {"after a box corner", 4, TRUE, 1, 0, 0, nullptr},
      {"after a line's first point", 1, TRUE, 1, 0, 1, nullptr},
      {"after a line's first point, single", 1, FALSE, 1, 0, 0, nullptr},
      {"two points of a polygon", 3, FALSE, 2, 0, 0, "小于3点不能组成多变形"},
      {"two points of a polyline", 2, TRUE, 2, 0, 2, "小于3点不能组成多变形"},
      {"two points of a power line", 260, FALSE, 2, 0, 0, "小于3点不能组成多变形"},
      {"two points of a link line", 19, FALSE, 2, 1, 0, nullptr},
      {"one point of a polyline", 2, FALSE, 1, 0, 0, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    g_EditorDefaults.m_bContinuousCreate = c.continuous;
    const int before = Count();
    canvas_->SetDrawTool(c.tool);
    for (int i = 0; i < c.clicks; ++i) Click(20 + 30 * i, 230 + 10 * i);
    Move(200, 260);
    ShownTexts();
    Right();
    EXPECT_EQ(Count(), before + c.wantAdded);
    EXPECT_EQ(host_.drawTool_, c.wantTool);
    EXPECT_EQ(CViewWndTestPeer::CreateStep(*canvas_), 0);
    EXPECT_EQ(CViewWndTestPeer::PolyHead(*canvas_), nullptr);
    EXPECT_EQ(CViewWndTestPeer::RubberPts(*canvas_), nullptr);
    const std::vector<std::string> shown = ShownTexts();
    if (c.wantMessage) {
      EXPECT_EQ(shown, std::vector<std::string>{c.wantMessage});
    } else {
      EXPECT_TRUE(shown.empty());
    }
    canvas_->SetDrawTool(0);
  }
  // A double click adds the point of its first press alone and the entry goes on.
  g_EditorDefaults.m_bContinuousCreate = FALSE;
  canvas_->SetDrawTool(2);
  Click(10, 210);
  Click(50, 240);  // the first press of a double click; the second goes to the double-click handling
  EXPECT_EQ(CViewWndTestPeer::CreateStep(*canvas_), 2);
  EXPECT_EQ(host_.drawTool_, 2);
}

TEST_F(CreateToolsTest, EscEndsOneThingInOrder) {
  struct Case {
    const char* what;
    int tool;
    BOOL continuous;
    int clicks;
    int wantTool;
  };
  // Esc gives up what is under way and leaves the drawing tool, continuous creation or not.
  const std::vector<Case> cases = {
      {"box under way", 4, TRUE, 1, 0},        {"polyline under way", 2, TRUE, 2, 0},
      {"link node, single", 18, FALSE, 0, 0},  {"link node, continuous", 18, TRUE, 0, 0},
      {"sign, continuous", 267, TRUE, 0, 0},   {"measured value, continuous", 263, TRUE, 0, 0},
      {"group copy, continuous", 257, TRUE, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    g_EditorDefaults.m_bContinuousCreate = c.continuous;
    const int before = Count();
    canvas_->SetDrawTool(0);
    canvas_->SetDrawTool(c.tool);
    for (int i = 0; i < c.clicks; ++i) Click(20 + 30 * i, 230);
    CViewWndTestPeer::EndOperation(*canvas_);
    EXPECT_EQ(host_.drawTool_, c.wantTool);
    EXPECT_EQ(Count(), before);
    EXPECT_EQ(CViewWndTestPeer::RubberPts(*canvas_), nullptr);
    EXPECT_EQ(CViewWndTestPeer::PolyHead(*canvas_), nullptr);
    canvas_->SetDrawTool(0);
  }
  // Vertex editing, the zoom box or the break tool chosen after a drawing tool ends it; Esc leaves
  // each for the selection tool in the mode it had: pick after drawing, else the polygon.
  const std::vector<std::function<void()>> tools = {
      [&] {
        CViewWndTestPeer::SelectSingleObject(*canvas_, FirstOfShape(SHAPE_POLYLINE));
        canvas_->SendMessage(WM_COMMAND, ID_OBJ_ADD_VERTEX, 0);
        ASSERT_TRUE(canvas_->IsAddVertexMode());
      },
      [&] { canvas_->ToggleZoomMode(2); },
      [&] {
        CViewWndTestPeer::SelectSingleObject(*canvas_, FirstOfShape(SHAPE_LINKLINE));
        canvas_->SendMessage(WM_COMMAND, ID_OBJ_BREAK_LINK, 0);
      },
  };
  for (int tool = 0; tool < 3; ++tool) {
    for (bool afterDrawing : {true, false}) {
      SCOPED_TRACE(std::to_string(tool) + (afterDrawing ? " after drawing" : " after polygon selection"));
      canvas_->SelectTool();
      if (afterDrawing) {
        canvas_->SetDrawTool(4);
      } else {
        canvas_->TogglePolySelect();
      }
      ASSERT_NO_FATAL_FAILURE(tools[tool]());
      EXPECT_EQ(host_.drawTool_, 0);
      EXPECT_EQ(canvas_->IsSelectTool() + canvas_->IsPolySelect(), 0) << "the tool chosen is current";
      CViewWndTestPeer::EndOperation(*canvas_);
      EXPECT_EQ(canvas_->IsAddVertexMode(), FALSE);
      EXPECT_EQ(canvas_->GetZoomMode(), 0);
      EXPECT_EQ(canvas_->IsSelectTool(), afterDrawing ? 1 : 0) << "after drawing, selection goes on in pick mode";
      EXPECT_EQ(canvas_->IsPolySelect(), afterDrawing ? 0 : 1);
      canvas_->DeselectAll();
    }
  }
  canvas_->SelectTool();
}

TEST_F(CreateToolsTest, SymbolsFromThePalette) {
  // No choice, and a choice the library no longer holds: the message, nothing created.
  struct Case {
    const char* what;
    int tool;
    short classFeature;
    bool stale;
    const char* message;
  };
  const std::vector<Case> refusals = {
      {"no choice", 17, 100, false, "没有选择设备对象!"},
      {"stale choice", 17, 100, true, "没有选择设备对象!"},
      {"stale device", 258, 100, true, "没有选择设备对象!"},
      {"stale sign", 267, 252, true, "没有选择设备对象!"},
      {"stale status", 266, 253, true, "没有选择设备对象!"},
      {"stale group copy", 17, 1001, true, "没有选择的图符!"},
  };
  const PaletteHost chosen = host_;
  for (const Case& c : refusals) {
    SCOPED_TRACE(c.what);
    host_ = chosen;
    host_.classFeature_ = c.classFeature;
    if (c.stale) {
      host_.symbolId_ = static_cast<short>(host_.symbolId_ + 7);
    } else {
      host_.classId_ = host_.symbolId_ = host_.status_ = -1;
    }
    const int before = Count();
    Esc();
    canvas_->SetDrawTool(c.tool);
    ShownTexts();
    Click(200, 250);
    EXPECT_EQ(Count(), before);
    EXPECT_EQ(ShownTexts(), std::vector<std::string>{c.message});
    Esc();
  }

  // Each symbol tool places one object of the chosen symbol centred on the click.
  struct Placed {
    int tool;
    short classFeature;
    int shape;
  };
  for (const Placed& c : std::vector<Placed>{{17, 100, 17}, {258, 100, 258}, {266, 253, 266}, {267, 252, 267}}) {
    SCOPED_TRACE(c.tool);
    host_ = chosen;
    host_.classFeature_ = c.classFeature;
    Esc();  // a fresh tool, no device-then-link sequence under way
    canvas_->SetDrawTool(c.tool);
    Click(200, 250);
    EXPECT_EQ(Last()->GetObjectShape(), c.shape);
    EXPECT_EQ(static_cast<int>(Last()->GetFeatureType()), c.classFeature);
    EXPECT_EQ(Rect(Last()), (std::vector<double>{190, 245, 210, 255}));
    EXPECT_TRUE(ShownTexts().empty());
  }

  // A class above 1000 places a copy of the status picture and keeps tool 257 while continuous.
  g_EditorDefaults.m_bContinuousCreate = TRUE;
  host_ = chosen;
  host_.classFeature_ = 1001;
  canvas_->SetDrawTool(17);
  Click(100, 250);
  CBaseObj* copy = Last();
  EXPECT_NE(dynamic_cast<CObjContainer*>(copy), nullptr);
  EXPECT_EQ(static_cast<int>(copy->GetFeatureType()), 0);
  EXPECT_EQ(Rect(copy), (std::vector<double>{90, 245, 110, 255}));
  // The next click, after another tool was chosen, places a second copy.
  canvas_->SetDrawTool(4);
  const int copies = Count();
  Click(140, 250);
  ASSERT_EQ(Count(), copies + 1) << "the palette is ignored while copies are placed";
  EXPECT_NE(dynamic_cast<CObjContainer*>(Last()), nullptr);
  EXPECT_EQ(host_.drawTool_, 17);
  Right();
  EXPECT_EQ(host_.drawTool_, 0);

  // A status picture of one plain object is copied at its own size, centred on the click.
  g_SymLib.AddSymbolObject("开关", "单图", Own(new CRectObj(FRECT{0, 0, 8, 6}), RGB(0, 0, 0)));
  g_SymLib.GetSymbol("开关", "单图")->GetSymbolID(host_.classId_, host_.symbolId_);
  canvas_->SetDrawTool(17);
  Click(300, 250);
  EXPECT_EQ(Last()->GetObjectShape(), SHAPE_RECT);
  EXPECT_EQ(Rect(Last()), (std::vector<double>{296, 247, 304, 253}));
  Right();
}

TEST_F(CreateToolsTest, DeviceThenLinkPlacesTheDeviceFacingTheLastSegment) {
  // A device with five connection points: two on the left (a tie), top, bottom, right.
  auto* picture = new CObjContainer(CFRect(0, 0, 0, 0));
  picture->AddObj(Own(new CRectObj(FRECT{0, 0, 20, 10}), RGB(0, 0, 200)), "");
  const double centres[5][2] = {{0, 2}, {0, 8}, {10, 0}, {10, 10}, {20, 5}};
  for (const auto& c : centres) {
    picture->AddObj(Own(new CLinkNode(CFRect(c[0] - 1, c[1] - 1, c[0] + 1, c[1] + 1)), RGB(0, 0, 0)), "");
  }
  picture->FinishAdd();
  g_SymLib.AddSymbolObject("开关", "刀闸", picture);
  g_SymLib.GetSymbol("开关", "刀闸")->GetSymbolID(host_.classId_, host_.symbolId_);
  host_.classFeature_ = 100;
  struct Case {
    const char* what;
    CFPoint before, last;
    int point;  // the connection point placed on the line's end
  };
  const std::vector<Case> cases = {
      {"rightward: the leftmost, lower index of the tie", CFPoint(100, 150), CFPoint(160, 160), 0},
      {"leftward: the rightmost", CFPoint(160, 150), CFPoint(100, 160), 4},
      {"steep toward larger y: the smallest y", CFPoint(100, 100), CFPoint(110, 160), 2},
      {"steep toward smaller y: the largest y", CFPoint(100, 160), CFPoint(110, 100), 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A link node where the line starts.
    canvas_->SetDrawTool(18);
    Click(c.before.x, c.before.y);
    const Bytes before = Saved();
    const int count = Count();
    const int steps = CViewWndTestPeer::History(*canvas_).GetCount();
    // The device tool's click on a link node starts the link line from it.
    canvas_->SetDrawTool(258);
    Click(c.before.x, c.before.y);
    ASSERT_EQ(CViewWndTestPeer::CreateStep(*canvas_), 1);
    Click(c.last.x, c.last.y);
    Right();
    ASSERT_EQ(Count(), count + 2) << "the line and the device";
    auto* line = dynamic_cast<CLinkLine*>(Work(count));
    auto* device = dynamic_cast<CPointDevice*>(Work(count + 1));
    ASSERT_NE(line, nullptr);
    ASSERT_NE(device, nullptr);
    const CFPoint at = device->GetLinkPoint(c.point);
    EXPECT_NEAR(at.x, c.last.x, 1e-9);
    EXPECT_NEAR(at.y, c.last.y, 1e-9);
    EXPECT_EQ(host_.drawTool_, 0) << "258 again, then dropped without continuous creation";
    EXPECT_EQ(CViewWndTestPeer::History(*canvas_).GetCount(), steps + 1) << "one step for all of it";
    ASSERT_EQ(CViewWndTestPeer::History(*canvas_).Undo(), 1);
    EXPECT_EQ(Saved(), before);
    ASSERT_EQ(CViewWndTestPeer::History(*canvas_).Redo(), 1);
  }
  // With continuous creation the device tool stays for the next device, the sequence over: its
  // next click places a device.
  g_EditorDefaults.m_bContinuousCreate = TRUE;
  canvas_->SetDrawTool(258);
  Click(100, 150);
  Click(160, 150);
  Right();
  EXPECT_EQ(host_.drawTool_, 258);
  const int count = Count();
  Click(60, 280);
  ASSERT_EQ(Count(), count + 1);
  EXPECT_EQ(Last()->GetObjectShape(), SHAPE_POINTDEVICE);
}

TEST_F(CreateToolsTest, BadInputCreatesNothing) {
  // A click outside the client rectangle (the mouse is captured) does nothing at all.
  canvas_->SetDrawTool(4);
  for (int x : {kWidth, -1}) {
    canvas_->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, 10));
    canvas_->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(x, 10));
  }
  EXPECT_EQ(CViewWndTestPeer::CreateStep(*canvas_), 0);
  EXPECT_EQ(CViewWndTestPeer::RubberPts(*canvas_), nullptr);
  // A device layer as work layer refuses new objects: its message, the object deleted, nothing
  // recorded, and the entry reset as after an object.
  graph_->SetWorkLayer("设备层");
  const Bytes before = Saved();
  const int steps = CViewWndTestPeer::History(*canvas_).GetCount();
  for (int tool : {4, 263, 17}) {
    SCOPED_TRACE(tool);
    host_.classFeature_ = 100;
    canvas_->SetDrawTool(tool);
    ShownTexts();
    Click(20, 220);
    if (tool == 4) Click(60, 250);
    EXPECT_EQ(ShownTexts(), std::vector<std::string>{"添加对象失败,对象所属图层不存在!"});
    EXPECT_EQ(CViewWndTestPeer::History(*canvas_).GetCount(), steps);
    EXPECT_EQ(CViewWndTestPeer::RubberPts(*canvas_), nullptr);
    EXPECT_EQ(canvas_->GetSelection(), nullptr);
  }
  EXPECT_EQ(Saved(), before);
}

TEST_F(CreateToolsTest, ResizingASymbolSetsTheDefaultSizeOfItsClass) {
  host_.classFeature_ = 100;
  canvas_->SetDrawTool(258);
  Click(200, 250);
  CFRect resized(0, 0, 40, 20);
  canvas_->UpdateSymbolDefaultRect(Last(), &resized);
  CFRect r;
  ASSERT_TRUE(g_SymLib.GetSymbol(host_.classId_, host_.symbolId_)->GetStatusDefaultRect(0, r));
  EXPECT_DOUBLE_EQ(r.right - r.left, 40);
  EXPECT_DOUBLE_EQ(r.bottom - r.top, 20) << "40 times the picture's own ratio of 1/2";
}

TEST_F(CreateToolsTest, TypedTextIsAddedWhenTheTextBoxEnds) {
  struct Case {
    const char* what;
    const char* typed;
    int ending;  // 0 Enter, 1 Escape, 2 focus lost
    bool added;
  };
  const std::vector<Case> cases = {
      {"Enter", "进线", 0, true},      {"Escape", "进线", 1, false},
      {"empty", "", 0, false},        {"focus lost", "出线", 2, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Bytes before = Saved();
    const int count = Count();
    const int steps = CViewWndTestPeer::History(*canvas_).GetCount();
    canvas_->SetDrawTool(12);
    Click(60, 250);
    CWnd* box = CViewWndTestPeer::GetTextBox(*canvas_);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->GetDlgCtrlID(), 102);
    EXPECT_EQ(Count(), count) << "nothing before the box ends";
    box->SetWindowText(c.typed);
    compat::PumpPendingMessages();
    EXPECT_EQ(Count(), count);
    if (c.ending == 2) {
      canvas_->SetFocus();
    } else {
      box->SendMessage(WM_KEYDOWN, c.ending == 0 ? VK_RETURN : VK_ESCAPE, 0);
    }
    compat::PumpPendingMessages();
    EXPECT_EQ(CViewWndTestPeer::GetTextBox(*canvas_), nullptr);
    if (!c.added) {
      EXPECT_EQ(Count(), count);
      EXPECT_EQ(CViewWndTestPeer::History(*canvas_).GetCount(), steps);
      continue;
    }
    ASSERT_EQ(Count(), count + 1);
    EXPECT_STREQ(static_cast<CTextObj*>(Last())->GetText(), c.typed);
    ASSERT_EQ(CViewWndTestPeer::History(*canvas_).GetCount(), steps + 1) << "one step";
    ASSERT_EQ(CViewWndTestPeer::History(*canvas_).Undo(), 1);
    EXPECT_EQ(Saved(), before);
    ASSERT_EQ(CViewWndTestPeer::History(*canvas_).Redo(), 1);
  }
  // A text still being typed when the canvas goes is dropped with its box.
  canvas_->SetDrawTool(12);
  Click(60, 250);
  ASSERT_NE(CViewWndTestPeer::GetTextBox(*canvas_), nullptr);
  CViewWndTestPeer::GetTextBox(*canvas_)->SetWindowText("未完");
  canvas_.reset();
}

TEST_F(CreateToolsTest, EveryCreationUndoneGivesTheBytesBack) {
  // The tools of the palette's symbols; every other tool is undone in the table above.
  struct Case {
    int tool;
    short classFeature;
    double x;  // apart from one another, so that no click snaps to an earlier symbol
  };
  for (const Case& c : {Case{17, 100, 40}, Case{258, 100, 110}, Case{266, 253, 180}, Case{267, 252, 250}}) {
    SCOPED_TRACE(c.tool);
    host_.classFeature_ = c.classFeature;
    const Bytes before = Saved();
    Esc();  // a fresh tool, no device-then-link sequence under way
    canvas_->SetDrawTool(c.tool);
    Click(c.x, 280);
    const Bytes after = Saved();
    ASSERT_NE(after, before);
    ASSERT_EQ(CViewWndTestPeer::History(*canvas_).Undo(), 1);
    EXPECT_EQ(Saved(), before);
    ASSERT_EQ(CViewWndTestPeer::History(*canvas_).Redo(), 1);
    EXPECT_EQ(Saved(), after);
  }
}

// Undo and redo repaint what they change: after each step the window shows what a full redraw
// shows, with no handle of the object the step took out, and redo gives the pixels of before the
// undo.
TEST_F(CreateToolsTest, UndoAndRedoRepaintWhatTheyChange) {
  struct Case {
    const char* what;
    int tool;
    std::vector<std::pair<double, double>> clicks;
    bool deselect;  // the new object is no longer selected when the undo comes
  };
  const std::vector<Case> cases = {
      {"rectangle, still selected", 4, {{60, 200}, {140, 260}}, false},
      {"rectangle", 4, {{60, 200}, {140, 260}}, true},
      {"ellipse", 5, {{200, 210}, {260, 270}}, true},
      {"symbol, still selected", 17, {{320, 240}}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    host_.classFeature_ = 100;
    canvas_->SetDrawTool(c.tool);
    for (const auto& [x, y] : c.clicks) Click(x, y);
    canvas_->SetDrawTool(0);
    ASSERT_TRUE(CViewWndTestPeer::History(*canvas_).CanUndo());
    if (c.deselect) {
      CRect cleared = CViewWndTestPeer::ClearSelection(*canvas_);
      CViewWndTestPeer::RedrawRect(*canvas_, &cleared, FALSE);
    }
    const compat::PixelSurface made = Shot();
    ASSERT_EQ(CViewWndTestPeer::History(*canvas_).Undo(), 1);
    const compat::PixelSurface undone = Shot();
    canvas_->RedrawAll();
    EXPECT_EQ(Differ(undone, Shot()), 0) << "undo left pixels a full redraw does not show";
    ASSERT_EQ(CViewWndTestPeer::History(*canvas_).Redo(), 1);
    const compat::PixelSurface redone = Shot();
    canvas_->RedrawAll();
    EXPECT_EQ(Differ(redone, Shot()), 0) << "redo left pixels a full redraw does not show";
    if (c.deselect) {
      EXPECT_EQ(Differ(redone, made), 0) << "redo does not show what the undo took";
    }
    CViewWndTestPeer::ClearSelection(*canvas_);
    canvas_->RedrawAll();
  }
}

TEST_F(CreateToolsTest, FeedbackLeavesNoTrace) {
  struct Case {
    const char* what;
    int tool;
    int selectMode;
    int ending;  // 0 completion, 1 right button, 2 Esc, 3 another tool, 4 the 选择 command
  };
  std::vector<Case> cases;
  for (int tool : {1, 2, 4, 5, 6, 8, 11}) {
    for (int ending = 0; ending < 4; ++ending) cases.push_back({"tool", tool, 0, ending});
  }
  cases.push_back({"polygon selection, Esc", 0, 3, 2});
  cases.push_back({"polygon selection, another tool", 0, 3, 3});
  cases.push_back({"box selection, another tool", 0, 2, 3});
  cases.push_back({"polygon selection, 选择", 0, 3, 4});
  cases.push_back({"box selection, 选择", 0, 2, 4});
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.what) + " " + std::to_string(c.tool) + " ending " + std::to_string(c.ending));
    canvas_->SetDrawTool(0);
    const compat::PixelSurface clean = Painted();
    canvas_->SetDrawTool(c.tool);
    if (c.selectMode) {
      // The selection tool's figure: a press on empty canvas starts a box, polygon clicks give vertices.
      auto send = [&](UINT message, double x, double y) {
        const CPoint at = Client(x, y);
        canvas_->SendMessage(message, message == WM_LBUTTONUP ? 0 : MK_LBUTTON, MAKELPARAM(at.x, at.y));
      };
      if (c.selectMode == 2) {
        send(WM_LBUTTONDOWN, 390, 290);  // empty canvas
      } else {
        canvas_->TogglePolySelect();
        for (const auto& [x, y] : {std::pair<double, double>{150, 200}, {250, 210}}) {
          send(WM_LBUTTONDOWN, x, y);
          send(WM_LBUTTONUP, x, y);
        }
      }
      if (c.selectMode == 2) {
        ASSERT_TRUE(canvas_->IsSelectTool() && ::GetCapture() == canvas_->m_hWnd) << "the box is under way";
      } else {
        ASSERT_EQ(canvas_->IsPolySelect(), 1);
      }
      send(WM_MOUSEMOVE, 300, 260);
      canvas_->Invalidate(FALSE);
      Shot();
      send(WM_MOUSEMOVE, 310, 280);
    } else {
      Click(150, 200);
      if (c.tool == 2) {
        Move(220, 230);
        Click(220, 230);
      }
      Move(300, 260);
      // A paint of the whole window and one of a part while the band shows.
      canvas_->Invalidate(FALSE);
      Shot();
      CRect part(Client(200, 200), Client(320, 280));
      part.NormalizeRect();
      canvas_->InvalidateRect(&part, FALSE);
      Shot();
      Move(310, 280);
    }
    const compat::PixelSurface shown = Shot();
    EXPECT_GT(Differ(shown, clean), 0) << "the figure shows";
    KeepPng(shown, "shown" + std::to_string(c.tool) + "_" + std::to_string(c.selectMode));
    switch (c.ending) {
      case 0: Click(310, 280); if (c.tool == 2) Right(); break;
      case 1: Right(); break;
      case 2: CViewWndTestPeer::EndOperation(*canvas_); break;
      case 3: canvas_->SetDrawTool(6); break;
      default: canvas_->SelectTool(); break;
    }
    const compat::PixelSurface left = Shot();
    EXPECT_EQ(Differ(left, Painted()), 0) << "the window is the renderer's picture";
    canvas_->SetDrawTool(0);
    canvas_->SelectTool();
  }
}

TEST_F(CreateToolsTest, ZoomBoxIsErasedWhereItWasDrawn) {
  const compat::PixelSurface clean = Painted();
  canvas_->ToggleZoomMode(2);
  canvas_->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(50, 50));
  canvas_->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(50, 50));
  canvas_->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(150, 120));
  canvas_->Invalidate(FALSE);
  Shot();
  canvas_->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(180, 160));
  const compat::PixelSurface shown = Shot();
  KeepPng(shown, "zoombox");
  EXPECT_GT(Differ(shown, clean), 0);
  CViewWndTestPeer::EndOperation(*canvas_);
  EXPECT_EQ(Differ(Shot(), clean), 0);
}

}  // namespace
