// The plug-in object with real plug-ins built for the tests (plugins/TestPlug.cpp): finding them
// through DraftonPlug.ini, drawing in the editor, the child window at run time, every way a
// plug-in can be missing or broken, the configuration block and its agreement with its length,
// the record through files, and the order in which core and library go.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "LiveDataFixtures.h"
#include "RecordFiles.h"
#include "SymbolFixtures.h"
#include "WorldCanvas.h"
#include "afxgdi.h"
#include "afxwin.h"
#include "compat/diag.h"
#include "compat/wnd/message_api.h"
#include "compat/wnd/paint_api.h"
#include "graph/PlugObj.h"
#include "graph/RecordReader.h"
#include "graph/VGPlugInCore.h"

using namespace livedata_test;

namespace {

// Runs the plug-in object against real shared libraries and checks both what shows and what the
// library was asked to do. Each fixture test writes an ini that maps a plug-in name to a library
// file, names that plug-in on the object, and then creates, draws or edits it. The plug-ins write
// their calls to a log whose path they get through the environment, so the log must be set up
// before a library is used. Failure messages go through a trace sink into a shared list. Record
// tests need no library and use files and clones alone.
const std::string kPlugDir = VG_TEST_PLUG_DIR;
constexpr COLORREF kInstrumentsPlugBlue = RGB(0, 0, 255);
constexpr COLORREF kYellow = RGB(255, 255, 0);
constexpr COLORREF kWindowGreen = RGB(0, 160, 0);
constexpr COLORREF kFrame = RGB(200, 0, 0);

// Held in a function because the trace sink is a plain function pointer with no object to carry
// the list. The list lives as long as the process, so SetUp has to empty it.
std::vector<std::string>& Traces() {
  static std::vector<std::string> traces;
  return traces;
}
void CollectTrace(const char* text) { Traces().push_back(text); }

int PlugTraces() {
  int count = 0;
  // Finding the prefix at position 0 counts only traces that begin with the class name; the
  // loader's own messages begin differently and stay out.
  for (const std::string& t : Traces()) count += t.rfind("CPlugObj", 0) == 0 ? 1 : 0;
  return count;
}

class PlugTest : public ::testing::Test {
 protected:
  // Environment variables and the trace sink belong to the whole process, so each test first
  // clears what another could have left. The process id in the log name keeps test processes
  // running side by side from mixing their calls.
  void SetUp() override {
    std::filesystem::create_directories(root_.dir() / "cfg" / "graphset");
    log_ = ::testing::TempDir() + "vectalo-plug-calls-" + std::to_string(::getpid()) + ".txt";
    std::remove(log_.c_str());
    setenv("VG_TEST_PLUG_LOG", log_.c_str(), 1);
    unsetenv("VG_TEST_PLUG_EDIT");
    unsetenv("VG_TEST_PLUG_THROW_CREATE");
    Traces().clear();
    compat::SetTraceSink(&CollectTrace);
  }
  void TearDown() override {
    // The sink is taken away before the fixture goes, so later traces from elsewhere do not reach
    // the list.
    compat::SetTraceSink(nullptr);
    unsetenv("VG_TEST_PLUG_LOG");
    unsetenv("VG_TEST_PLUG_EDIT");
    unsetenv("VG_TEST_PLUG_THROW_CREATE");
    std::remove(log_.c_str());
  }

  // The plug-in ini, written in GBK (every literal here is GBK).
  void Ini(const std::string& text) { root_.Put("cfg/graphset/DraftonPlug.ini", text); }
  // The plug-in's name is the section, and the key under it gives the library file. The object
  // looks itself up by the name set with SetPlugObjName.
  void IniFor(const std::string& name, const std::string& file) { Ini("[" + name + "]\r\n插件文件=" + file + "\r\n"); }
  static std::string Plug(const std::string& variant) { return kPlugDir + "/VgPlug" + variant + ".so"; }

