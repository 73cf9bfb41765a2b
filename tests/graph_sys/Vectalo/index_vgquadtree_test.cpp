// The file-backed quad tree: codes and quadrants, insertion limits, linking of stored nodes, reading
// only what drawing reaches, damaged and hostile index files, removal, and saving with its own files.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include "IndexFixtures.h"
#include "TempRoot.h"
#include "WorldCanvas.h"
#include "afxgdi.h"
#include "graph/RecordReader.h"
#include "graph/VGQuadTree.h"

namespace {

// Each test reads the colour of a pixel to learn which box was drawn there. White is what the
// canvas shows where nothing was drawn.
constexpr COLORREF kIndexVgquadtreeRed = RGB(255, 0, 0);
constexpr COLORREF kIndexVgquadtreeBlue = RGB(0, 0, 255);
constexpr COLORREF kIndexVgquadtreeGreen = RGB(0, 160, 0);
constexpr COLORREF kIndexVgquadtreeWhite = 0xFFFFFF;

class FileQuadTree : public ::testing::Test {
 protected:
  // Trees are named "qt" in the temporary folder, which matches the two files WriteFiles creates.
  // Tests that load pass a different small extent when they need to see that the one in the file
  // replaces it.
  std::unique_ptr<VGQuadTree> NewTree(const FRECT& extent = FRECT{0, 0, 160, 160}) {
    auto tree = std::make_unique<VGQuadTree>();
    tree->SetName("qt");
    tree->SetFolder(root_.Path());
    CFRect r(extent);
    tree->Init(r);
    return tree;
  }
  void WriteFiles(const Bytes& index, const Bytes& objects) {
    WriteAll(root_.Join("qt.vx"), index);
    WriteAll(root_.Join("qt.blk"), objects);
  }
  static VGQuad* Node(VGQuad* from, std::initializer_list<int> path) {
    // Once a step finds no child, the result stays null for the rest of the path, so callers can
    // test the end node without checking each level.
    for (int q : path) from = from ? from->PeekChild(q) : nullptr;
    return from;
  }
  // The region is in client pixels, where y runs the other way from the tree's. On the 160 pixel
  // canvas used here, a box at y 10 to 30 shows at about 130 to 150.
  static void DrawTree(VGQuadTree& tree, WorldCanvas& canvas, const RECT& region) {
    CRgn rgn;
    rgn.CreateRectRgn(region.left, region.top, region.right, region.bottom);
    tree.Draw(&canvas.dc, &canvas.driver, rgn);
  }

  TempRoot root_{false};
};

TEST_F(FileQuadTree, CodesLevelsQuadrantsAndTileNames) {
  auto tree = NewTree();
  VGQuad* root = tree->GetRoot();
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->Code(), 0);
  EXPECT_EQ(root->Level(), 1);
  // GetChild creates the missing nodes on the way. A child's code is four times its parent's plus
  // its quadrant: 0 * 4 + 2 = 2, then 2 * 4 + 1 = 9. The tile name is built from the level and
  // this code.
  VGQuad* nine = root->GetChild(2)->GetChild(1);
  EXPECT_EQ(root->GetChild(2)->Code(), 2);
  EXPECT_EQ(nine->Code(), 9);
  EXPECT_EQ(nine->Level(), 3);
  EXPECT_EQ(nine->GetQuadrantIndex(), 1);
  EXPECT_EQ(nine->TileName(), root_.Path() + "\\qt_3_9.tm");

  // This tree's numbering, around the centre (80, 80); "top" is the smaller y.
  struct Case {
    FRECT r;
    int quadrant;
    FRECT child;
  } cases[] = {
      {{10, 90, 20, 100}, 0, {0, 80, 80, 160}},
      {{10, 10, 20, 20}, 1, {0, 0, 80, 80}},
      {{90, 90, 100, 100}, 2, {80, 80, 160, 160}},
      {{90, 10, 100, 20}, 3, {80, 0, 160, 80}},
      {{70, 10, 90, 20}, -1, {0, 0, 0, 0}},   // across the centre line
      {{-5, 10, 20, 20}, -1, {0, 0, 0, 0}},   // not inside the node
      {{10, 80, 20, 90}, -1, {0, 0, 0, 0}},   // on the centre line: comparisons are strict
  };
  // The quadrant is checked together with the child's rectangle, since the two must agree: a box
  // sent to a quadrant whose rectangle lies elsewhere would be stored in a node that drawing
  // doesn't visit for it.
  for (const Case& c : cases) {
    CFRect r(c.r);
    EXPECT_EQ(root->GetQuadrant(r), c.quadrant) << c.r.left << "," << c.r.top;
    if (c.quadrant >= 0) {
      EXPECT_EQ(root->GetChild(c.quadrant)->GetRect(), CFRect(c.child));
    }
  }
}

