// The display file: golden bytes of a small display, the sample display saved, opened and saved
// again, and files of the older layout generations assembled from their record layouts.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "DocumentFiles.h"
#include "SampleDisplay.h"
#include "TempRoot.h"
#include "afxgdi.h"
#include "compat/diag.h"
#include "compat/wnd/window_api.h"
#include "compat/wnd/window_class.h"
#include "graph/BaseObj.h"
#include "graph/ClassVersion.h"
#include "graph/Global.h"
#include "graph/HotLink.h"
#include "graph/RecordReader.h"
#include "graph/RectObj.h"
#include "graph/ScriptLink.h"
#include "graph/TransDriver.h"
#include "graph/ViewMark.h"

namespace {

// The count is not checked against the table, so it must not exceed the entries the table really
// has.
std::vector<StoredColumn> ColumnsOf(const STRUCT_FILECOLINFO* table, int count) {
  std::vector<StoredColumn> out;
  for (int i = 0; i < count; ++i) {
    out.push_back({table[i].szColName, table[i].nColLength, table[i].nColOffset, table[i].nUnitSize});
  }
  return out;
}

// A class-version block of the given classes.
Bytes ClassBlock(const std::vector<std::pair<std::string, Bytes>>& classes) {
  // The layout is a 4-byte class count, then for each class a 24-byte name and its column table.
  // The order given is kept, which lets a test put the head's entry second.
  Bytes out;
  PutLE(out, classes.size(), 4);
  for (const auto& [name, table] : classes) {
    PutText(out, name, 24);
    Add(out, table);
  }
  return out;
}

// Without the nominal scale column the record still has 120 bytes; a reader has no column telling
// it where the scale would be.
Bytes OldHeadTable() { return StoredTable(120, HeadColumns(false)); }
Bytes OldLayerTable() { return StoredTable(104, ColumnsOf(CVGLayer::m_CurFileColInfo, 7)); }

// The fields are packed without padding: 2 + 4 + 1 + 24 + 24 = 55 bytes. A target of 24 characters
// fills its field and leaves no room for a terminator.
Bytes HotLink55(short featureType, unsigned id, unsigned char type, const std::string& target) {
  Bytes out;
  PutLE(out, static_cast<std::uint16_t>(featureType), 2);
  PutLE(out, id, 4);
  out.push_back(type);
  PutText(out, target, 24);
  PutText(out, "", 24);
  return out;
}

struct Canvas {
  Canvas() : surface(640, 480, 0xFFFFFF) {
    // The driver needs a window to attach to, but the drawing goes to the surface, so the window
    // is created without WS_VISIBLE.
    window = CreateWindow(AfxRegisterWndClass(0), "doc", WS_POPUP, 0, 0, 640, 480, nullptr, nullptr, nullptr, nullptr);
    // The steps run in this order and stop at the first failure; ready then stays false, which
    // Drawn reports.
    ready = window && driver.AttachWnd(window) == 1 && driver.SetPage(nullptr) == 1 &&
            driver.SetPara(CFPoint(320, 240), 1.0) == 1;
    dc.Attach(compat::CreateSurfaceDC(&surface, POINT{0, 0}, RECT{0, 0, 640, 480}));
  }
  // The DC refers to the surface, so it is detached and deleted here, before the members are
  // destroyed.
  ~Canvas() {
    DeleteDC(dc.Detach());
    if (window && IsWindow(window)) DestroyWindow(window);
  }
  HWND window = nullptr;
  CTransDriver driver;
  compat::PixelSurface surface;
  CDC dc;
  bool ready = false;
};

// The background goes first because the layers are drawn over it. The surface is returned as a
// copy, made before the canvas is torn down, so two displays can be drawn in turn and compared.
compat::PixelSurface Drawn(CVGGraph& graph) {
  Canvas canvas;
  EXPECT_TRUE(canvas.ready);
  CRgn rgn;
  rgn.CreateRectRgn(0, 0, 640, 480);
  graph.DrawBackGround(&canvas.dc, CRect(0, 0, 640, 480));
  graph.DrawPic(&canvas.dc, &canvas.driver, rgn);
  return canvas.surface;
}

// The trace sink is a plain function with no state of its own, so the text gathers in a global
// that a test must clear before use.
std::string g_traced;
void CollectTrace(const char* text) { g_traced += text; }

class DocumentFile : public ::testing::Test {
 protected:
  std::string PathOf(const std::string& name) { return root_.Join(name); }
  TempRoot root_;
};

}  // namespace