  // Reads the log afresh at each call, one line per plug-in call in the order made. With no log
  // file the result is empty, which is how tests show that no plug-in ran.
  std::vector<std::string> Calls() {
    std::vector<std::string> lines;
    std::ifstream in(log_);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  // Matches whole lines only and says nothing of order or repeats; tests that care about those
  // compare Calls() itself.
  bool Called(const std::string& line) {
    for (const std::string& l : Calls()) {
      if (l == line) return true;
    }
    return false;
  }

  TempKvRoot root_{"plug"};
  std::string log_;
};

// A display window with a view mapping: world (x, y) shows at client (x, 300 - y).
class DisplayWindow {
 public:
  DisplayWindow() {
    wnd.CreateEx(0, AfxRegisterWndClass(0, nullptr, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH))), "display",
                 WS_POPUP | WS_VISIBLE, 0, 0, 300, 300, nullptr, nullptr);
    // The chain stops at the first step that fails, so the driver is never attached to a null
    // window. World (150, 150) sits in the middle of the 300-pixel window at scale 1, which makes
    // client y equal 300 - y.
    ready = wnd.m_hWnd != nullptr && driver.AttachWnd(wnd.m_hWnd) == 1 && driver.SetPage(nullptr) == 1 &&
            driver.SetPara(CFPoint(150, 150), 1.0) == 1;
  }
  ~DisplayWindow() {
    if (wnd.m_hWnd != nullptr) wnd.DestroyWindow();
  }
  compat::PixelSurface Shot() {
    // Painting arrives through messages, so the pending ones are handled first; otherwise the
    // picture could miss a move or a first paint.
    compat::PumpPendingMessages();
    compat::PixelSurface shot(1, 1);
    EXPECT_TRUE(compat::CaptureWindow(wnd.m_hWnd, shot));
    return shot;
  }

  CWnd wnd;
  CTransDriver driver;
  bool ready = false;
};

}  // namespace

TEST_F(PlugTest, EditModeShowsThePlugInsPixelsUnderTheFrame) {
  IniFor("测试插件", Plug("Good"));
  WorldCanvas canvas(200, 1);
  ASSERT_TRUE(canvas.Ready());
  CPlugObj plug(CFRect(40, 40, 160, 120));
  plug.GetLineStyle().m_color = kFrame;
  plug.SetPlugObjName("测试插件");
  // The plug-in may leave its own brush selected in the DC, so the selection is noted before
  // drawing and compared afterwards.
  const HGDIOBJ brushBefore = ::GetCurrentObject(canvas.dc.m_hDC, OBJ_BRUSH);
  plug.Draw(&canvas.dc, &canvas.driver);
  symbol_test::Snapshot(canvas.surface, "plug-edit");
  ASSERT_NE(plug.GetPlugCore(), nullptr) << plug.LoadFault();
  EXPECT_EQ(plug.LoadFault(), "");
  EXPECT_TRUE(Called("create arg=null"));
  // World y 40 to 120 on a canvas 200 high becomes client y 200 - 120 = 80 to 200 - 40 = 160,
  // while x is unchanged.
  EXPECT_TRUE(Called("draw 40,80,160,160"));
  const int blue = symbol_test::CountColour(canvas.surface, RECT{42, 82, 158, 158}, kInstrumentsPlugBlue);
  const int yellow = symbol_test::CountColour(canvas.surface, RECT{42, 82, 158, 158}, kYellow);
  // Each colour should fill about half of the inside: 116 x 76 / 2 = 4408 pixels. The bound of
  // 3300 leaves room for the edges.
  EXPECT_GT(blue, 100 * 70 / 2 - 200);
  EXPECT_GT(yellow, 100 * 70 / 2 - 200);
  EXPECT_EQ(symbol_test::At(canvas.surface, 40, 120), kFrame) << "the frame over the plug-in's picture";
  EXPECT_EQ(symbol_test::At(canvas.surface, 100, 80), kFrame);
  EXPECT_EQ(symbol_test::At(canvas.surface, 30, 120), RGB(255, 255, 255));
  EXPECT_EQ(::GetCurrentObject(canvas.dc.m_hDC, OBJ_BRUSH), brushBefore) << "what the plug-in left selected is put back";
  plug.Draw(&canvas.dc, &canvas.driver);
  // The log holds one create and two draws; a second load would add lines.
  EXPECT_EQ(Calls().size(), 3u) << "the core is kept: loaded once, drawn twice";
}