TEST_F(FileQuadTree, InsertionStopsAtLevelSixAndKeepsLargeObjectsUp) {
  auto tree = NewTree();
  // 0.4 of the root's side of 160 is 64: a 63-wide object descends, a 64-wide one stays.
  tree->AddObject(IdBox({1, 1, 64, 64}, kIndexVgquadtreeRed, 1), nullptr);
  // This box lies wholly in quadrant 1, as 65 is less than 80, so only its width of 64 keeps it in
  // the root.
  tree->AddObject(IdBox({1, 1, 65, 10}, kIndexVgquadtreeRed, 2), nullptr);
  tree->AddObject(IdBox({70, 70, 90, 90}, kIndexVgquadtreeRed, 3), nullptr);  // across the centre: the root
  VGQuad* root = tree->GetRoot();
  ASSERT_EQ(root->EntryListLength(), 2);
  EXPECT_EQ(root->EntryAt(0)->id, 2);
  EXPECT_EQ(root->EntryAt(1)->id, 3);
  ASSERT_NE(Node(root, {1}), nullptr);
  // The 63-wide box goes down one level only: quadrant 1 has a side of 80, and 0.4 of that is 32.
  EXPECT_EQ(Node(root, {1})->EntryListLength(), 1);

  // A speck goes down to level 6 and no further.
  tree->AddObject(IdBox({1, 1, 1.5, 1.5}, kIndexVgquadtreeRed, 4), nullptr);
  // Here the side is 160 / 32 = 5 and the limit by size would be 2, so the half-unit speck would
  // still qualify to descend. Only the level limit stops it. The codes along the path are 1, 5,
  // 21, 85 and 341.
  VGQuad* deepest = Node(root, {1, 1, 1, 1, 1});
  ASSERT_NE(deepest, nullptr);
  EXPECT_EQ(deepest->Level(), 6);
  EXPECT_EQ(deepest->Code(), 341);
  EXPECT_EQ(deepest->EntryListLength(), 1);
  for (int q = 0; q < 4; ++q) EXPECT_EQ(deepest->PeekChild(q), nullptr);
  EXPECT_EQ(tree->GetObjectCount(), 4);
  EXPECT_TRUE(tree->IsModified());
}

TEST_F(FileQuadTree, LinkingMakesTheLastParentlessRecordTheRoot) {
  // A (root-like) with child B, then C (root-like): C wins, A and B are freed.
  const std::vector<NodeSpec> nodes = {
      {0, 1, -1, 0, 0, 0, {{1, -1, 0}}},
      {1, 2, 0, 1, 0, 0, {{2, -1, 0}}},
      {0, 1, -1, 0, 0, 0, {{3, -1, 0}, {4, -1, 0}}},
  };
  const Bytes index = QuadIndexBytes({0, 0, 160, 160}, nodes);
  WriteFiles(index, ObjectFileBuilder().bytes());
  auto tree = NewTree({0, 0, 10, 10});
  ASSERT_EQ(tree->Load(), 1) << tree->LoadFault();
  EXPECT_EQ(tree->GetExtent(), CFRect(0, 0, 160, 160));
  EXPECT_EQ(tree->GetNodeList().GetListLen(), 1);
  // Both entries belong to C. Adding up A's and B's would also give two, so the node list length
  // and the missing child 1 are what show that those nodes are gone.
  EXPECT_EQ(tree->GetRoot()->GetCount(), 2);
  EXPECT_EQ(tree->GetObjectCount(), 2);
  EXPECT_EQ(tree->GetRoot()->PeekChild(1), nullptr);
}