TEST_F(DocumentFile, GoldenBytesOfASmallDisplay) {
  CVGGraph graph;
  graph.NewPic(99, nullptr);
  graph.AddLayer("层", LAYER_TYPE_FEATURE, 0, 0);
  graph.SetWorkLayer("层");
  // The graph takes the box over, so it is not deleted here; the pointer stays usable and later
  // supplies the id, the position and the expected object bytes.
  auto* box = new CRectObj(FRECT{0, 0, 10, 10});
  ASSERT_EQ(graph.AddAObject(box), 1);
  ASSERT_EQ(graph.AddHotLink(box, 3, "目标", "说明"), 1);
  CScriptLink script;
  // A script link names its object by feature type and id, so it can be filled only after
  // AddAObject has given the box its id.
  script.AttachObject(0, box->GetObjectID());
  ASSERT_EQ(graph.AddScriptLink(script), 1);
  CFRect view(1, 2, 3, 4);
  graph.AddVWMark("视图", view);
  graph.SetBKGColor(RGB(1, 2, 3));
  graph.SetNominalScale(0.5);
  const char run[] = "go";
  // The length is passed in a call of its own ahead of the data and counts the two letters without
  // the terminator.
  graph.SetScriptLenrun(2);
  graph.SetScriptDatarun(run);

  const std::string path = PathOf("small.svm");
  ASSERT_EQ(graph.SavePic(path.c_str()), 1);
  const Bytes saved = ReadAll(path);

  // The expected file is put together in the order of the format: magic, class block, head,
  // document words, layers with their objects and links, a separator and the view marks.
  Bytes want = Magic("ISRNGRAPH310");
  // The block comes from the library's own writer, so comparing it with the file proves only its
  // place; the head's entry is therefore also built by hand and checked.
  const Bytes block = Written([](FILE* f) { RWClassVersionInfo(f, 1); });
  // The head's entry leads the block: the 17 columns every reader knows, then the nominal scale.
  Bytes headEntry;
  // The block opens with its class count, so adding or removing a class changes this 35 and every
  // golden file with it.
  PutLE(headEntry, 35, 4);
  PutText(headEntry, "CRNGraph", 24);
  Add(headEntry, StoredTable(120, HeadColumns(true)));
  // The size is asserted first because std::equal reads as many bytes from block as headEntry has,
  // without a check of its own.
  ASSERT_GE(block.size(), headEntry.size());
  EXPECT_TRUE(std::equal(headEntry.begin(), headEntry.end(), block.begin()));
  Add(want, block);
  // The box is the only object, so its position is the bound of the layer as well as of the whole
  // display.
  const CFRect position = box->GetPosition(1);
  HeadFields head;
  head.bound = position;
  head.layers = 1;
  head.views = 1;
  head.colour = RGB(1, 2, 3);
  head.nominalScale = 0.5;
  Add(want, HeadRecord(head));
  Add(want, DocumentWords(0, 0, "", "go", ""));
  // Each layer is preceded by its type in 4 bytes, here 1 for a feature layer.
  PutLE(want, 1, 4);
  Add(want, LayerRecord("层", WORK_LAYER_ID, position));
  Bytes featureRecord;
  // The feature type takes 2 bytes and 2 more fill up to four. With the next id and the index type
  // after them, the object count falls at offset 12.
  PutLE(featureRecord, 0, 2);
  PutLE(featureRecord, 0, 2);
  PutLE(featureRecord, 1, 4);  // next id
  PutLE(featureRecord, 0, 4);  // index type
  PutLE(featureRecord, 1, 4);  // objects
  PutLE(featureRecord, 1, 2);  // hot links
  PutLE(featureRecord, 1, 2);  // script links
  // These four bytes bring the record from 20 to 24, so the double that follows starts at a
  // multiple of eight.
  PutLE(featureRecord, 0, 4);
  // The labels and default styles of a new layer.
  const double refScale = 1.0;
  Append(featureRecord, &refScale, sizeof refScale);
  PutLE(featureRecord, 1, 4);  // labels drawn
  PutLE(featureRecord, 0, 4);  // black
  const LOGFONTA font = DefaultLabelFont();
  Append(featureRecord, &font, sizeof font);
  featureRecord.insert(featureRecord.end(), 32, 0);  // no label field
  PutLE(featureRecord, 0, 4);  // line: black, solid, 1 wide
  PutLE(featureRecord, 0, 4);
  PutLE(featureRecord, 1, 2);
  PutLE(featureRecord, 0xFFFFFF, 4);  // fill: white, solid, no picture, hollow
  PutLE(featureRecord, 0xFFFFFFFFu, 4);
  featureRecord.push_back(0);
  featureRecord.push_back(1);
  featureRecord.insert(featureRecord.end(), 16, 0);
  Add(want, featureRecord);
  // An object is stored as a 4-byte shape code and then its own bytes. Those bytes come from the
  // box's writer, so this test fixes their place in the file and not their content.
  PutLE(want, SHAPE_RECT, 4);
  Add(want, Written([&](FILE* f) { box->RWPicFile(f, 1); }));
  // The record is 528 bytes: type and id fields with padding take 16, then come two texts of 256
  // bytes each. The older form built by HotLink55 packs the same data into 55.
  Bytes hot;
  PutLE(hot, 0, 2);
  PutLE(hot, 0, 2);
  PutLE(hot, 0, 4);
  hot.push_back(3);
  hot.insert(hot.end(), 7, 0);
  PutText(hot, "目标", 256);
  PutText(hot, "说明", 256);
  Add(want, hot);
  Add(want, Written([&](FILE* f) { script.RWPicFile(f, 1); }));
  // Two bytes separate the last layer from the view marks.
  PutLE(want, 0, 2);
  Add(want, ViewMarkRecord("视图", view));
  EXPECT_EQ(saved.size(), want.size());
  EXPECT_TRUE(saved == want);
  // Comparing whole vectors tells only that they differ; this loop names the first byte that does.
  // It stops at the shorter length, so a file cut short is not read past its end.
  for (std::size_t i = 0; i < std::min(saved.size(), want.size()); ++i) {
    if (saved[i] != want[i]) {
      ADD_FAILURE() << "first difference at byte " << i;
      break;
    }
  }

  // Reading into a new graph shows that the bytes checked above also carry the display back, the
  // work layer included.
  CVGGraph read;
  ASSERT_EQ(read.OpenPic(path.c_str()), 1) << vectalo::LastRecordFaultText();
  EXPECT_EQ(read.GetNominalScale(), 0.5);
  EXPECT_EQ(read.GetBKGColor(), RGB(1, 2, 3));
  EXPECT_STREQ(read.GetVWMark("视图") ? "found" : "", "found");
  ASSERT_NE(read.GetWorkLayer(), nullptr);
  EXPECT_EQ(read.GetWorkLayer()->GetObjects()->GetListLen(), 1);
  EXPECT_EQ(read.GetScriptLenrun(), 2u);
}

