// The pen and fill new objects take. 边框属性... and 背景... on selected objects make the chosen pen
// and fill the editor's defaults, as the property grid's pen rows do: the next rectangle drawn has
// them, and so does one drawn after the editor is started again (Draftonset.dat). The sample's
// editor defaults draw new link lines in a colour that shows on the sample's black displays, and so
// does the code's own default, which follows the sample's layer; a layer with a black pen draws
// black (the control).
#include <string>

#include "LayerFixture.h"
#include "Drafton/MetaBoxView.h"
#include "canvas_ids.h"
#include "compat/gdi/surface.h"
#include "compat/wnd/input_driver.h"
#include "compat/wnd/paint_api.h"
#include "controls_ids.h"
#include "graph/EllipseArc.h"
#include "graph/ObjectTypes.h"
#include "graph/RectObj.h"
#include "ViewWndTestPeer.h"

namespace editortest {
namespace {

class NewObjectStylesTest : public LayerTest {
 protected:
  CBaseObj* LastObject() {
    const CEasyList* objects = graph_->GetWorkLayer()->GetObjects();
    return static_cast<CBaseObj*>(objects->GetNth(objects->GetListLen() - 1));
  }
  int ObjectCount() { return graph_->GetWorkLayer()->GetObjects()->GetListLen(); }
  // A screen point at a client point of the canvas.
  POINT OnCanvas(CPoint client) {
    POINT at = client;
    ::ClientToScreen(canvas_->m_hWnd, &at);
    return at;
  }
  void ClickAt(POINT at, int button = VK_LBUTTON) {
    compat::AdvanceMessageClock(GetDoubleClickTime() + 1);
    compat::input::Click(at, button);
    Pump();
  }
  // The palette's choice of a tool, then the clicks that draw the object (a right click ends lines).
  CBaseObj* Draw(short shape, CPoint from, CPoint to) {
    const int before = ObjectCount();
    Frame()->SendMessage(WM_SET_DRAW_TOOL, static_cast<WPARAM>(shape), 0);
    Pump();
    ClickAt(OnCanvas(from));
    ClickAt(OnCanvas(to));
    if (shape == 19) ClickAt(OnCanvas(to), VK_RBUTTON);
    canvas_->SetDrawTool(0);
    Pump();
    EXPECT_EQ(ObjectCount(), before + 1) << "no object drawn";
    return ObjectCount() > before ? LastObject() : nullptr;
  }
  // The object's context menu answered with a command whose dialog takes the queued steps.
  void FromObjectMenu(CBaseObj* obj, UINT command, const std::string& steps) {
    CViewWndTestPeer::SelectSingleObject(*canvas_, obj);
    Pump();
    compat::modal::QueueAnswer(static_cast<int>(command));
    std::string error;
    ASSERT_TRUE(compat::input::RunScript(steps, &error)) << error;
    ClickAt(OnObject(obj), VK_RBUTTON);
    compat::modal::ClearAnswers();
  }
};

TEST_F(NewObjectStylesTest, BorderAndBackgroundBecomeTheDefaultsOfNewObjects) {
  ASSERT_NO_FATAL_FAILURE(OpenSample());
  // 随层创建 cleared, as the sample ships it: a new object keeps the editor's defaults.
  g_EditorDefaults.m_byDispMode = 1;
  CBaseObj* first = Draw(4, CPoint(60, 300), CPoint(140, 360));
  ASSERT_NE(first, nullptr);
  ASSERT_EQ(first->GetLineStyle().m_width, 1);

  // Control: a border dialog closed with its close button changes no default.
  FromObjectMenu(first, ID_OBJ_BORDER,
                 "modal set " + std::to_string(IDC_LINE_WIDTH) + " 4\nmodal press " + std::to_string(IDCANCEL) + "\n");
  EXPECT_EQ(g_EditorDefaults.m_LineStyle.m_width, 1);
  FromObjectMenu(first, ID_OBJ_BORDER,
                 "modal set " + std::to_string(IDC_LINE_WIDTH) + " 4\nmodal press " + std::to_string(IDOK) + "\n");
  EXPECT_EQ(first->GetLineStyle().m_width, 4) << "the selected object took the pen";
  EXPECT_EQ(g_EditorDefaults.m_LineStyle.m_width, 4) << "the pen is the default of new objects";
  const unsigned char hollow = g_EditorDefaults.m_BrushStyle.m_hollowFlag;
  FromObjectMenu(first, ID_OBJ_BACKGROUND,
                 "modal press " + std::to_string(IDC_BRUSH_TRANSPARENT) + "\nmodal press " + std::to_string(IDOK) + "\n");
  CBrushStyle fill;
  first->GetBrushStyle(fill);
  EXPECT_NE(fill.m_hollowFlag, hollow) << "the selected object took the fill";
  EXPECT_EQ(g_EditorDefaults.m_BrushStyle.m_hollowFlag, fill.m_hollowFlag);

  CBaseObj* next = Draw(4, CPoint(200, 300), CPoint(280, 360));
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(next->GetLineStyle().m_width, 4);
  CBrushStyle nextFill;
  next->GetBrushStyle(nextFill);
  EXPECT_EQ(nextFill.m_hollowFlag, fill.m_hollowFlag);
  EXPECT_TRUE(compat::SaveScreenPng(Picture("new_object_styles.border_and_fill.png").c_str()));

  // The editor ends (its defaults are written) and starts again from the file.
  Stop();
  const std::string stored = Bytes("cfg/graphset/Draftonset.dat");
  ASSERT_EQ(stored.size(), 133u);
  EXPECT_EQ(static_cast<unsigned char>(stored[121]), 4) << "the stored pen's width";
  EXPECT_EQ(static_cast<unsigned char>(stored[132]), fill.m_hollowFlag) << "the stored fill's transparency";
  g_EditorDefaults = CEditorDefaults();
  ASSERT_NO_FATAL_FAILURE(OpenSample());
  CBaseObj* later = Draw(4, CPoint(300, 320), CPoint(380, 390));
  ASSERT_NE(later, nullptr);
  EXPECT_EQ(later->GetLineStyle().m_width, 4);
}

// 确定 in an object's property dialog (opened by a double click) changes that object only: with
// nothing changed on a black-bordered picture, the next rectangle still takes the default pen. The
// control: 边框属性... with the same black pen does make it the default, so the check can fail.
TEST_F(NewObjectStylesTest, APropertyDialogsOkLeavesTheDefaultsOfNewObjects) {
  ASSERT_NO_FATAL_FAILURE(OpenSample());
  g_EditorDefaults.m_byDispMode = 1;
  const COLORREF pen = RGB(255, 200, 0);
  g_EditorDefaults.m_LineStyle = CLineStyle(0, pen, 1);
  CBaseObj* picture = Draw(13, CPoint(60, 300), CPoint(140, 360));
  ASSERT_NE(picture, nullptr);
  picture->SetLineStyle(CLineStyle(0, RGB(0, 0, 0), 1));
  bool opened = false;
  compat::modal::QueueAction([&opened](HWND dialog) {
    opened = true;
    ::SendMessage(dialog, WM_COMMAND, IDOK, 0);
  });
  compat::AdvanceMessageClock(GetDoubleClickTime() + 1);
  compat::input::DoubleClick(OnObject(picture));
  Pump();
  compat::modal::ClearAnswers();
  ASSERT_TRUE(opened) << "no property dialog opened on the double click";
  EXPECT_EQ(picture->GetLineStyle().m_color, RGB(0, 0, 0));
  EXPECT_EQ(g_EditorDefaults.m_LineStyle.m_color, pen);
  CBaseObj* next = Draw(4, CPoint(200, 300), CPoint(280, 360));
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(next->GetLineStyle().m_color, pen) << "the dialog's OK made the picture's pen the default";

  FromObjectMenu(picture, ID_OBJ_BORDER, "modal press " + std::to_string(IDOK) + "\n");
  CBaseObj* after = Draw(4, CPoint(300, 320), CPoint(380, 390));
  ASSERT_NE(after, nullptr);
  EXPECT_EQ(after->GetLineStyle().m_color, RGB(0, 0, 0)) << "边框属性 sets the default";
}

// The editor program driven as the engineer drives it: a sample text selected, 边框属性... from its
// context menu with width 4 and OK, then out. The defaults file written at the end holds the pen, and
// the editor started again takes it. Control: the dialog closed with 关闭 leaves the width at 1.
TEST_F(NewObjectStylesTest, TheProgramKeepsTheBorderPenAsTheDefaultAfterExit) {
  ASSERT_NO_FATAL_FAILURE(OpenSample());
  CBaseObj* text = nullptr;
  const CEasyList* objects = graph_->GetWorkLayer()->GetObjects();
  for (int i = 0; i < objects->GetListLen() && text == nullptr; ++i) {
    auto* obj = static_cast<CBaseObj*>(objects->GetNth(i));
    if (obj->GetObjectShape() == SHAPE_TEXT) text = obj;
  }
  ASSERT_NE(text, nullptr);
  const POINT on = OnObject(text);
  Stop();
  struct Case {
    int button;
    int width;
  };
  for (const Case c : {Case{IDCANCEL, 1}, Case{IDOK, 4}}) {
    SCOPED_TRACE(c.button);
    fs::remove(root_->Join("cfg/graphset/Draftonset.dat"));
    const std::string script = ScriptLine("click", on) + "wait 600\nanswer " + std::to_string(ID_OBJ_BORDER) +
                               "\nmodal set " + std::to_string(IDC_LINE_WIDTH) + " 4\nmodal press " +
                               std::to_string(c.button) + "\n" + ScriptLine("rclick", on) + "wait 300\nquit 0\n";
    const ToolRun run = RunEditorWithScript("border.script", script);
    ASSERT_EQ(0, run.exitCode) << run.out;
    const std::string stored = Bytes("cfg/graphset/Draftonset.dat");
    ASSERT_EQ(stored.size(), 133u);
    EXPECT_EQ(static_cast<unsigned char>(stored[121]), c.width) << "the stored pen's width";
  }
  g_EditorDefaults = CEditorDefaults();
  ASSERT_NO_FATAL_FAILURE(OpenSample());
  EXPECT_EQ(g_EditorDefaults.m_LineStyle.m_width, 4) << "the editor started again takes the stored pen";
}

// The editor's stored arc angles are what a new arc or pie takes and what its rubber band shows:
// with 30..200 in the settings file, the band drawn over a box passes its top (90 degrees) and not
// its right side (0 degrees), the arc and the pie made have 30..200, and the file the editor writes
// when it ends still holds 30..200.
TEST_F(NewObjectStylesTest, AnArcAndAPieTakeTheStoredAnglesAndTheSettingsKeepThem) {
  g_EditorDefaults.m_nArcStart = 30;
  g_EditorDefaults.m_nArcEnd = 200;
  ASSERT_EQ(CRWCfgService().SaveEditorSet(), 1);
  g_EditorDefaults = CEditorDefaults();
  ASSERT_NO_FATAL_FAILURE(OpenSample());
  ASSERT_EQ(g_EditorDefaults.m_nArcStart, 30) << "the editor read the settings file";
  struct Case {
    short shape;
    CPoint from, to;
  };
  for (const Case c : {Case{SHAPE_ELLIPSEARC, CPoint(80, 300), CPoint(200, 380)},
                       Case{SHAPE_PIE, CPoint(240, 300), CPoint(360, 380)}}) {
    SCOPED_TRACE(c.shape);
    const int before = ObjectCount();
    Frame()->SendMessage(WM_SET_DRAW_TOOL, static_cast<WPARAM>(c.shape), 0);
    Pump();
    ClickAt(OnCanvas(c.from));
    compat::PixelSurface clear(0, 0), banded(0, 0);
    ASSERT_TRUE(compat::CaptureWindow(canvas_->m_hWnd, clear));
    compat::input::MoveMouse(OnCanvas(c.to));
    Pump();
    ASSERT_TRUE(compat::CaptureWindow(canvas_->m_hWnd, banded));
    // Whether the band changed a pixel within one of a client point.
    auto bandNear = [&](CPoint at) {
      for (int y = at.y - 1; y <= at.y + 1; ++y)
        for (int x = at.x - 1; x <= at.x + 1; ++x)
          if (clear.GetPixel(x, y) != banded.GetPixel(x, y)) return true;
      return false;
    };
    const CRect box(c.from, c.to);
    EXPECT_TRUE(bandNear(CPoint(box.CenterPoint().x, box.top))) << "the band passes 90 degrees";
    EXPECT_FALSE(bandNear(CPoint(box.right, box.CenterPoint().y))) << "the band stops short of 0 degrees";
    ClickAt(OnCanvas(c.to));
    canvas_->SetDrawTool(0);
    Pump();
    ASSERT_EQ(ObjectCount(), before + 1) << "no object drawn";
    auto* made = dynamic_cast<CEllipseArc*>(LastObject());
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetObjectShape(), c.shape);
    EXPECT_EQ(made->GetStartDegree(), 30);
    EXPECT_EQ(made->GetEndDegree(), 200);
  }
  EXPECT_EQ(g_EditorDefaults.m_nArcStart, 30);
  EXPECT_EQ(g_EditorDefaults.m_nArcEnd, 200);