TEST_F(FileQuadTree, DrawingReadsOnlyTheNodesItReaches) {
  ObjectFileBuilder objects;
  // Each node's objects go into a block of their own, whose start and length are taken before the
  // next block begins. The node records below refer to these blocks.
  objects.BeginBlock();
  const StoredEntry a = objects.Add(IdBox({10, 10, 30, 30}, kIndexVgquadtreeRed, 1));
  const long long aPos = objects.BlockStart();
  const std::int32_t aLen = objects.BlockLength();
  objects.BeginBlock();
  const StoredEntry b = objects.Add(IdBox({100, 10, 140, 50}, kIndexVgquadtreeBlue, 2));
  const StoredEntry unknown = objects.AddUnknown(3);
  // Stored after the unknown record on purpose: its box can appear only if reading carries on past
  // an object that can't be built.
  const StoredEntry b2 = objects.Add(IdBox({145, 60, 155, 70}, kIndexVgquadtreeBlue, 5));
  const long long bPos = objects.BlockStart();
  const std::int32_t bLen = objects.BlockLength();
  objects.BeginBlock();
  const StoredEntry c = objects.Add(IdBox({10, 100, 30, 120}, kIndexVgquadtreeGreen, 4));
  const long long cPos = objects.BlockStart();
  const std::int32_t cLen = objects.BlockLength();
  std::vector<NodeSpec> nodes = {
      {0, 1, -1, 0},
      {0, 2, 0, 1, cPos, cLen, {c}, 11},  // size field does not match one entry
      {1, 2, 0, 1, aPos, aLen, {a}},
      {3, 2, 0, 1, bPos, bLen, {b, unknown, b2}},
  };
  WriteFiles(QuadIndexBytes({0, 0, 160, 160}, nodes), objects.bytes());
  auto tree = NewTree({0, 0, 1, 1});
  ASSERT_EQ(tree->Load(), 1) << tree->LoadFault();
  VGQuad* root = tree->GetRoot();
  VGQuad *q0 = Node(root, {0}), *q1 = Node(root, {1}), *q3 = Node(root, {3});
  ASSERT_TRUE(q0 && q1 && q3);
  // Load builds the nodes but leaves both their entries and their objects unread until something
  // needs them.
  for (VGQuad* n : {q0, q1, q3}) EXPECT_EQ(n->Flags() & (VGQuad::kObjectsLoaded | VGQuad::kEntriesLoaded), 0);

  WorldCanvas canvas(160, 0);
  ASSERT_TRUE(canvas.Ready());
  // In the tree's coordinates this corner covers x 0 to 60 and y 0 to 40, which meets quadrant 1
  // but neither quadrant 0 (y from 80) nor quadrant 3 (x from 80).
  DrawTree(*tree, canvas, RECT{0, 120, 60, 160});  // the client corner where A shows
  EXPECT_EQ(PixelAt(canvas.surface, 20, 140), kIndexVgquadtreeRed);
  EXPECT_NE(q1->Flags() & VGQuad::kObjectsLoaded, 0);
  EXPECT_EQ(q3->Flags() & VGQuad::kObjectsLoaded, 0) << "a node outside the region is not read";
  EXPECT_EQ(q0->Flags() & VGQuad::kObjectsLoaded, 0);

  DrawTree(*tree, canvas, RECT{0, 0, 160, 160});
  KeepPng(canvas.surface, "tree");
  EXPECT_EQ(PixelAt(canvas.surface, 120, 130), kIndexVgquadtreeBlue);
  EXPECT_EQ(PixelAt(canvas.surface, 150, 95), kIndexVgquadtreeBlue) << "the record after the unknown one loads";
  EXPECT_EQ(PixelAt(canvas.surface, 20, 50), kIndexVgquadtreeWhite) << "the damaged node draws nothing";
  // The damaged node ends with no entries but is still marked as loaded, so the flag says that
  // reading was tried, not that it succeeded.
  EXPECT_EQ(q0->EntryListLength(), 0);
  EXPECT_NE(q0->Flags() & VGQuad::kObjectsLoaded, 0);
  // The unknown record keeps its place in the list with a null object, so code that walks the
  // entries must check the pointer.
  ASSERT_EQ(q3->EntryListLength(), 3);
  EXPECT_NE(q3->EntryAt(0)->object, nullptr);
  EXPECT_EQ(q3->EntryAt(1)->object, nullptr);
  EXPECT_NE(q3->EntryAt(2)->object, nullptr);
}