// An object's actions stay with it whatever the layer holding it: a device drawn in a general
// layer, and a plain shape drawn in a device layer that is no longer the work layer; both are in
// the saved file and found again after opening it.
TEST_F(DocumentFile, ScriptLinksOfObjectsInLayersOfAnotherType) {
  // Any type other than 0 would serve; it has to differ from that of the general layer so that
  // object and layer can disagree.
  constexpr short kBreakerType = 29;
  CVGGraph graph;
  graph.NewPic(99, nullptr);
  graph.AddLayer("基本层", LAYER_TYPE_FEATURE, 0, 0);
  graph.AddLayer("开关层", LAYER_TYPE_FEATURE, kBreakerType, 0);
  graph.SetWorkLayer("基本层");
  auto* device = new CRectObj(FRECT{0, 0, 10, 10});
  // The device carries type 29 into a layer of type 0. The shape below keeps type 0 in a layer of
  // type 29, so adding an object does not give it the layer's type.
  device->SetFeatureType(kBreakerType);
  ASSERT_EQ(graph.AddAObject(device), 1);
  graph.SetWorkLayer("开关层");
  auto* shape = new CRectObj(FRECT{20, 0, 30, 10});
  ASSERT_EQ(graph.AddAObject(shape), 1);
  // With the general layer as work layer again, the shape's script link must be found outside the
  // work layer.
  graph.SetWorkLayer("基本层");
  struct Held {
    short type;
    unsigned id;
    const char* expression;
  };
  const Held held[] = {{kBreakerType, device->GetObjectID(), "X0*2"}, {0, shape->GetObjectID(), "X0+1"}};
  for (const Held& h : held) {
    CScriptLink link;
    link.AttachObject(h.type, h.id);
    // The braces zero the whole structure, so the fields not set here are defined when the action
    // is saved.
    STRUCT_ACTINFO action{};
    std::strcpy(action.szExpression, h.expression);
    link.AppendActInfo(action);
    // link ends with this round of the loop, yet SavePic writes it afterwards, so the graph must
    // keep a copy of its own.
    ASSERT_EQ(graph.AddScriptLink(link), 1) << h.expression;
    ASSERT_NE(graph.GetOneScriptLink(h.type, h.id), nullptr) << h.expression;
  }
  const std::string path = PathOf("actions.svm");
  ASSERT_EQ(graph.SavePic(path.c_str()), 1);
  CVGGraph reopened;
  ASSERT_EQ(reopened.OpenPic(path.c_str()), 1);
  for (const Held& h : held) {
    CScriptLink* link = reopened.GetOneScriptLink(h.type, h.id);
    ASSERT_NE(link, nullptr) << h.expression;
    ASSERT_EQ(link->GetActCount(), 1);
    EXPECT_STREQ(link->GetOneActInfo(0)->szExpression, h.expression);
    // The device's link is removed in the first round, and the shape's must still be found in the
    // second.
    ASSERT_EQ(reopened.RemoveScriptLink(h.type, h.id), 1);
    EXPECT_EQ(reopened.GetOneScriptLink(h.type, h.id), nullptr) << h.expression;
  }
}