TEST_F(PlugTest, RunModeCreatesTheWindowAtTheWorldRectangleAndMovesItToTheClient) {
  // A bare name is found in the program's folder.
  IniFor("测试插件", "VgPlugGood.dll");
  DisplayWindow display;
  ASSERT_TRUE(display.ready);
  // Declared after the display, so the object and its child window go before the parent window
  // does. The fractions show how coordinates are cut.
  CPlugObj plug(CFRect(40.7, 40.2, 160.9, 120.5));
  plug.SetPlugObjName("测试插件");
  ASSERT_TRUE(plug.SetExData("abc", 3));
  // Parent and run type must be set before CreatePlug, which makes the child window at once in run
  // mode.
  plug.SetParentWnd(&display.wnd);
  plug.SetRunType(1);
  char group[] = "GRP7";
  CVGPlugInCore* core = plug.CreatePlug(group);
  ASSERT_NE(core, nullptr) << plug.LoadFault();
  EXPECT_TRUE(Called("create arg=GRP7"));
  // The window is first made at the world rectangle with its fractions cut off, 160.9 becoming
  // 160. It only gets its place on screen from the Draw below.
  EXPECT_TRUE(Called("wnd parent=set rect=40,40,160,120 id=11111 len=3 data=abc"));
  ASSERT_NE(core->m_hWnd, nullptr);
  EXPECT_EQ(core->GetDlgCtrlID(), 11111);
  EXPECT_EQ(::GetParent(core->m_hWnd), display.wnd.m_hWnd);

  CClientDC dc(&display.wnd);
  const PaintFlag paintFlag(0);
  plug.Draw(&dc, &display.driver);
  // Client y runs from 300 - 120.5 = 179.5 to 300 - 40.2 = 259.8, cut to 179 and 259. The flip
  // comes before the cut: cutting first would give 180 and 260.
  EXPECT_TRUE(Called("move 40,179,160,259"));
  compat::PixelSurface shot = display.Shot();
  EXPECT_TRUE(shot.WritePng(::testing::TempDir() + "vectalo-plug-run.png"));
  EXPECT_EQ(symbol_test::At(shot, 50, 200), kWindowGreen);
  // Right and bottom are exclusive, so (159, 258) is the last pixel of the window and x 160
  // already shows the background.
  EXPECT_EQ(symbol_test::At(shot, 159, 258), kWindowGreen);
  EXPECT_EQ(symbol_test::At(shot, 41, 180), RGB(160, 0, 160)) << "the window's own corner";
  EXPECT_EQ(symbol_test::At(shot, 39, 200), RGB(255, 255, 255));
  EXPECT_EQ(symbol_test::At(shot, 160, 200), RGB(255, 255, 255));

  plug.MoveObject(CFSize(10, 0));
  plug.Draw(&dc, &display.driver);
  EXPECT_TRUE(Called("move 50,179,170,259"));
  // x 165 lay outside the old right edge at 160 and lies inside the new one at 170, so green here
  // proves that the window really moved.
  EXPECT_EQ(symbol_test::At(display.Shot(), 165, 200), kWindowGreen);
}