  // The editor ends and writes its settings: the angles as stored (arc start and end at 97 and 101).
  Stop();
  const std::string stored = Bytes("cfg/graphset/Draftonset.dat");
  ASSERT_EQ(stored.size(), 133u);
  auto int32At = [&stored](size_t at) {
    return static_cast<int>(static_cast<unsigned char>(stored[at]) | static_cast<unsigned char>(stored[at + 1]) << 8 |
                            static_cast<unsigned char>(stored[at + 2]) << 16 |
                            static_cast<unsigned>(static_cast<unsigned char>(stored[at + 3])) << 24);
  };
  EXPECT_EQ(int32At(97), 30);
  EXPECT_EQ(int32At(101), 200);
}

// The sample as the engineer finds it: with 随层创建 ticked a new rectangle takes its layer's pen,
// which shows on the sample's black display (the control: the same rectangle in a layer with a
// black pen, as the sample's layers had, does not show); the palette has a folder for each symbol
// class the sample ships, the signs' giving the sign tool and the states' the state tool; the
// second display has a second layer in the layer bar. Saved and opened again, the rectangle still
// follows its layer.
TEST_F(NewObjectStylesTest, TheSampleDrawsOnItsLayersAndOffersEverySymbolClass) {
  for (const char* file : {"symbolset.dat", "Draftonbox.ini"}) {
    fs::copy_file(fs::path(PROJECT_TEST_SAMPLE_DIR) / "cfg" / "graphset" / file,
                  root_->Join(std::string("cfg/graphset/") + file), fs::copy_options::overwrite_existing);
  }
  ASSERT_TRUE(g_FeatureMan.Load());
  g_FeatureMan.ResetToolBox();
  ASSERT_NO_FATAL_FAILURE(OpenSample());
  g_EditorDefaults.m_byDispMode = 0;
  const COLORREF black = RGB(0, 0, 0);
  struct Case {
    const char* what;
    bool blackLayerPen;  // the control
    CPoint from, to;
  };
  const Case cases[] = {{"the sample's layer", false, CPoint(60, 300), CPoint(140, 360)},
                        {"a layer with a black pen", true, CPoint(200, 300), CPoint(280, 360)}};
  unsigned drawnId = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CVGLayer* layer = graph_->GetWorkLayer();
    const CLineStyle layerPen = layer->GetLineStyle();
    if (c.blackLayerPen) layer->SetLineStyle(CLineStyle(PS_SOLID, black, 1));
    CBaseObj* rect = Draw(4, c.from, c.to);
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->IsSelfDispMode(), 0) << "the rectangle does not follow its layer";
    canvas_->DeselectAll();
    canvas_->RedrawAll();
    Pump();
    compat::PixelSurface shown(0, 0);
    ASSERT_TRUE(compat::CaptureWindow(canvas_->GetSafeHwnd(), shown));
    int visible = 0;
    for (int x = c.from.x + 4; x < c.to.x - 4; ++x) visible += shown.GetPixel(x, c.from.y) != 0;
    EXPECT_EQ(visible > (c.to.x - c.from.x) / 2, !c.blackLayerPen) << visible;
    if (c.blackLayerPen) {
      layer->SetLineStyle(layerPen);
    } else {
      drawnId = rect->GetObjectID();
      EXPECT_TRUE(compat::SaveWindowPng(canvas_->GetSafeHwnd(), Picture("sample_layer_pen.png").c_str()));
    }
  }

  // A folder per class shipped: the signs' gives the sign tool, which places a sign; the states'
  // the state tool.
  CGfxOutBarCtrl& palette = Frame()->GetMetaBoxView()->Palette();
  struct Folder {
    int fromLast;
    int tool;
  };
  for (const Folder f : {Folder{3, SHAPE_SIGN}, Folder{2, SHAPE_STATUS}, Folder{1, SHAPE_POINTDEVICE}}) {
    SCOPED_TRACE(f.tool);
    const int before = ObjectCount();
    ClickAt(OnCanvas(CPoint(5, 5)));
    POINT at = palette.GetFolderRect(palette.GetFolderCount() - f.fromLast).CenterPoint();
    ::ClientToScreen(palette.m_hWnd, &at);
    ClickAt(at);
    at = palette.GetItemRect(0).CenterPoint();
    ::ClientToScreen(palette.m_hWnd, &at);
    ClickAt(at);
    ASSERT_EQ(f.tool, palette.m_nLastCode);
    ASSERT_EQ(0, canvas_->IsSelectTool()) << "the tool is in use";
    ClickAt(OnCanvas(CPoint(400 + 60 * f.fromLast, 330)));
    canvas_->SetDrawTool(0);
    Pump();
    ASSERT_EQ(ObjectCount(), before + 1);
    EXPECT_EQ(LastObject()->GetObjectShape(), f.tool);
  }

  // The second display's two layers in the layer bar.
  Frame()->AttachGraph(View()->GetCanvas(1));
  Pump();
  EXPECT_EQ(TreeText(true), "[基本层],表格");
  Frame()->AttachGraph(canvas_);
  Pump();

  Command(IDM_SAVE_PROJECT);
  Command(IDM_CLOSE_PROJECT);
  Command(IDM_OPEN_PROJECT, "answer 1 " + Sys("graph\\Sample.Prj") + "\n");
  ASSERT_EQ(View()->CanvasCount(), 2);
  CBaseObj* kept = View()->GetGraph(0)->GetWorkLayer()->FindObject(drawnId);
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(kept->IsSelfDispMode(), 0);
  EXPECT_EQ(View()->GetGraph(0)->GetWorkLayer()->GetLineStyle().m_color, RGB(0, 200, 255));
}