// An object's hot link stays with that very object whatever the layer holding it, also where
// objects of two layers share feature type and id (each layer counts its ids from 0): it is found
// through the object, saved, attached to it again when the display is opened, and hit at the
// object's place; removing it leaves the others.
TEST_F(DocumentFile, HotLinksOfObjectsInLayersOfEveryType) {
  constexpr short kBreakerType = 29;
  CVGGraph graph;
  graph.NewPic(99, nullptr);
  graph.AddLayer("基本层", LAYER_TYPE_FEATURE, 0, 0);
  graph.AddLayer("开关层", LAYER_TYPE_FEATURE, kBreakerType, 0);
  // The four cases pair both layers with both feature types. The obj field is filled when the
  // boxes are made, so the array and the loop that fills it are not const.
  struct Case {
    const char* layer;
    short type;
    FRECT at;
    const char* target;
    CBaseObj* obj;
  } cases[] = {
      {"基本层", 0, {0, 0, 10, 10}, "plain in the general layer", nullptr},
      {"基本层", kBreakerType, {20, 0, 30, 10}, "device in the general layer", nullptr},
      {"开关层", 0, {40, 0, 50, 10}, "plain in the device layer", nullptr},
      {"开关层", kBreakerType, {60, 0, 70, 10}, "device in the device layer", nullptr},
  };
  for (Case& c : cases) {
    // AddAObject puts an object into the work layer, so the layer has to be chosen before each
    // box.
    ASSERT_TRUE(graph.SetWorkLayer(c.layer));
    auto* box = new CRectObj(c.at);
    box->SetFeatureType(c.type);
    ASSERT_EQ(graph.AddAObject(box), 1) << c.target;
    c.obj = box;
  }
  // Ids start at 0 in every layer, so the first boxes of both layers share type 0 and id 0, and
  // the second ones type 29 and id 1. If the numbering changed, the test would no longer cover the
  // ambiguous case, so this is asserted.
  ASSERT_EQ(cases[0].obj->GetObjectID(), cases[2].obj->GetObjectID()) << "the fixture shares (type, id)";
  ASSERT_EQ(cases[1].obj->GetObjectID(), cases[3].obj->GetObjectID()) << "the fixture shares (type, id)";
  ASSERT_TRUE(graph.SetWorkLayer("基本层"));
  auto linksOf = [](CVGGraph& g, CBaseObj* obj) {
    CEasyList links;
    g.GetObjHotLinks(obj, links);
    std::vector<std::string> targets;
    for (int i = 0; i < links.GetListLen(); ++i) {
      auto* link = static_cast<CHotLink*>(links.GetNth(i));
      targets.emplace_back(link->LinkString());
      EXPECT_EQ(link->GetAttachObj(), obj) << link->LinkString();
    }
    // The links still belong to the graph, which is asked for them again later, so the local list
    // only lets go of them before it is destroyed.
    links.DelAll(nullptr);
    return targets;
  };
  // All links are added before any is looked up, so one that landed on the object with the same
  // type and id would appear there as an extra target.
  for (const Case& c : cases) ASSERT_EQ(graph.AddHotLink(c.obj, 1, c.target, "n"), 1) << c.target;
  for (const Case& c : cases) EXPECT_EQ(linksOf(graph, c.obj), std::vector<std::string>{c.target});

  const std::string path = PathOf("hotlinks.svm");
  ASSERT_EQ(graph.SavePic(path.c_str()), 1);
  CVGGraph reopened;
  ASSERT_EQ(reopened.OpenPic(path.c_str()), 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    // The boxes do not touch and their centres are (5, 5), (25, 5), (45, 5) and (65, 5), so each
    // hit can belong to one object only.
    CFRect place(c.at);
    CHotLink* hit = reopened.GetHotLink(place.CenterPoint());
    ASSERT_NE(hit, nullptr) << "found at the object's place";
    EXPECT_STREQ(hit->LinkString(), c.target);
    CBaseObj* obj = hit->GetAttachObj();
    ASSERT_NE(obj, nullptr);
    EXPECT_EQ(obj->GetFeatureType(), c.type);
    // Type and id cannot tell the two objects of a pair apart, so the layer's name confirms that
    // the link was attached to the right one after opening.
    EXPECT_EQ(std::string(reopened.FindObjectLayer(obj)->GetLayerName()), c.layer);
    EXPECT_EQ(linksOf(reopened, obj), std::vector<std::string>{c.target});
  }
  // Removing one object's link leaves the link of the other object of the same type and id.
  CBaseObj* plainInDevices = reopened.GetHotLink(CFRect(cases[2].at).CenterPoint())->GetAttachObj();
  // Cases 2 and 0 share type 0 and id 0. Removing by object must clear the hit at (45, 5) and
  // leave the one at (5, 5).
  ASSERT_EQ(reopened.RemoveOneHotLink(plainInDevices, 1), 1);
  EXPECT_TRUE(linksOf(reopened, plainInDevices).empty());
  EXPECT_EQ(reopened.GetHotLink(CFRect(cases[2].at).CenterPoint()), nullptr);
  ASSERT_NE(reopened.GetHotLink(CFRect(cases[0].at).CenterPoint()), nullptr);
  EXPECT_STREQ(reopened.GetHotLink(CFRect(cases[0].at).CenterPoint())->LinkString(), cases[0].target);
}