TEST_F(PlugTest, TheMarkerNameNeverLoads) {
  // The ini offers a working library under the marker name, so nothing but the name itself can
  // keep it from loading.
  IniFor(PLUG_NAME_MARKER, Plug("Good"));
  WorldCanvas canvas(200, 1);
  ASSERT_TRUE(canvas.Ready());
  CPlugObj plug(CFRect(40, 40, 160, 120));
  plug.GetLineStyle().m_color = kFrame;
  EXPECT_EQ(std::string(plug.GetPlugObjName()), PLUG_NAME_MARKER);
  plug.Draw(&canvas.dc, &canvas.driver);
  plug.Draw(&canvas.dc, &canvas.driver);
  EXPECT_EQ(plug.GetPlugCore(), nullptr);
  EXPECT_TRUE(Calls().empty());
  EXPECT_EQ(symbol_test::At(canvas.surface, 40, 120), kFrame) << "the outline alone";
  EXPECT_EQ(symbol_test::CountColour(canvas.surface, RECT{42, 82, 158, 158}, kInstrumentsPlugBlue), 0);
}

TEST_F(PlugTest, EachBrokenPlugInLeavesTheFrameAndAReason) {
  root_.Put("NotAPlug.so", "this is text, not a shared object\n");
  const std::string notALibrary = (root_.dir() / "NotAPlug.so").string();
  // Run type 1 is needed for the two window cases, because edit mode does not create the plug-in's
  // window. The reason is only a part of the expected message, since paths and loader texts vary.
  struct Case {
    const char* name;
    std::string ini;  // empty: no ini at all
    int runType;
    const char* reason;
  } const cases[] = {
      {"no ini", "", 0, "no plug-in ini"},
      {"no section", "[其他]\r\n插件文件=" + Plug("Good") + "\r\n", 0, "no \"插件文件\""},
      {"no key", "[坏插件]\r\n文件=" + Plug("Good") + "\r\n", 0, "no \"插件文件\""},
      {"no file", "[坏插件]\r\n插件文件=" + kPlugDir + "/VgPlugMissing.so\r\n", 0, "not found"},
      {"not a library", "[坏插件]\r\n插件文件=" + notALibrary + "\r\n", 0, "does not load"},
      {"no export", "[坏插件]\r\n插件文件=" + Plug("NoExport") + "\r\n", 0, "has no \"CreatePlugIn\""},
      {"null core", "[坏插件]\r\n插件文件=" + Plug("NullCore") + "\r\n", 0, "gave no core"},
      {"refused window", "[坏插件]\r\n插件文件=" + Plug("RefuseWnd") + "\r\n", 1, "refused to create its window"},
      {"throws creating its window", "[坏插件]\r\n插件文件=" + Plug("Throws") + "\r\n", 1,
       "CreatePlugWnd threw: test plug-in failure"},
      {"throws drawing", "[坏插件]\r\n插件文件=" + Plug("Throws") + "\r\n", 0, "DrawPlug threw: test plug-in failure"},
  };
  DisplayWindow display;
  ASSERT_TRUE(display.ready);
  for (const Case& c : cases) {
    // Each case starts without an ini, so none can find the one written by the case before it.
    std::filesystem::remove(root_.dir() / "cfg" / "graphset" / "DraftonPlug.ini");
    if (!c.ini.empty()) Ini(c.ini);
    WorldCanvas canvas(200, 1);
    ASSERT_TRUE(canvas.Ready());
    CPlugObj plug(CFRect(40, 40, 160, 120));
    plug.GetLineStyle().m_color = kFrame;
    plug.SetPlugObjName("坏插件");
    plug.SetParentWnd(&display.wnd);
    plug.SetRunType(c.runType);
    // Holds for the case that throws while drawing too: its core loads, but edit mode hands no
    // core to the caller.
    EXPECT_EQ(plug.CreatePlug(nullptr), nullptr) << c.name;
    // Draw comes before the checks since it tries the load again, and in the last case it is the
    // call that throws. Afterwards core and module must both be gone, so a failure late in the
    // sequence also lets go of a library that had loaded.
    plug.Draw(&canvas.dc, &canvas.driver);
    EXPECT_EQ(plug.GetPlugCore(), nullptr) << c.name;
    EXPECT_EQ(plug.GetPlugModule(), nullptr) << c.name;
    EXPECT_NE(plug.LoadFault().find(c.reason), std::string::npos) << c.name << ": " << plug.LoadFault();
    EXPECT_EQ(symbol_test::At(canvas.surface, 40, 120), kFrame) << c.name;
    EXPECT_EQ(symbol_test::At(canvas.surface, 100, 80), kFrame) << c.name;
    EXPECT_EQ(symbol_test::CountColour(canvas.surface, RECT{42, 82, 158, 158}, kInstrumentsPlugBlue), 0) << c.name;
  }
  // The loader's own message comes with the reason.
  Ini("[坏插件]\r\n插件文件=" + notALibrary + "\r\n");
  CPlugObj plug;
  plug.SetPlugObjName("坏插件");
  plug.CreatePlug(nullptr);
  EXPECT_NE(plug.LoadFault().find("NotAPlug.so: "), std::string::npos) << plug.LoadFault();
}

