// Displays of the oldest layout whose layers keep their objects in a grid or a file-backed quad
// tree: opened from their own folder while the current directory is another one, drawn, selected,
// changed in memory, closed without touching any folder, and saved as current displays.
#include <gtest/gtest.h>

#include <unistd.h>

#include <limits>
#include <memory>
#include <string>

#include "DocumentFiles.h"
#include "IndexFixtures.h"
#include "TempRoot.h"
#include "afxgdi.h"
#include "compat/wnd/window_api.h"
#include "compat/wnd/window_class.h"
#include "graph/FeatureLayer.h"
#include "graph/Grid.h"
#include "graph/RecordReader.h"
#include "graph/TransDriver.h"
#include "graph/VGGraph.h"
#include "graph/VGQuadTree.h"

namespace {

// Checks that a display of the oldest layout finds its layers' grid and quad-tree files beside
// itself rather than in the current directory. The helpers put the old file together byte by byte,
// the fixture saves both indexes next to it and then moves the process to another folder, and the
// tests open the file through CVGGraph. Drawing goes to a pixel surface in memory, so a result can
// be probed pixel by pixel or compared with a later one. The current directory belongs to the
// whole process, so the fixture must restore it after each test. The last test needs no files and
// gives an index to layers built in memory.
constexpr COLORREF kLayerIndexedDisplayRed = RGB(255, 0, 0);
constexpr COLORREF kLayerIndexedDisplayGreen = RGB(0, 160, 0);
constexpr COLORREF kLayerIndexedDisplayWhite = 0xFFFFFF;
constexpr int kWidth = 240, kHeight = 240;

// Turns the library's own column table into the form StoredTable takes, so the test file follows
// the real names and offsets. The caller must pass a count no larger than the table, since nothing
// here checks it.
std::vector<StoredColumn> ColumnsOf(const STRUCT_FILECOLINFO* table, int count) {
  std::vector<StoredColumn> out;
  for (int i = 0; i < count; ++i) {
    out.push_back({table[i].szColName, table[i].nColLength, table[i].nColOffset, table[i].nUnitSize});
  }
  return out;
}

// Class count first, then for each class its name in a 24-byte field and its column table. The
// layer table takes the first seven columns of the current table, which is the set older files
// carry; a new column placed among those seven would change the file built here.
Bytes OldClassBlock() {
  Bytes out;
  PutLE(out, 2, 4);
  PutText(out, "CRNGraph", 24);
  Add(out, StoredTable(120, HeadColumns(false)));
  PutText(out, "CRNLayer", 24);
  Add(out, StoredTable(104, ColumnsOf(CVGLayer::m_CurFileColInfo, 7)));
  return out;
}

// What the old file states about one layer. The object count and the highest id are written as
// given and are not computed from the index, so the caller must keep them in step with the saved
// grid or tree. Index type 1 is the grid and 2 the quad tree.
struct OldLayer {
  std::string name;
  FRECT extent;
  short featureType;
  unsigned maxId;
  int objectCount;
  int indexType;
};

// A display of the oldest layout whose layers end after their index type.
Bytes OldDisplay(const std::vector<OldLayer>& layers) {
  Bytes file = Magic("ISRNGRAPH310");
  Add(file, OldClassBlock());
  HeadFields head;
  head.version = "sca_vec_map_002.00";
  // The head has to announce as many layers as the loop below writes.
  head.layers = static_cast<short>(layers.size());
  Add(file, HeadRecord(head));
  Add(file, DocumentWords(0x0101, 0));
  // Layer ids run from 1 in file order: the first layer gets 1, the fourth gets 4.
  int id = 1;
  for (const OldLayer& l : layers) {
    PutLE(file, 1, 4);
    Add(file, LayerRecord(l.name, id++, l.extent));
    // The casts fix the bit pattern before the value is cut into bytes, and each width must match
    // the old layout: two bytes for the feature type, four for the other three.
    PutLE(file, static_cast<std::uint16_t>(l.featureType), 2);
    PutLE(file, l.maxId, 4);
    PutLE(file, static_cast<std::uint32_t>(l.objectCount), 4);
    PutLE(file, static_cast<std::uint32_t>(l.indexType), 4);
  }
  PutLE(file, 0, 2);
  return file;
}

// A drawing target in memory. The window only gives the driver something to attach to, while the
// pixels land in the surface through the DC.
struct Canvas {
  Canvas() : surface(kWidth, kHeight, 0xFFFFFF) {
    window = CreateWindow(AfxRegisterWndClass(0), "old", WS_POPUP, 0, 0, kWidth, kHeight, nullptr, nullptr, nullptr,
                          nullptr);
    // The chain stops at the first step that fails and leaves ready false, which Drawn reports.
    // Centre (120, 120) at scale 1 makes one world unit one pixel.
    ready = window && driver.AttachWnd(window) == 1 && driver.SetPage(nullptr) == 1 &&
            driver.SetPara(CFPoint(kWidth / 2.0, kHeight / 2.0), 1.0) == 1;
    dc.Attach(compat::CreateSurfaceDC(&surface, POINT{0, 0}, RECT{0, 0, kWidth, kHeight}));
  }
  ~Canvas() {
    // Detaching first keeps the CDC member from deleting the same handle again. This body runs
    // before the members are destroyed, so the surface still exists while its DC goes away.
    DeleteDC(dc.Detach());
    if (window && IsWindow(window)) DestroyWindow(window);
  }
  HWND window = nullptr;
  CTransDriver driver;
  compat::PixelSurface surface;
  CDC dc;
  bool ready = false;
};

// World (x, y) shows at client (x, 240 - y).
compat::PixelSurface Drawn(CVGGraph& graph) {
  Canvas canvas;
  // EXPECT rather than ASSERT, because a gtest ASSERT can't be used in a function that returns a
  // value.
  EXPECT_TRUE(canvas.ready);
  CRgn rgn;
  rgn.CreateRectRgn(0, 0, kWidth, kHeight);
  graph.DrawBackGround(&canvas.dc, CRect(0, 0, kWidth, kHeight));
  graph.DrawPic(&canvas.dc, &canvas.driver, rgn);
  // The surface is copied out, since the canvas with its window and DC ends here.
  return canvas.surface;
}

// Counts the pixels whose colours differ, so 0 means the same picture. Both surfaces must be
// kWidth by kHeight.
int Differing(const compat::PixelSurface& a, const compat::PixelSurface& b) {
  int n = 0;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) n += a.GetPixel(x, y) != b.GetPixel(x, y);
  }
  return n;
}