TEST_F(DocumentFile, SampleDisplaySavedOpenedAndSavedAgain) {
  auto sample = BuildSampleDisplay();
  // Both flags follow the zoom-move word after every read and write; a display made by the library
  // has the word 0, so only with both flags 0 does the first save equal the later ones.
  sample->SetMapZoomable(0);
  sample->SetMapMovable(0);
  // The display is drawn before it is saved, so the later comparison sets the reopened display
  // against the original in memory.
  const compat::PixelSurface before = Drawn(*sample);
  const std::string first = PathOf("sample.svm");
  const std::string second = PathOf("again.svm");
  g_traced.clear();
  compat::SetTraceSink(CollectTrace);
  ASSERT_EQ(sample->SavePic(first.c_str()), 1);
  EXPECT_EQ(std::string(sample->GetFileName()), first);

  CVGGraph read;
  // The result is held so that the sink can be taken off before ASSERT_EQ leaves the test on a
  // failed open.
  const int opened = read.OpenPic(first.c_str());
  compat::SetTraceSink(nullptr);
  ASSERT_EQ(opened, 1) << vectalo::LastRecordFaultText();
  EXPECT_EQ(g_traced.find("byte"), std::string::npos) << "a good save and open trace nothing: " << g_traced;
  EXPECT_EQ(read.hasOpened(), 1);
  ASSERT_EQ(read.SavePic(second.c_str()), 1);
  // Equal bytes show that the read lost nothing that the writer stores.
  EXPECT_TRUE(ReadAll(first) == ReadAll(second)) << "save, open, save gives the same bytes";

  CFeatureLayer* work = read.GetWorkLayer();
  ASSERT_NE(work, nullptr);
  EXPECT_STREQ(work->GetLayerName(), "x");
  // Nine objects take the ids 0 to 8, so the next free id that the layer keeps is 9.
  EXPECT_EQ(work->GetObjects()->GetListLen(), 9);
  EXPECT_EQ(work->GetMaxID(), 9u);
  EXPECT_EQ(read.GetFeatureLayer(kSampleGroupFeature)->GetLayerId(), 300);
  EXPECT_EQ(read.GetAllLayers()->GetListLen(), 3);
  EXPECT_EQ(read.GetOpenedLayerList()->GetListLen(), 3);
  EXPECT_EQ(read.GetVgLayerVisiable(3), 1);
  // The file stores feature type and id, not a pointer; after opening, the link must refer to the
  // object newly made for the first place in the layer.
  CHotLink* link = read.GetOneHotLink(0, 0, 1);
  ASSERT_NE(link, nullptr);
  EXPECT_EQ(link->GetAttachObj(), work->GetObjects()->GetNth(0));
  EXPECT_STREQ(link->LinkNote(), "供电分区.svm");
  EXPECT_NE(read.GetOneScriptLink(0, 0)->GetAttachObj(), nullptr);
  EXPECT_EQ(read.GetNominalScale(), 2.5);
  EXPECT_EQ(read.IsNoVertPan(), 1);
  EXPECT_EQ(read.IsMapZoomable(), 0) << "the zoom-move word of a library display is 0";
  EXPECT_EQ(read.GetBKGColor(), RGB(240, 240, 255));
  EXPECT_EQ(std::string(read.GetLinkedPicName(5)), "下一幅.svm");
  EXPECT_EQ(std::string(read.m_ScriptDataload), "print('load')");
  EXPECT_EQ(read.GetScriptLenclose(), 0u);
  EXPECT_EQ(read.GetViewMarkList()->GetListLen(), 2);
  EXPECT_NE(read.GetObjectbyname("标题"), nullptr);

  const compat::PixelSurface after = Drawn(read);
  KeepPng(after, "reopened");
  // Differences are counted over the whole picture, so a failure shows how much changed and not
  // merely that something did.
  int differing = 0;
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 640; ++x) differing += before.GetPixel(x, y) != after.GetPixel(x, y);
  }
  EXPECT_EQ(differing, 0);
  // Two blank pictures would also be equal, so one pixel that the sample covers must not be white.
  EXPECT_NE(after.GetPixel(70, 430), 0xFFFFFFu) << "the rectangle is drawn";
}