TEST_F(PlugTest, AThrowingCreatePlugInAndEditPageAreCaught) {
  IniFor("坏插件", Plug("Throws"));
  setenv("VG_TEST_PLUG_THROW_CREATE", "1", 1);
  CPlugObj plug;
  plug.SetPlugObjName("坏插件");
  EXPECT_EQ(plug.CreatePlug(nullptr), nullptr);
  EXPECT_EQ(plug.GetPlugModule(), nullptr);
  EXPECT_NE(plug.LoadFault().find("CreatePlugIn threw: no core today"), std::string::npos) << plug.LoadFault();
  // With the variable gone the core can be created, so ShowEditPage loads it by itself and the
  // failure moves on to EditPage.
  unsetenv("VG_TEST_PLUG_THROW_CREATE");
  ASSERT_TRUE(plug.SetExData("keep", 4));
  // A length that no block can have shows that the 4 below was written by ShowEditPage, although
  // the edit page threw.
  int length = -5;
  plug.ShowEditPage(&length);
  EXPECT_EQ(plug.GetPlugCore(), nullptr);
  EXPECT_NE(plug.LoadFault().find("EditPage threw"), std::string::npos) << plug.LoadFault();
  EXPECT_EQ(length, 4);
  EXPECT_EQ(std::string(plug.GetExData(), 4), "keep");
}

TEST_F(PlugTest, AFailureIsTracedOncePerChangeAndRetriedAtEachDraw) {
  WorldCanvas canvas(200, 1);
  ASSERT_TRUE(canvas.Ready());
  CPlugObj plug(CFRect(40, 40, 160, 120));
  plug.SetPlugObjName("测试插件");
  for (int i = 0; i < 3; ++i) plug.Draw(&canvas.dc, &canvas.driver);
  // The same reason is traced once, however many draws repeat it.
  EXPECT_EQ(PlugTraces(), 1) << "no ini, three draws";
  root_.Put("NotAPlug.so", "text");
  // The ini is read again at the next draw, so the same object meets the new file without being
  // told.
  IniFor("测试插件", (root_.dir() / "NotAPlug.so").string());
  for (int i = 0; i < 3; ++i) plug.Draw(&canvas.dc, &canvas.driver);
  EXPECT_EQ(PlugTraces(), 2) << "a new reason";
  int loaderTraces = 0;
  for (const std::string& t : Traces()) loaderTraces += t.rfind("LoadLibrary", 0) == 0 ? 1 : 0;
  // Three draws meet the same broken file, but only the first hands it to the loader. The
  // remembered failure must not block a different file, as the next step shows.
  EXPECT_EQ(loaderTraces, 1) << "the loader was asked once for the unchanged file";
  IniFor("测试插件", Plug("Good"));
  plug.Draw(&canvas.dc, &canvas.driver);
  EXPECT_NE(plug.GetPlugCore(), nullptr) << "a later draw finds the plug-in";
  EXPECT_EQ(plug.LoadFault(), "");
}