TEST_F(FileQuadTree, DrawingAnEmptyRegionOrATinyTreeReadsNothing) {
  ObjectFileBuilder objects;
  objects.BeginBlock();
  const StoredEntry a = objects.Add(IdBox({10, 10, 30, 30}, kIndexVgquadtreeRed, 1));
  WriteFiles(QuadIndexBytes({0, 0, 160, 160}, {{0, 1, -1, 0, objects.BlockStart(), objects.BlockLength(), {a}}}),
             objects.bytes());
  auto tree = NewTree();
  ASSERT_EQ(tree->Load(), 1);
  WorldCanvas canvas(160, 0);
  CRgn empty;
  empty.CreateRectRgn(0, 0, 0, 0);
  tree->Draw(&canvas.dc, &canvas.driver, empty);
  EXPECT_EQ(PixelAt(canvas.surface, 20, 140), kIndexVgquadtreeWhite);

  // A second tree starts with nothing read, so its flag shows the effect of the scale alone.
  auto tiny = NewTree();
  ASSERT_EQ(tiny->Load(), 1);
  // At this scale the side of 160 covers 1.6 pixels.
  canvas.driver.SetScale(100.0);  // the whole tree is under 2 pixels
  DrawTree(*tiny, canvas, RECT{0, 0, 160, 160});
  EXPECT_EQ(tiny->GetRoot()->Flags() & VGQuad::kObjectsLoaded, 0);
}

TEST_F(FileQuadTree, RemovalResults) {
  auto tree = NewTree();
  CRectObj* small = IdBox({10, 10, 12, 12}, kIndexVgquadtreeRed, 1);
  CRectObj* large = IdBox({1, 1, 70, 70}, kIndexVgquadtreeRed, 2);  // inside quadrant 1, too large to go down
  tree->AddObject(small, nullptr);
  tree->AddObject(large, nullptr);
  tree->AddObject(IdBox({20, 20, 22, 22}, kIndexVgquadtreeRed, 3), nullptr);
  ASSERT_EQ(tree->GetObjectCount(), 3);

  // The large one is looked for in quadrant 1, which is empty.
  EXPECT_EQ(tree->RemoveObject(large), 0);
  EXPECT_EQ(tree->GetRoot()->EntryListLength(), 1);

  // The stored pointer itself is passed in, so the tree gives up the object without freeing it.
  // The test deletes it further down.
  EXPECT_EQ(tree->RemoveObject(small), 1);
  EXPECT_EQ(tree->GetObjectCount(), 2);
  // A copy with the same id and shape removes the stored object, which is freed.
  std::unique_ptr<CRectObj> copy(IdBox({20, 20, 22, 22}, kIndexVgquadtreeBlue, 3));
  EXPECT_EQ(tree->RemoveObject(copy.get()), 1);
  EXPECT_EQ(tree->GetObjectCount(), 1);
  // Absent from a node that has entries; then from a node without any.
  std::unique_ptr<CRectObj> absent(IdBox({1, 1, 70, 70}, kIndexVgquadtreeRed, 99));
  EXPECT_EQ(tree->RemoveObject(absent.get()), 0);
  std::unique_ptr<CRectObj> rooted(IdBox({70, 70, 90, 90}, kIndexVgquadtreeRed, 99));
  // This box crosses the centre, so the lookup ends at the root, which holds the large box but
  // nothing with id 99. The result is 1 while the count stays the same: 1 does not prove that an
  // object left the tree, so check the count when that matters.
  EXPECT_EQ(tree->RemoveObject(rooted.get()), 1);
  EXPECT_EQ(tree->GetObjectCount(), 1);
  small->Delete();  // handed back
  CFRect from(0, 0, 1, 1), to(0, 0, 1, 1);
  EXPECT_EQ(tree->MoveObject(large, from, to), 0);
}