// A multiset, so that an id held twice shows up as a difference. A null list gives an empty
// result, and the list stays with the caller.
std::multiset<unsigned> IdsOfList(const CEasyList* list) {
  std::multiset<unsigned> out;
  for (int i = 0; list && i < list->GetListLen(); ++i) out.insert(static_cast<CBaseObj*>(list->GetNth(i))->GetObjectID());
  return out;
}

// The display and the current directory get separate temporary folders, so an index looked up in
// the wrong place would not be found, and a file written to either folder shows in its listing.
class IndexedDisplay : public ::testing::Test {
 protected:
  void SetUp() override {
    char here[4096];
    ASSERT_NE(getcwd(here, sizeof here), nullptr);
    savedCwd_ = here;
    // Grid layer: ten boxes on the left. Tree layer: five boxes on the right.
    Grid grid;
    grid.SetName("gridlyr");
    grid.SetFolder(display_.Path());
    // Origin (0, 0) and a step of 20 each way, smaller than the boxes, so a box reaches over more
    // than one cell.
    grid.Init(CFPoint(0, 0), 20, 20);
    for (unsigned i = 0; i < 10; ++i) {
      // Two columns and five rows. Box 3 has i % 2 = 1 and i / 2 = 1, so it starts at (55, 50) and
      // ends at (85, 75); the last row ends at y = 195.
      const double x = 10 + (i % 2) * 45, y = 10 + (i / 2) * 40;
      ASSERT_EQ(grid.AddObject(IdBox({x, y, x + 30, y + 25}, kLayerIndexedDisplayRed, i)), 1);
    }
    ASSERT_EQ(grid.Save(), 1);
    VGQuadTree tree;
    tree.SetName("treelyr");
    tree.SetFolder(display_.Path());
    CFRect extent(0, 0, 240, 240);
    tree.Init(extent);
    for (unsigned i = 0; i < 5; ++i) {
      // Each box sits 45 higher than the one before and is 10 wider. The last, id 24, covers x 130
      // to 210 and y 190 to 220, which stays inside the tree's extent.
      const double y = 10 + i * 45;
      tree.AddObject(IdBox({130, y, 170.0 + i * 10, y + 30}, kLayerIndexedDisplayGreen, 20 + i), nullptr);
    }
    ASSERT_EQ(tree.Save(), 1);
    // The stated highest ids, 50 and 60, lie well above the ids in the indexes, so a value read
    // from the record can be told from one worked out from the objects. The last two layers reuse
    // the index names with a folder part in front.
    WriteAll(display_.Join("old.svm"), OldDisplay({{"gridlyr", {0, 0, 0, 0}, 11, 50, 10, 1},
                                                   {"treelyr", {0, 0, 240, 240}, 12, 60, 5, 2},
                                                   {"../gridlyr", {0, 0, 0, 0}, 13, 7, 0, 1},
                                                   {"sub\\treelyr", {0, 0, 240, 240}, 14, 8, 0, 2}}));
    // Comes after everything is written, so the tests start in the other folder.
    ASSERT_EQ(chdir(cwd_.Path().c_str()), 0);
  }
  // Runs before the TempRoot members are destroyed, so the process no longer stands in a folder of
  // theirs.
  void TearDown() override { ASSERT_EQ(chdir(savedCwd_.c_str()), 0); }