TEST_F(PlugTest, RelativeNamesAreNeverTakenFromTheCurrentFolder) {
  // A plug-in planted in the current folder under a bare name, and one reached by climbing out.
  const std::filesystem::path planted = root_.dir() / "cwd";
  std::filesystem::create_directories(planted);
  // The planted file is a working plug-in, so if any of these names reached it, it would load and
  // leave a create line in the log.
  std::filesystem::copy_file(Plug("Good"), planted / "PlantedPlug.so");
  const std::filesystem::path oldCwd = std::filesystem::current_path();
  std::filesystem::current_path(planted);
  // Steps up from the root stay at the root, so the surplus ones do no harm and the path can come
  // down again to the planted file.
  const std::string climbing = "../../../../../../../../../../.." + planted.string() + "/PlantedPlug.so";
  for (const std::string& name : {std::string("PlantedPlug.so"), std::string("PlantedPlug"), std::string("./PlantedPlug.so"),
                                   climbing}) {
    IniFor("测试插件", name);
    CPlugObj plug;
    plug.SetPlugObjName("测试插件");
    plug.CreatePlug(nullptr);
    EXPECT_EQ(plug.GetPlugCore(), nullptr) << name;
    EXPECT_NE(plug.LoadFault().find("not found"), std::string::npos) << name << ": " << plug.LoadFault();
  }
  // The current folder belongs to the whole process and must be put back for later tests. The loop
  // uses only EXPECT checks, so a failing name does not return before this line.
  std::filesystem::current_path(oldCwd);
  EXPECT_TRUE(Calls().empty());
  // FindPlugLibrary only works out a path here; the earlier check of the empty log is not affected
  // by it.
  EXPECT_EQ(CPlugObj::FindPlugLibrary(Plug("Good")), Plug("Good")) << "absolute names as they are";
  EXPECT_EQ(CPlugObj::FindPlugLibrary("VgPlugGood"), compat::ProgramFolder() + "/../lib/VgPlugGood")
      << "bare names in the program's ../lib";
}

TEST_F(PlugTest, CreatingAgainReplacesCoreAndLibraryAndDestructionFreesTheLibraryLast) {
  IniFor("测试插件", Plug("Good"));
  {
    CPlugObj plug;
    plug.SetPlugObjName("测试插件");
    EXPECT_EQ(plug.CreatePlug(nullptr), nullptr) << "edit mode gives no core to the caller";
    ASSERT_NE(plug.GetPlugCore(), nullptr);
    plug.CreatePlug(nullptr);
    ASSERT_NE(plug.GetPlugCore(), nullptr);
    // The core's destructor is code inside the library, so destroy has to come before unload; the
    // other way round it would call into memory no longer mapped. Comparing the whole list also
    // shows that the old pair is gone before the new core is made.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"create arg=null", "destroy", "unload", "create arg=null"}));
  }
  EXPECT_EQ(Calls(), (std::vector<std::string>{"create arg=null", "destroy", "unload", "create arg=null", "destroy",
                                               "unload"}));
}

TEST_F(PlugTest, EditPageGetsTheCurrentBlockAndOnlyAgreeingResultsAreTaken) {
  IniFor("测试插件", Plug("Good"));
  CPlugObj plug;
  plug.SetPlugObjName("测试插件");
  int length = 77;
  setenv("VG_TEST_PLUG_EDIT", "set:hello", 1);
  // The core is created on demand here; no CreatePlug call comes first.
  plug.ShowEditPage(&length);
  EXPECT_TRUE(Called("edit len=0 data=null")) << "an empty configuration goes in as null";
  EXPECT_EQ(length, 5);
  ASSERT_EQ(plug.GetExDataLen(), 5u);
  EXPECT_EQ(std::string(plug.GetExData(), 5), "hello");

  const struct {
    const char* edit;
    const char* seen;
  } refused[] = {{"null", "edit len=5 data=hello"}, {"negative", nullptr}, {"huge", nullptr}, {"none", nullptr}};
  for (const auto& r : refused) {
    setenv("VG_TEST_PLUG_EDIT", r.edit, 1);
    // Reset for each case, so the 5 has to be written back by ShowEditPage even when it refuses
    // the result.
    length = -3;
    plug.ShowEditPage(&length);
    if (r.seen != nullptr) {
      EXPECT_TRUE(Called(r.seen));
    }
    EXPECT_EQ(length, 5) << r.edit;
    ASSERT_EQ(plug.GetExDataLen(), 5u) << r.edit;
    EXPECT_EQ(std::string(plug.GetExData(), 5), "hello") << r.edit;
  }
  // An empty result is a valid one, unlike those above: it clears the block, and the pointer
  // becomes null.
  setenv("VG_TEST_PLUG_EDIT", "empty", 1);
  plug.ShowEditPage(&length);
  EXPECT_EQ(length, 0);
  EXPECT_EQ(plug.GetExData(), nullptr);
}