TEST_F(DocumentFile, OlderGenerations) {
  // 3.09 magic, head of 17 columns, version "002.00": a layer of index type 0 with a 32-bit hot
  // link count and 55-byte hot links, a layer of index type 2 that ends after its index type, a
  // layer of type 2 read as a plain layer, and a group with no children.
  auto build = [](const std::string& magic, const std::string& version, bool reorder) {
    std::vector<std::pair<std::string, Bytes>> classes = {{"CRNGraph", OldHeadTable()}, {"CRNLayer", OldLayerTable()}};
    // With the layer's entry first, the tables can be matched only by class name, not by their
    // position in the block.
    if (reorder) std::swap(classes[0], classes[1]);
    Bytes file = Magic(magic);
    Add(file, ClassBlock(classes));
    HeadFields head;
    head.version = version;
    // These counts must match what follows: four layer records and one view mark. The reader
    // relies on them to know where the layers end.
    head.layers = 4;
    head.views = 1;
    head.nominalScale = 9.0;  // no column covers it here: reads 1.0
    Add(file, HeadRecord(head));
    Add(file, DocumentWords(0x0101, 0x100, "L", "", "C"));
    PutLE(file, 1, 4);
    Add(file, LayerRecord("旧层", 7, FRECT{0, 0, 0, 0}));
    // This older layer part is packed: type 2 bytes, then MaxID, object count, index type and hot
    // link count of 4 each, 18 bytes in all. It has no script count, labels or default styles.
    PutLE(file, 0, 2);   // feature type
    PutLE(file, 4, 4);   // MaxID
    PutLE(file, 0, 4);   // objects
    PutLE(file, 0, 4);   // index type 0
    PutLE(file, 2, 4);   // hot links
    // All 24 bytes are letters with no terminator. The reader must end the text itself, so 23
    // letters are expected below.
    Add(file, HotLink55(0, 9, 1, std::string(24, 'T')));
    Add(file, HotLink55(0, 3, 2, "b"));
    PutLE(file, 1, 4);
    Add(file, LayerRecord("树层", 8, FRECT{0, 0, 0, 0}));
    PutLE(file, 5, 2);
    PutLE(file, 0, 4);
    PutLE(file, 0, 4);
    PutLE(file, 2, 4);   // index type 2: nothing more in this file
    PutLE(file, 2, 4);
    Add(file, LayerRecord("影像", 9, FRECT{0, 0, 0, 0}));
    // Layer type 4 is a group: after its layer record comes a child count, here 0.
    PutLE(file, 4, 4);
    Add(file, LayerRecord("组", 10, FRECT{0, 0, 0, 0}));
    PutLE(file, 0, 4);
    PutLE(file, 0x5A5A, 2);  // separator: any value
    Add(file, ViewMarkRecord("旧视图", FRECT{1, 2, 3, 4}));
    return file;
  };
  struct Case {
    const char* magic;
    const char* version;
    bool reorder;
    unsigned short minor;
  } cases[] = {
      {"ISRNGRAPH", "sca_vec_map_002.00", false, 9},
      {"ISRNGRAPH310", "sca_vec_map_002.00", true, 10},
  };
  for (const Case& c : cases) {
    const std::string path = PathOf("old.svm");
    WriteAll(path, build(c.magic, c.version, c.reorder));
    CVGGraph graph;
    ASSERT_EQ(graph.OpenPic(path.c_str()), 1) << c.magic << ": " << vectalo::LastRecordFaultText();
    // MinorVersion is static and set by opening a file, so it is checked before another display
    // can change it: the bare magic gives 9, the one ending in 310 gives 10.
    EXPECT_EQ(CGlobal::MinorVersion, c.minor);
    EXPECT_EQ(graph.GetNominalScale(), 1.0);
    EXPECT_EQ(graph.IsNoVertPan(), 1);
    EXPECT_EQ(graph.IsMapZoomable(), 1);
    EXPECT_EQ(std::string(graph.m_ScriptDataload), "L");
    ASSERT_EQ(graph.GetAllLayers()->GetListLen(), 4);
    auto* old = static_cast<CFeatureLayer*>(graph.GetLayer("旧层"));
    ASSERT_EQ(old->GetHotLinkList()->GetListLen(), 2);
    auto* link = static_cast<CHotLink*>(old->GetHotLinkList()->GetNth(0));
    EXPECT_EQ(std::string(link->LinkString()), std::string(23, 'T'));
    // The layer has no objects, so the link to id 9 finds nothing to attach to. It is kept all the
    // same, with a null object.
    EXPECT_EQ(link->GetAttachObj(), nullptr);
    // MaxID is taken from the file as stored; it is not recomputed from the empty object list or
    // from the ids in the links.
    EXPECT_EQ(old->GetMaxID(), 4u);
    EXPECT_EQ(old->GetScriptList()->GetListLen(), 0);
    auto* tree = static_cast<CFeatureLayer*>(graph.GetLayer("树层"));
    EXPECT_EQ(tree->GetIndexType(), 2);
    EXPECT_EQ(tree->GetObjects()->GetListLen(), 0);
    EXPECT_EQ(graph.GetLayer("影像")->GetLayerType(), 0) << "layer type 2 reads as a plain layer";
    EXPECT_EQ(graph.GetLayer("组")->GetLayerType(), LAYER_TYPE_GROUP);
    ASSERT_NE(graph.GetVWMark("旧视图"), nullptr);
    EXPECT_EQ(graph.GetVWMark("旧视图")->GetViewRect(), CFRect(1, 2, 3, 4));
  }
}