// A damaged index files a box across the centre line in quadrant 3; by its position removal reaches
// the root, which has entries of its own. The box must not be handed back while quadrant 3 still
// holds it: the caller would delete an object the tree keeps drawing and freeing.
TEST_F(FileQuadTree, AnObjectFiledInAnotherNodeStaysTheTrees) {
  ObjectFileBuilder objects;
  objects.BeginBlock();
  const StoredEntry own = objects.Add(IdBox({60, 60, 100, 100}, kIndexVgquadtreeRed, 1));
  const long long ownPos = objects.BlockStart();
  const std::int32_t ownLen = objects.BlockLength();
  objects.BeginBlock();
  // At x 70 to 90 this box spans the centre's x of 80, so by position it belongs to the root, yet
  // the index below lists it under code 3.
  const StoredEntry misfiled = objects.Add(IdBox({70, 10, 90, 20}, kIndexVgquadtreeBlue, 9));
  WriteFiles(QuadIndexBytes({0, 0, 160, 160}, {{0, 1, -1, 0, ownPos, ownLen, {own}},
                                               {3, 2, 0, 1, objects.BlockStart(), objects.BlockLength(), {misfiled}}}),
             objects.bytes());
  auto tree = NewTree();
  ASSERT_EQ(tree->Load(), 1) << tree->LoadFault();
  std::vector<CBaseObj*> all;
  // Collecting brings in the stored objects of a freshly loaded tree, which gives the test the
  // very pointers the tree holds.
  tree->CollectObjects(all);
  ASSERT_EQ(all.size(), 2u);
  // The two are told apart by id, so the test doesn't depend on the order in which nodes are
  // collected.
  CBaseObj* stray = all[0]->GetObjectID() == 9 ? all[0] : all[1];
  CBaseObj* ownBox = all[0] == stray ? all[1] : all[0];
  ASSERT_EQ(stray->GetObjectID(), 9u);

  EXPECT_EQ(tree->RemoveObject(stray), 0);
  EXPECT_TRUE(tree->HoldsObject(stray));
  EXPECT_EQ(tree->GetObjectCount(), 2);
  // The root's own object still comes out and goes back to the caller.
  EXPECT_EQ(tree->RemoveObject(ownBox), 1);
  EXPECT_FALSE(tree->HoldsObject(ownBox));
  // After a result of 1 for its own pointer the tree no longer holds the box, so the caller has to
  // delete it.
  ownBox->Delete();
  EXPECT_EQ(tree->GetObjectCount(), 1);
}

TEST_F(FileQuadTree, SavedFilesReadBackAndClosingDeletesOnlyItsOwnTiles) {
  const std::set<std::string> before = {"keep.txt", "qt_6_9999.tm"};
  WriteAll(root_.Join("keep.txt"), Bytes{1});
  WriteAll(root_.Join("qt_6_9999.tm"), Bytes{2});  // a tile name this run did not write
  std::multiset<unsigned> ids;
  WorldCanvas first(160, 0), second(160, 0);
  {
    auto tree = NewTree();
    for (unsigned i = 0; i < 40; ++i) {
      // Eight columns 19 apart and five rows 31 apart. The boxes are at most 7 wide and 8 high, so
      // they don't overlap one another and all lie inside the extent.
      const double x = 4 + (i % 8) * 19, y = 4 + (i / 8) * 31;
      tree->AddObject(IdBox({x, y, x + 3 + i % 5, y + 2 + i % 7}, RGB(i * 6, 0, 255 - i * 6), 100 + i), nullptr);
      ids.insert(100 + i);
    }
    tree->AddObject(IdBox({50, 50, 110, 110}, kIndexVgquadtreeGreen, 7), nullptr);
    ids.insert(7);
    ASSERT_EQ(tree->Save(), 1);
    EXPECT_FALSE(tree->IsModified());
    // A successful save clears the modified state, and a save without changes returns 0. That 0 is
    // not a failure here.
    EXPECT_EQ(tree->Save(), 0) << "nothing changed";
    // Drawn before the tree goes out of scope, as the reference picture for the reloaded one. The
    // folder is listed only after the tree is destroyed, so the listing shows what closing leaves
    // behind.
    DrawTree(*tree, first, RECT{0, 0, 160, 160});
  }
  std::set<std::string> files = before;
  files.insert({"qt.vx", "qt.blk"});
  EXPECT_EQ(Listing(root_.Path()), files);

  auto again = NewTree({0, 0, 1, 1});
  ASSERT_EQ(again->Load(), 1) << again->LoadFault();
  EXPECT_EQ(again->GetExtent(), CFRect(0, 0, 160, 160));
  EXPECT_EQ(again->GetObjectCount(), 41);
  std::vector<CBaseObj*> objects;
  again->CollectObjects(objects);
  // A multiset comparison also catches an object that was stored or read twice, which a plain set
  // would hide.
  EXPECT_EQ(IdsOf(objects), ids);
  DrawTree(*again, second, RECT{0, 0, 160, 160});
  int differing = 0;
  for (int y = 0; y < 160; ++y) {
    // Each differing pixel adds one, so the total must be zero over all 160 by 160 pixels.
    for (int x = 0; x < 160; ++x) differing += first.surface.GetPixel(x, y) != second.surface.GetPixel(x, y);
  }
  EXPECT_EQ(differing, 0);
  // Two blank canvases would match as well. The green box covers the centre, so this pixel proves
  // that something was drawn.
  EXPECT_NE(PixelAt(second.surface, 80, 80), kIndexVgquadtreeWhite);
  again.reset();
  EXPECT_EQ(Listing(root_.Path()), files);
}