TEST(PlugRecord, NameAndConfigurationRoundTripThroughFilesAndClones) {
  CPlugObj plug(CFRect(1, 2, 30, 40));
  plug.SetPlugObjName("测试插件");
  // The ten bytes are nine written ones and the literal's closing zero. With a zero at the front
  // as well, any copy that treated the block as text would come out empty.
  const std::string block("\0\1binary\xff", 10);
  ASSERT_TRUE(plug.SetExData(block.data(), static_cast<unsigned>(block.size())));
  plug.SetRunType(1);
  plug.SetDrawType(1);
  for (int pass = 0; pass < 2; ++pass) {
    std::unique_ptr<CPlugObj> copy;
    if (pass == 0) {
      copy = FileRoundTrip(plug);
    } else {
      copy.reset(dynamic_cast<CPlugObj*>(plug.Clone()));
    }
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(std::string(copy->GetPlugObjName()), "测试插件");
    ASSERT_EQ(copy->GetExDataLen(), block.size());
    EXPECT_EQ(std::string(copy->GetExData(), block.size()), block);
    EXPECT_EQ(copy->GetObjectRect(), plug.GetObjectRect());
    // A loaded core is never carried over; the copy has to load its own.
    EXPECT_EQ(copy->GetPlugCore(), nullptr);
    // Run type and draw type were set to 1, but a clone starts at 0 again, so whoever clones an
    // object for display must set them anew.
    if (pass == 1) {
      EXPECT_EQ(copy->GetRunType(), 0);
      EXPECT_EQ(copy->GetDrawType(), 0);
    }
  }
}

TEST(PlugRecord, AnEmptyConfigurationWritesAndAllocatesNothing) {
  CPlugObj plug;
  File file(std::tmpfile());
  WriteWithBlock(file.get(), &plug);
  const long withNone = FileSize(file.get());
  std::unique_ptr<CPlugObj> read = FileRoundTrip(plug);
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->GetExDataLen(), 0u);
  EXPECT_EQ(read->GetExData(), nullptr);
  ASSERT_TRUE(plug.SetExData("abcd", 4));
  File longer(std::tmpfile());
  WriteWithBlock(longer.get(), &plug);
  // The file grows by just the 4 bytes of the block, so the length field is already there when the
  // block is empty.
  EXPECT_EQ(FileSize(longer.get()), withNone + 4);
  // The length and the block always agree: a null block or an oversized length changes nothing.
  EXPECT_FALSE(plug.SetExData(nullptr, 3));
  EXPECT_FALSE(plug.SetExData("x", PLUG_MAX_EXDATA + 1));
  // The cast picks the overload that takes only a text and finds the length itself; a null text
  // leaves the old block alone.
  plug.SetExData(static_cast<const char*>(nullptr));
  EXPECT_EQ(plug.GetExDataLen(), 4u);
  plug.SetExData("wxyz");
  EXPECT_EQ(std::string(plug.GetExData(), 4), "wxyz");
}

