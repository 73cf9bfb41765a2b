// Display templates: the area dragged on a canvas, the objects a template takes, the save path
// rule, and a template saved from one display and inserted into another.
#include "EditorFixture.h"

#include "Drafton/Templates.h"
#include "Velloc/KVSVMTemplate.h"
#include "app_ids.h"
#include "compat/collections.h"
#include "compat/frame/framework_ids.h"
#include "compat/gdi/surface.h"
#include "graph/DevPowerLine.h"
#include "graph/FeatureLayer.h"
#include "graph/LinkLine.h"
#include "graph/LinkNode.h"
#include "graph/PointDevice.h"
#include "graph/RectObj.h"
#include "graph/VGGraph.h"
#include "ViewWndTestPeer.h"

namespace editortest {
namespace {

TEST(TemplatePathTest, SvtIsAppendedUnlessTheExtensionIsSvtInAnyCase) {
  const struct {
    const char* chosen;
    const char* path;
  } cases[] = {
      {"a.txt", "a.txt.svt"}, {"a.SVT", "a.SVT"},        {"a.svt", "a.svt"},
      {"a", "a.svt"},         {"d.x\\a", "d.x\\a.svt"}, {"/t/b.Svt", "/t/b.Svt"},
  };
  for (const auto& c : cases) EXPECT_EQ(drafton::TemplateSavePath(c.chosen), c.path) << c.chosen;
}

class TemplatesTest : public EditorTest {
 protected:
  void OpenSample() {
    fs::copy(fs::path(PROJECT_TEST_SAMPLE_DIR) / "graph", root_->Join("graph"),
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    ASSERT_TRUE(Start());
    Command(IDM_OPEN_PROJECT, "answer 1 " + root_->Path() + "\\graph\\Sample.Prj\n");
    ASSERT_EQ(View()->CanvasCount(), 2);
    Boxes();
  }

  CBaseObj* AddRect(CViewWnd* canvas, FRECT r) {
    auto* rect = new CRectObj(r);
    rect->SetDispMode(1);  // its own red pen
    rect->GetLineStyle().m_color = RGB(200, 0, 0);
    EXPECT_TRUE(CViewWndTestPeer::AddNewObject(*canvas, rect));
    CViewWndTestPeer::PushAddRmCommand(*canvas);
    return rect;
  }

  // A left-button drag on the canvas between two client points.
  void Drag(CViewWnd* canvas, CPoint from, CPoint to) {
    CPoint a = from, b = to;
    canvas->ClientToScreen(&a);
    canvas->ClientToScreen(&b);
    compat::input::MoveMouse(a);
    compat::input::PressButton(VK_LBUTTON, a);
    Pump();
    compat::input::MoveMouse(CPoint((a.x + b.x) / 2, (a.y + b.y) / 2));
    compat::input::MoveMouse(b);
    Pump();
    compat::input::ReleaseButton(VK_LBUTTON, b);
    Pump();
  }

  BOOL Enabled(UINT id) {
    CCmdUI ui;
    ui.m_nID = id;
    ui.DoUpdate(View(), TRUE);
    return ui.m_bEnabled;
  }

  void SetArea(CViewWnd* canvas, CFPoint start, CFPoint end) {
    CViewWndTestPeer::MarkTemplateArea(*canvas, start, end);
  }

  static int WorkCount(CViewWnd* canvas) { return canvas->GetWndMap()->GetWorkLayer()->GetObjects()->GetListLen(); }

  // Adds obj to the canvas's work layer as one step, with its feature type.
  template <class T>
  T* AddNetworkObject(CViewWnd* canvas, T* obj, int featureType) {
    obj->SetFeatureType(static_cast<FT_TYPE>(featureType));
    EXPECT_TRUE(CViewWndTestPeer::AddNewObject(*canvas, obj));
    CViewWndTestPeer::PushAddRmCommand(*canvas);
    return obj;
  }
};

using LinkRecord = std::tuple<int, int, unsigned>;  // point index, feature type, id

std::vector<LinkRecord> LinksOf(CBaseObj* obj) {
  std::vector<LinkRecord> out;
  LINKINFO_ARRAY* links = obj->Link();
  for (INT_PTR i = 0; links && i < links->GetSize(); ++i) {
    const STRUCT_LINKINFO& r = links->GetAt(i);
    out.emplace_back(r.nPointIndex, r.nFeatureType, r.nObjectID);
  }
  return out;
}

LinkRecord LinkTo(int point, CBaseObj* partner) {
  return LinkRecord(point, static_cast<WORD>(partner->GetFeatureType()), partner->GetObjectID());
}

void Join(CBaseObj* obj, int point, CBaseObj* partner) {
  STRUCT_LINKINFO record{static_cast<WORD>(point), static_cast<WORD>(partner->GetFeatureType()), partner->GetObjectID()};
  obj->Link()->Add(record);
}

TEST_F(TemplatesTest, OnlyAnAreaDraggedDownToTheRightIsUsableAndSwitchingForgetsIt) {
  OpenSample();
  CViewWnd* canvas = View()->GetCanvas(1);
  g_pDoc->Project().MakeCurrent(1);
  EXPECT_FALSE(Enabled(IDM_SAVE_TEMPLATE));
  const struct {
    CPoint from, to;
    bool usable;
  } cases[] = {
      {{200, 280}, {300, 370}, true},
      {{300, 370}, {200, 280}, false},
      {{300, 280}, {200, 370}, false},
      {{200, 370}, {300, 280}, false},
  };
  for (const auto& c : cases) {
    Command(IDM_TEMPLATE_AREA);  // on: no area yet
    ASSERT_TRUE(View()->m_bTemplateMode);
    EXPECT_FALSE(Enabled(IDM_SAVE_TEMPLATE));
    EXPECT_FALSE(Enabled(IDM_INSERT_TEMPLATE));
    Drag(canvas, c.from, c.to);
    ASSERT_TRUE(CViewWndTestPeer::TemplateDone(*canvas)) << c.from.x << "," << c.from.y;
    EXPECT_EQ(Enabled(IDM_SAVE_TEMPLATE) != FALSE, c.usable) << c.from.x << "," << c.from.y;
    EXPECT_EQ(Enabled(IDM_INSERT_TEMPLATE) != FALSE, c.usable) << c.from.x << "," << c.from.y;
    Command(IDM_TEMPLATE_AREA);  // off: the area is forgotten
    EXPECT_FALSE(CViewWndTestPeer::TemplateDone(*canvas));
    EXPECT_FALSE(Enabled(IDM_SAVE_TEMPLATE));
  }
}

TEST_F(TemplatesTest, TheAreaTakesWorkLayerObjectsStrictlyInsideAndInsertsClonesElsewhere) {
  OpenSample();
  CViewWnd* source = View()->GetCanvas(0);
  CVGGraph* graph = source->GetWndMap();
  const std::string work = graph->GetWorkLayer()->GetLayerName();
  // A second layer whose object lies inside the area too.
  ASSERT_TRUE(graph->AddLayer("模板外层", LAYER_TYPE_FEATURE, 0, 0));
  graph->GetLayer("模板外层")->SetEditable(1);
  graph->SetWorkLayer("模板外层");
  AddRect(source, FRECT{-5070, -5070, -5065, -5065});
  graph->SetWorkLayer(work.c_str());
  CBaseObj* inside = AddRect(source, FRECT{-5090, -5090, -5060, -5060});
  CBaseObj* alsoInside = AddRect(source, FRECT{-5050, -5050, -5020, -5030});
  AddRect(source, FRECT{-5030, -5090, -5000, -5080});  // reaches the largest x
  AddRect(source, FRECT{-5090, -5030, -5080, -5000});  // reaches the largest y
  AddRect(source, FRECT{-5101, -5090, -5080, -5080});  // starts left of the area
  // Dragged from the top-left (-5100, -5000) to the bottom-right (-5000, -5100): y grows upward.
  g_pDoc->Project().MakeCurrent(0);
  Command(IDM_TEMPLATE_AREA);
  SetArea(source, CFPoint(-5100, -5000), CFPoint(-5000, -5100));
  EXPECT_EQ(drafton::TemplateRect(source), CRect(-5100, -5100, -5000, -5000));
  CObList taken;
  drafton::CollectTemplateObjects(source, drafton::TemplateRect(source), &taken);
  ASSERT_EQ(taken.GetCount(), 2);
  EXPECT_EQ(CKVSVMTemplate::ObjectAt(taken.GetHead()), inside);
  EXPECT_EQ(CKVSVMTemplate::ObjectAt(taken.GetTail()), alsoInside);

  // Saved through the command: "a.txt" gains ".svt".
  const std::string chosen = root_->Path() + "\\a.txt";
  Command(IDM_SAVE_TEMPLATE, "answer 1 " + chosen + "\n");
  ASSERT_TRUE(fs::exists(root_->Join("a.txt.svt")));
  EXPECT_FALSE(fs::exists(root_->Join("a.txt")));
  Command(IDM_TEMPLATE_AREA);

  // Inserted into the other display at its area's corner, as one step that marks the project.
  CViewWnd* target = View()->GetCanvas(1);
  g_pDoc->Project().MakeCurrent(1);
  g_pDoc->SetModifiedFlag(FALSE);
  CViewWndTestPeer::History(*target).Clear();
  const int before = WorkCount(target);
  Command(IDM_TEMPLATE_AREA);
  ASSERT_TRUE(View()->m_bTemplateMode);
  CFPoint topLeft, bottomRight;
  CPoint corners[2] = {CPoint(60, 250), CPoint(300, 390)};
  target->GetGraphGUI()->ClientToMap(&corners[0], &topLeft);
  target->GetGraphGUI()->ClientToMap(&corners[1], &bottomRight);
  SetArea(target, topLeft, bottomRight);
  const CRect area = drafton::TemplateRect(target);
  ASSERT_TRUE(drafton::IsUsableTemplateRect(area));
  Command(IDM_INSERT_TEMPLATE, "answer 1 " + root_->Path() + "\\a.txt.svt\n");
  ASSERT_EQ(WorkCount(target), before + 2);
  EXPECT_TRUE(g_pDoc->IsModified());
  const CEasyList* objects = target->GetWndMap()->GetWorkLayer()->GetObjects();
  auto* first = static_cast<CBaseObj*>(objects->GetNth(before));
  EXPECT_NE(first, inside);
  // Placed by the corner of least x and y: the first keeps its offset from that corner.
  EXPECT_DOUBLE_EQ(first->GetObjectRect().left, area.left + 10.0);
  EXPECT_DOUBLE_EQ(std::min(first->GetObjectRect().top, first->GetObjectRect().bottom), area.top + 10.0);

  // The inserted frames are drawn in their line colour.
  target->RedrawAll();
  target->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  Pump();
  const std::string png = Picture("template-inserted.png");
  ASSERT_TRUE(compat::SaveWindowPng(target->GetSafeHwnd(), png.c_str()));
  compat::PixelSurface shot(0, 0);
  ASSERT_TRUE(shot.ReadPng(png));
  const CRect frame = CViewWndTestPeer::DeviceRect(*target, first);
  const std::uint32_t red = compat::ColorRefToPixel(RGB(200, 0, 0));
  // Red pixels in the columns x - 1 to x + 1 between the frame's top and bottom (the grid's dots
  // may cover some).
  auto redInColumn = [&](int x) {
    int count = 0;
    for (int y = frame.top + 2; y < frame.bottom - 2; ++y) {
      for (int dx = -1; dx <= 1; ++dx) count += shot.GetPixel(x + dx, y) == red ? 1 : 0;
    }
    return count;
  };
  EXPECT_GT(redInColumn(frame.left), frame.Height() / 4) << frame.left << "," << frame.top;
  EXPECT_GT(redInColumn(frame.right - 1), frame.Height() / 4) << frame.right << "," << frame.bottom;
  EXPECT_EQ(redInColumn(frame.CenterPoint().x), 0);

  // One undo takes both out.
  Command(ID_EDIT_UNDO);
  EXPECT_EQ(WorkCount(target), before);

  // A damaged template inserts nothing and says so.
  root_->WriteFile("bad.svt", std::string("KVSVT\0\0\0\x01\0\0\0", 12));
  Boxes();
  Command(IDM_INSERT_TEMPLATE, "answer 1 " + root_->Path() + "\\bad.svt\n");
  EXPECT_EQ(WorkCount(target), before);
  EXPECT_EQ(Boxes().size(), 1u);
}


// A bay of a bus bar, a device and the link line between them, the device also joined to a node
// outside the area, inserted elsewhere in the same display: the copies hold each other in their
// records, on both ends and at the places the originals use; nothing of theirs names an original
// or the node; undo and redo keep it so.
TEST_F(TemplatesTest, AnInsertedBayIsJoinedAmongItsCopiesOnly) {
  OpenSample();
  CViewWnd* canvas = View()->GetCanvas(0);
  g_pDoc->Project().MakeCurrent(0);
  constexpr int kDeviceType = 30;
  auto* bus = new CDevBusLine(CFRect(-5090, -5020, -5010, -5020));
  FPOINT busPoints[2] = {{-5090, -5020}, {-5010, -5020}};
  bus->SetLineData(busPoints, 2);
  AddNetworkObject(canvas, bus, 2);
  auto* device = AddNetworkObject(canvas, new CPointDevice(CFRect(-5060, -5080, -5050, -5070)), kDeviceType);
  auto* line = new CLinkLine(CFRect(-5055, -5070, -5055, -5020));
  FPOINT linePoints[2] = {{-5055, -5020}, {-5055, -5070}};
  line->SetLineData(linePoints, 2);
  AddNetworkObject(canvas, line, 52);
  auto* node = AddNetworkObject(canvas, new CLinkNode(CFRect(-4990, -4990, -4984, -4984)), 51);
  Join(line, 0, bus), Join(line, 1, device);
  Join(bus, 0, line);
  Join(device, 1, line), Join(device, 0, node);
  Join(node, 0, device);
  const std::vector<LinkRecord> deviceBefore = LinksOf(device);

  Command(IDM_TEMPLATE_AREA);
  SetArea(canvas, CFPoint(-5100, -5000), CFPoint(-5000, -5100));
  Command(IDM_SAVE_TEMPLATE, "answer 1 " + root_->Path() + "\\bay.svt\n");
  ASSERT_TRUE(fs::exists(root_->Join("bay.svt")));
  Command(IDM_TEMPLATE_AREA);
  Command(IDM_TEMPLATE_AREA);
  SetArea(canvas, CFPoint(-4900, -4800), CFPoint(-4800, -4900));
  const int before = WorkCount(canvas);
  Command(IDM_INSERT_TEMPLATE, "answer 1 " + root_->Path() + "\\bay.svt\n");
  ASSERT_EQ(WorkCount(canvas), before + 3);
  const CEasyList* objects = canvas->GetWndMap()->GetWorkLayer()->GetObjects();
  auto* busCopy = static_cast<CBaseObj*>(objects->GetNth(before));
  auto* deviceCopy = static_cast<CBaseObj*>(objects->GetNth(before + 1));
  auto* lineCopy = static_cast<CBaseObj*>(objects->GetNth(before + 2));
  ASSERT_EQ(busCopy->GetObjectShape(), SHAPE_BUSLINE);
  ASSERT_EQ(deviceCopy->GetObjectShape(), SHAPE_POINTDEVICE);
  ASSERT_EQ(lineCopy->GetObjectShape(), SHAPE_LINKLINE);
  EXPECT_DOUBLE_EQ(busCopy->GetObjectRect().left, -4890.0);

  const auto expectJoined = [&](const char* when) {
    EXPECT_EQ(LinksOf(lineCopy), (std::vector<LinkRecord>{LinkTo(0, busCopy), LinkTo(1, deviceCopy)})) << when;
    EXPECT_EQ(LinksOf(busCopy), (std::vector<LinkRecord>{LinkTo(0, lineCopy)})) << when;
    EXPECT_EQ(LinksOf(deviceCopy), (std::vector<LinkRecord>{LinkTo(1, lineCopy)})) << when;
    // The originals keep their own joins.
    EXPECT_EQ(LinksOf(line), (std::vector<LinkRecord>{LinkTo(0, bus), LinkTo(1, device)})) << when;
    EXPECT_EQ(LinksOf(device), deviceBefore) << when;
    EXPECT_EQ(LinksOf(node), (std::vector<LinkRecord>{LinkTo(0, device)})) << when;
  };
  expectJoined("inserted");
  Command(ID_EDIT_UNDO);
  EXPECT_EQ(WorkCount(canvas), before);
  Command(ID_EDIT_REDO);
  ASSERT_EQ(WorkCount(canvas), before + 3);
  expectJoined("redone");
}

}  // namespace
}  // namespace editortest