  // A name the graph doesn't know stays null through the cast, and callers check for that. The
  // cast itself is unchecked, so the name must belong to a feature layer.
  CFeatureLayer* Layer(CVGGraph& graph, const char* name) { return static_cast<CFeatureLayer*>(graph.GetLayer(name)); }
  // The tree draws every object in its layer's styles: a solid green.
  static void SolidStyles(CFeatureLayer* layer) {
    // The style is a copy; the change reaches the layer only through the setter.
    CBrushStyle brush = layer->GetBrushStyle();
    brush.m_color = kLayerIndexedDisplayGreen;
    brush.m_hollowFlag = 0;
    layer->SetBrushStyle(brush);
    CLineStyle line = layer->GetLineStyle();
    line.m_color = kLayerIndexedDisplayGreen;
    layer->SetLineStyle(line);
  }

  TempRoot display_{false};
  TempRoot cwd_{false};
  std::string savedCwd_;
};

TEST_F(IndexedDisplay, OpensFromItsFolderDrawsSelectsAndChangesInMemory) {
  // Both listings are taken before the open and compared after the graph is gone, so they cover
  // opening, changing and closing.
  const std::set<std::string> displayFiles = Listing(display_.Path());
  const std::set<std::string> cwdFiles = Listing(cwd_.Path());
  // Declared outside the block because the picture is still needed once the graph has been
  // destroyed.
  compat::PixelSurface shown(1, 1, 0);
  {
    CVGGraph graph;
    ASSERT_EQ(graph.OpenPic(display_.Join("old.svm").c_str()), 1) << vectalo::LastRecordFaultText();
    CFeatureLayer* gridLayer = Layer(graph, "gridlyr");
    CFeatureLayer* treeLayer = Layer(graph, "treelyr");
    ASSERT_TRUE(gridLayer && treeLayer);
    EXPECT_EQ(gridLayer->GetIndexType(), 1);
    EXPECT_EQ(gridLayer->GetFeatureType(), 11);
    EXPECT_EQ(gridLayer->GetMaxID(), 50u);
    EXPECT_EQ(gridLayer->getObjectCount(), 10);
    EXPECT_EQ(gridLayer->GetIndexFault(), "");
    EXPECT_EQ(treeLayer->GetIndexType(), 2);
    EXPECT_EQ(treeLayer->GetFeatureType(), 12);
    EXPECT_EQ(treeLayer->GetMaxID(), 60u);
    EXPECT_EQ(treeLayer->getObjectCount(), 5);
    EXPECT_EQ(graph.GetFeatureLayer(11), gridLayer);
    EXPECT_EQ(graph.GetFeatureLayer(12), treeLayer);
    EXPECT_EQ(gridLayer->GetObjects()->GetListLen(), 0) << "only the index is read at open";
    // Such a layer stays in the display but holds no objects, and its fault text tells why.
    for (const char* name : {"../gridlyr", "sub\\treelyr"}) {
      CFeatureLayer* evil = Layer(graph, name);
      ASSERT_NE(evil, nullptr) << name;
      EXPECT_EQ(evil->getObjectCount(), 0) << name;
      EXPECT_NE(evil->GetIndexFault().find("not a bare name"), std::string::npos) << name;
    }

    SolidStyles(treeLayer);
    shown = Drawn(graph);
    // Box 0 covers x 10 to 40 and y 10 to 35, so world (25, 22) lies inside it and shows at client
    // (25, 218).
    EXPECT_EQ(PixelAt(shown, 25, 240 - 22), kLayerIndexedDisplayRed);   // grid box 0
    EXPECT_EQ(PixelAt(shown, 140, 240 - 25), kLayerIndexedDisplayGreen);  // tree box 20
    // Between the grid's right edge at 85 and the tree's left edge at 130 nothing is drawn.
    EXPECT_EQ(PixelAt(shown, 100, 120), kLayerIndexedDisplayWhite);

    // The caller owns the returned list but not the objects in it, which stay with the layer.
    std::unique_ptr<CEasyList> picked(gridLayer->BoxSelect(CFRect(0, 0, 100, 240), 1, 0));
    EXPECT_EQ(IdsOfList(picked.get()), (std::multiset<unsigned>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    // The box covers all five objects, yet a tree layer gives no list at all.
    EXPECT_EQ(treeLayer->BoxSelect(CFRect(0, 0, 240, 240), 1, 0), nullptr);

    // Taken out and given back: the object comes back under the layer's next id.
    auto* taken = static_cast<CBaseObj*>(picked->GetNth(0));
    ASSERT_EQ(gridLayer->RemoveAObject(taken), 1);
    EXPECT_EQ(gridLayer->getObjectCount(), 9);
    ASSERT_EQ(gridLayer->AddAObject(taken), 1);
    EXPECT_EQ(taken->GetObjectID(), 50u);
    EXPECT_EQ(gridLayer->getObjectCount(), 10);
    EXPECT_EQ(gridLayer->AddAObject(taken), 1) << "already held: nothing changes";
    EXPECT_EQ(gridLayer->getObjectCount(), 10);
    // Only the one real addition used up an id: 50 was handed out and the counter moved to 51.
    EXPECT_EQ(gridLayer->GetMaxID(), 51u);

    // The id 3 given here doesn't last: the layer replaces it with its own next id, 60.
    auto* added = IdBox({200, 200, 230, 230}, kLayerIndexedDisplayRed, 3);
    ASSERT_EQ(treeLayer->AddAObject(added), 1);
    EXPECT_EQ(added->GetObjectID(), 60u);
    EXPECT_EQ(treeLayer->getObjectCount(), 6);
    EXPECT_EQ(treeLayer->AddAObject(added), 1);
    EXPECT_EQ(treeLayer->getObjectCount(), 6);
    ASSERT_EQ(treeLayer->RemoveAObject(added), 1);
    EXPECT_EQ(treeLayer->getObjectCount(), 5);
    // Once removed, the object belongs to the test again, which has to delete it.
    added->Delete();
  }
  EXPECT_EQ(Listing(display_.Path()), displayFiles);
  EXPECT_EQ(Listing(cwd_.Path()), cwdFiles);
  KeepPng(shown, "old-display");
}

// Saving turns the indexed layers into plain ones: on reopening, the index type is 0 and the
// objects are in the layer's list. Their ids and the layer's highest id must come through
// unchanged.
TEST_F(IndexedDisplay, SavedAsACurrentDisplayKeepsEveryObject) {
  CVGGraph old;
  ASSERT_EQ(old.OpenPic(display_.Join("old.svm").c_str()), 1) << vectalo::LastRecordFaultText();
  SolidStyles(Layer(old, "treelyr"));
  const compat::PixelSurface before = Drawn(old);
  ASSERT_EQ(old.SavePic(display_.Join("new.svm").c_str()), 1) << vectalo::LastRecordFaultText();

  CVGGraph reopened;
  ASSERT_EQ(reopened.OpenPic(display_.Join("new.svm").c_str()), 1) << vectalo::LastRecordFaultText();
  struct Expect {
    const char* name;
    short featureType;
    unsigned maxId;
    std::multiset<unsigned> ids;
  } expects[] = {
      {"gridlyr", 11, 50, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
      {"treelyr", 12, 60, {20, 21, 22, 23, 24}},
  };
  for (const Expect& e : expects) {
    CFeatureLayer* layer = Layer(reopened, e.name);
    ASSERT_NE(layer, nullptr) << e.name;
    EXPECT_EQ(layer->GetIndexType(), 0) << e.name;
    EXPECT_EQ(layer->GetFeatureType(), e.featureType) << e.name;
    EXPECT_EQ(layer->GetMaxID(), e.maxId) << e.name;
    EXPECT_EQ(IdsOfList(layer->GetObjects()), e.ids) << e.name;
  }
  // SolidStyles is not called on the reopened graph, so an equal picture also shows that the
  // styles travelled in the file.
  const compat::PixelSurface after = Drawn(reopened);
  EXPECT_EQ(Differing(before, after), 0);
  EXPECT_EQ(PixelAt(after, 140, 240 - 25), kLayerIndexedDisplayGreen);
}

// Index changes on layers without a file. InitTree must move the existing objects into the tree
// without losing or renumbering them, and an object the grid can't place must be left with the
// caller.
TEST(IndexedLayer, InitTreeTakesTheObjectsOverAndTheGridRefusesPositionsWithoutACell) {
  CFeatureLayer layer("plain", 5);
  // All three boxes carry id 0, and the layer numbers them 0, 1 and 2 as they come in.
  for (unsigned i = 0; i < 3; ++i) ASSERT_EQ(layer.AddAObject(IdBox({10.0 * i, 0, 10.0 * i + 5, 5}, kLayerIndexedDisplayRed, 0)), 1);
  CFRect extent(0, 0, 100, 100);
  layer.InitTree(extent);
  EXPECT_EQ(layer.GetIndexType(), 2);
  EXPECT_EQ(layer.GetObjects()->GetListLen(), 0) << "one owner: the tree";
  EXPECT_EQ(layer.getObjectCount(), 3);
  ASSERT_EQ(layer.AddAObject(IdBox({50, 50, 60, 60}, kLayerIndexedDisplayRed, 0)), 1);
  EXPECT_EQ(layer.getObjectCount(), 4);
  // Numbering goes on across the change of index: the fourth box got id 3, so the next free id is
  // 4.
  EXPECT_EQ(layer.GetMaxID(), 4u);
  std::vector<CBaseObj*> all;
  layer.CollectIndexedObjects(all);
  EXPECT_EQ(IdsOf(all), (std::multiset<unsigned>{0, 1, 2, 3}));

  CFeatureLayer gridded("gridded", 6);
  CFPoint origin(0, 0);
  double width = 10, height = 10;
  gridded.InitGrid(origin, width, height);
  EXPECT_EQ(gridded.GetIndexType(), 1);
  ASSERT_EQ(gridded.AddAObject(IdBox({1, 1, 5, 5}, kLayerIndexedDisplayRed, 0)), 1);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // A refused object is not taken over, so the unique_ptr frees it.
  std::unique_ptr<CRectObj> lost(IdBox({nan, 0, 5, 5}, kLayerIndexedDisplayRed, 0));
  EXPECT_EQ(gridded.AddAObject(lost.get()), 0) << "no cell for a NaN position";
  EXPECT_EQ(gridded.getObjectCount(), 1);
}

}  // namespace