TEST(PlugRecord, ALengthBeyondTheFileOrTheMaximumFailsTheRead) {
  CPlugObj plug;
  plug.SetPlugObjName("长度");
  ASSERT_TRUE(plug.SetExData("abcd", 4));
  File file(std::tmpfile());
  WriteWithBlock(file.get(), &plug);
  Bytes bytes(static_cast<size_t>(FileSize(file.get())));
  ASSERT_EQ(std::fread(bytes.data(), 1, bytes.size(), file.get()), bytes.size());
  // The length is the last 4 bytes before the 4-byte block.
  const size_t at = bytes.size() - 8;
  // 5 is one more than the bytes that follow, the smallest lie the file can tell. The top-bit
  // values would turn negative in a signed comparison and slip under a maximum.
  for (std::uint32_t length : {5u, 0xFFFFFFFFu, PLUG_MAX_EXDATA + 1, 0x80000000u}) {
    Bytes crafted = bytes;
    // Writes the length low byte first, so 5 becomes 05 00 00 00.
    for (int i = 0; i < 4; ++i) crafted[at + static_cast<size_t>(i)] = static_cast<unsigned char>(length >> (8 * i));
    File in = FileWith(crafted);
    int ok = 1;
    std::unique_ptr<CBaseObj> read = ReadWithBlock(in.get(), SHAPE_PLUGIN, &ok);
    EXPECT_EQ(ok, 0) << length;
    EXPECT_EQ(vectalo::LastRecordFault(), vectalo::RecordFault::kSizeOutOfRange) << length;
    auto* failed = dynamic_cast<CPlugObj*>(read.get());
    ASSERT_NE(failed, nullptr);
    EXPECT_EQ(failed->GetExDataLen(), 0u);
    // The name in the file is intact, yet the object keeps the marker: a failed read takes over
    // nothing of the record, and the marker keeps it from loading a plug-in.
    EXPECT_EQ(std::string(failed->GetPlugObjName()), PLUG_NAME_MARKER);
  }
}

TEST(PlugRecord, NamesAreCutToThirtyNineBytesOnACharacterBoundary) {
  CPlugObj plug;
  plug.SetPlugObjName("12345678901234567890123456789012345678插件");  // 38 + 4 bytes
  // The limit of 39 bytes would split the first two-byte character, so the cut falls back to 38.
  // Single-byte names use the full 39.
  EXPECT_EQ(std::string(plug.GetPlugObjName()), "12345678901234567890123456789012345678");
  const std::string longName(200, 'n');
  plug.SetPlugObjName(longName.c_str());
  EXPECT_EQ(std::string(plug.GetPlugObjName()), longName.substr(0, 39));
}

TEST(PlugDraw, APaletteSampleShowsTheBoxAndPlug) {
  PaintFlag flag(1);
  WorldCanvas canvas(200, 1);
  ASSERT_TRUE(canvas.Ready());
  CPlugObj sample(CFRect(20, 20, 180, 84));  // 64 pixels high: client 116..180
  // Draw type 1 asks for the sample picture, which needs neither a plug-in name nor an ini.
  sample.SetDrawType(1);
  sample.GetLineStyle().m_color = kFrame;
  sample.Draw(&canvas.dc, &canvas.driver);
  symbol_test::Snapshot(canvas.surface, "plug-sample");
  EXPECT_EQ(symbol_test::At(canvas.surface, 100, 116), kFrame);
  EXPECT_EQ(symbol_test::At(canvas.surface, 20, 150), kFrame);
  // The text band runs from 116 + 19 = 135 to 180 - 19 = 161. The strip above it is checked as
  // well, so text placed too high is noticed.
  const int text = symbol_test::CountColour(canvas.surface, RECT{22, 135, 178, 161}, RGB(0, 0, 0));
  EXPECT_GT(text, 20) << "PLUG in the band 19 pixels in from top and bottom";
  EXPECT_EQ(symbol_test::CountColour(canvas.surface, RECT{22, 118, 178, 134}, RGB(0, 0, 0)), 0);
}