TEST_F(DocumentFile, MagicAndVersionTexts) {
  // A higher version number passes, and so does text after it, but a shortened number or another
  // letter case does not. A magic must match whole: the 310 form less its last digit is refused,
  // though it begins with the accepted short one.
  struct Case {
    const char* magic;
    std::string version;
    int result;
  } cases[] = {
      {"ISRNGRAPH310", "sca_vec_map_009.99", 1},
      {"ISRNGRAPH310", "sca_vec_map_003.01xyz", 1},
      {"ISRNGRAPH310", "sca_vec_map_00", OPENPIC_BAD_VERSION},
      {"ISRNGRAPH310", "Sca_vec_map_003.01", OPENPIC_BAD_VERSION},
      {"ISRNGRAPH31", "sca_vec_map_003.01", OPENPIC_NOT_A_DISPLAY},
      {"GIF89a", "sca_vec_map_003.01", OPENPIC_NOT_A_DISPLAY},
  };
  for (const Case& c : cases) {
    Bytes file = Magic(c.magic);
    // The head's table alone is enough here, because a display without layers needs no other
    // class.
    Add(file, ClassBlock({{"CRNGraph", OldHeadTable()}}));
    HeadFields head;
    head.version = c.version;
    Add(file, HeadRecord(head));
    Add(file, DocumentWords(0, 0));
    // With no layers and no views the separator is the last thing in the file.
    PutLE(file, 0, 2);
    const std::string path = PathOf("magic.svm");
    WriteAll(path, file);
    CVGGraph graph;
    EXPECT_EQ(graph.OpenPic(path.c_str()), c.result) << c.magic << " " << c.version;
    EXPECT_EQ(graph.hasOpened(), c.result == 1 ? 1 : 0);
  }
  // Head missing from the block: -2.
  Bytes noHead = Magic("ISRNGRAPH310");
  Add(noHead, ClassBlock({{"CRNLayer", OldLayerTable()}}));
  Add(noHead, HeadRecord(HeadFields()));
  WriteAll(PathOf("nohead.svm"), noHead);
  CVGGraph graph;
  EXPECT_EQ(graph.OpenPic(PathOf("nohead.svm").c_str()), OPENPIC_BAD_HEAD);
  // A file that cannot be opened gives 0, apart from the codes for a file that was opened and
  // refused.
  EXPECT_EQ(graph.OpenPic(PathOf("missing.svm").c_str()), 0);
  EXPECT_EQ(graph.hasOpened(), 0);
}