TEST_F(NewObjectStylesTest, TheSampleDefaultsDrawLinkLinesThatShowOnTheSampleDisplays) {
  struct Case {
    const char* what;
    bool sampleDefaults;
    bool blackLayerPen;
    COLORREF line;
  };
  const Case cases[] = {{"the sample's defaults", true, false, RGB(0, 200, 255)},
                        {"the code's defaults on the sample's layer", false, false, RGB(0, 200, 255)},
                        {"the code's defaults on a layer with a black pen", false, true, RGB(0, 0, 0)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const bool visibleExpected = c.line != RGB(0, 0, 0);
    g_EditorDefaults = CEditorDefaults();
    fs::remove(root_->Join("cfg/graphset/Draftonset.dat"));
    if (c.sampleDefaults) {
      fs::copy_file(fs::path(PROJECT_TEST_SAMPLE_DIR) / "cfg" / "graphset" / "Draftonset.dat",
                    root_->Join("cfg/graphset/Draftonset.dat"));
    }
    ASSERT_NO_FATAL_FAILURE(OpenSample());
    if (c.blackLayerPen) graph_->GetWorkLayer()->SetLineStyle(CLineStyle(PS_SOLID, RGB(0, 0, 0), 1));
    const CPoint from(80, 330), to(240, 330);
    CBaseObj* line = Draw(19, from, to);
    ASSERT_NE(line, nullptr);
    canvas_->DeselectAll();
    canvas_->RedrawAll();
    Pump();
    EXPECT_EQ(line->GetLineStyle().m_color, c.line);
    compat::PixelSurface shown(0, 0);
    ASSERT_TRUE(compat::CaptureWindow(canvas_->GetSafeHwnd(), shown));
    // Along the line (drawn dashed while it joins nothing): the pixels of its colour and of any
    // colour other than the display's black.
    const std::uint32_t expected = (GetRValue(c.line) << 16) | (GetGValue(c.line) << 8) | GetBValue(c.line);
    int ofColour = 0, visible = 0;
    for (int x = from.x + 4; x < to.x - 4; ++x) {
      const std::uint32_t pixel = shown.GetPixel(x, from.y);
      if (pixel == expected) ++ofColour;
      if (pixel != 0) ++visible;
    }
    EXPECT_GT(ofColour, (to.x - from.x) / 4);
    EXPECT_EQ(visible > 0, visibleExpected) << "the line shows on the black display";
    const std::string picture = std::string("link_line.") + (c.sampleDefaults ? "sample_defaults" : "code_defaults") +
                                (c.blackLayerPen ? ".black_layer" : "") + ".png";
    EXPECT_TRUE(compat::SaveWindowPng(canvas_->GetSafeHwnd(), Picture(picture).c_str()));
    // Saved and read back, the line keeps its colour.
    const unsigned id = line->GetObjectID();
    Command(IDM_SAVE_PROJECT);
    CVGGraph saved;
    ASSERT_EQ(saved.OpenPic(root_->Join("graph/Sample/Sample_1.SVM").c_str()), 1);
    CBaseObj* kept = saved.GetWorkLayer()->FindObject(id);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->GetLineStyle().m_color, c.line);
    Stop();
  }
}

}  // namespace
}  // namespace editortest