TEST_F(FileQuadTree, HostileIndexFilesFailClearly) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  ObjectFileBuilder objects;
  objects.BeginBlock();
  const StoredEntry a = objects.Add(IdBox({10, 10, 30, 30}, kIndexVgquadtreeRed, 1));
  // Each index breaks one rule. For the code case, level 2 has only the codes 0 to 3, so 1 << 30
  // can't belong there. The two node count cases claim more records than the single one written.
  struct Case {
    const char* what;
    Bytes index;
  } cases[] = {
      {"node count 2^31-1", QuadIndexBytes({0, 0, 160, 160}, {{0, 1, -1, 0}}, 0x7FFFFFFF)},
      {"more nodes than the file holds", QuadIndexBytes({0, 0, 160, 160}, {{0, 1, -1, 0}}, 3)},
      {"NaN extent", QuadIndexBytes({nan, 0, 160, 160}, {{0, 1, -1, 0}})},
      {"level beyond six", QuadIndexBytes({0, 0, 160, 160}, {{0, 7, -1, 0}})},
      {"code beyond its level", QuadIndexBytes({0, 0, 160, 160}, {{0, 1, -1, 0}, {1 << 30, 2, 0, 1}})},
      {"entry count beyond the file", QuadIndexBytes({0, 0, 160, 160}, {{0, 1, -1, 0, 0, 0, {a}, 0x7FFFFFF6}})},
      {"cut short", Bytes(20, 0)},
  };
  for (const Case& c : cases) {
    Bytes index = c.index;
    if (std::string(c.what) == "entry count beyond the file") {
      // The count is written into the finished bytes, lowest byte first, and reads as 0x7FFFFFFF,
      // the largest positive 32-bit value.
      index[36 + 36] = 0xFF, index[36 + 37] = 0xFF, index[36 + 38] = 0xFF, index[36 + 39] = 0x7F;
    }
    WriteFiles(index, objects.bytes());
    auto tree = NewTree({0, 0, 10, 10});
    EXPECT_EQ(tree->Load(), 0) << c.what;
    EXPECT_FALSE(tree->LoadFault().empty()) << c.what;
    // A failed load must leave the tree usable: it keeps the extent given to Init and still has a
    // root, and the reason can be read from LoadFault.
    EXPECT_EQ(tree->GetExtent(), CFRect(0, 0, 10, 10)) << c.what;
    ASSERT_NE(tree->GetRoot(), nullptr) << c.what;
  }

  // Positions beyond the object file: the index reads, the node shows nothing.
  StoredEntry far = a;
  far.offset = 0x7FFFFFF0;
  // The block position, 1 << 40, is beyond the object file too, so even the entry with a sound
  // offset can't be read. Both entries stay listed, with null objects.
  WriteFiles(QuadIndexBytes({0, 0, 160, 160}, {{0, 1, -1, 0, 1LL << 40, 100, {far, a}}}), objects.bytes());
  auto tree = NewTree();
  ASSERT_EQ(tree->Load(), 1);
  WorldCanvas canvas(160, 0);
  DrawTree(*tree, canvas, RECT{0, 0, 160, 160});
  EXPECT_EQ(tree->GetRoot()->EntryListLength(), 2);
  EXPECT_EQ(tree->GetRoot()->EntryAt(0)->object, nullptr);
  EXPECT_EQ(tree->GetRoot()->EntryAt(1)->object, nullptr);
  EXPECT_EQ(PixelAt(canvas.surface, 20, 140), kIndexVgquadtreeWhite);
}

TEST_F(FileQuadTree, BaseNamesThatAreNotBareNameNoFile) {
  WriteFiles(QuadIndexBytes({0, 0, 160, 160}, {{0, 1, -1, 0}}), ObjectFileBuilder().bytes());
  for (const char* name : {"../qt", "a\\qt", "a/qt", "..", ""}) {
    VGQuadTree tree;
    tree.SetName(name);
    // Seen from "sub", the name "../qt" would lead back to the valid pair written above. FilePath
    // gives an empty path for such names, and Load returns 0 with a fault text.
    tree.SetFolder(root_.Path() + "/sub");
    CFRect extent(0, 0, 10, 10);
    tree.Init(extent);
    EXPECT_EQ(tree.FilePath(".vx"), "") << name;
    EXPECT_EQ(tree.Load(), 0) << name;
    EXPECT_NE(tree.LoadFault(), "") << name;
  }
}

}  // namespace