TEST_F(DocumentFile, HeadColumnsMovedAndExtra) {
  // Columns in another order at other offsets, and one column no reader knows.
  std::vector<StoredColumn> columns = HeadColumns(true);
  // Reversed order and new offsets mean that a reader using fixed positions would pick up wrong
  // values; only lookup by column name gets them right.
  std::reverse(columns.begin(), columns.end());
  // The record is longer than the usual 120 bytes, so the reader must take its length from the
  // table to find the document words behind it.
  Bytes record(136, 0);
  int at = 0;
  Bytes current = HeadRecord([] {
    HeadFields h;
    h.colour = RGB(9, 8, 7);
    h.nominalScale = 3.0;
    return h;
  }());
  for (StoredColumn& c : columns) {
    // The old offset is needed for the copy, so it is overwritten only afterwards. The columns are
    // laid end to end, each starting where the one before it stopped.
    std::memcpy(record.data() + at, current.data() + c.offset, c.length);
    c.offset = at;
    at += c.length;
  }
  // The extra column lies behind the known ones inside the 136 bytes, so skipping it must not
  // disturb them.
  columns.push_back({"未知列", 8, at, 8});
  Bytes file = Magic("ISRNGRAPH310");
  Add(file, ClassBlock({{"CRNGraph", StoredTable(136, columns)}}));
  Add(file, record);
  Add(file, DocumentWords(0, 0));
  PutLE(file, 0, 2);
  WriteAll(PathOf("moved.svm"), file);
  CVGGraph graph;
  ASSERT_EQ(graph.OpenPic(PathOf("moved.svm").c_str()), 1) << vectalo::LastRecordFaultText();
  EXPECT_EQ(graph.GetBKGColor(), RGB(9, 8, 7));
  EXPECT_EQ(graph.GetNominalScale(), 3.0);
}

TEST_F(DocumentFile, ScriptLengthBeyondItsBlockWritesOnlyTheBlock) {
  CVGGraph graph;
  graph.NewPic(99, nullptr);
  graph.AddLayer("a", LAYER_TYPE_FEATURE, 0, 0);
  graph.SetScriptLenclose(3);
  graph.SetScriptDataclose("end");
  // A length set ahead of its data must not make the writer read past the block.
  graph.SetScriptLenclose(100000);
  ASSERT_EQ(graph.SavePic(PathOf("script.svm").c_str()), 1);
  CVGGraph read;
  ASSERT_EQ(read.OpenPic(PathOf("script.svm").c_str()), 1) << vectalo::LastRecordFaultText();
  // The file holds the real length 3 and not the 100000 set last, or the reader would run beyond
  // the script and fail.
  EXPECT_EQ(read.GetScriptLenclose(), 3u);
  EXPECT_EQ(std::string(read.m_ScriptDataclose), "end");
  EXPECT_EQ(read.m_ScriptDataclose[3], '\0') << "a script read from a file ends with a NUL inside its block";
}
