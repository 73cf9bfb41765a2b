// Every row the grid edits, driven by presses and keys through compat's input driver: the value is
// set, the display saved, opened again into a new document and the value read back.
#include <functional>

#include "PropsFixture.h"
#include "compat/wnd/input_driver.h"
#include "compat/wnd/message_clock.h"
#include "ViewWndTestPeer.h"

namespace {

// Drives the grid with simulated presses and keys in place of direct calls, under a message clock
// that moves when the test moves it. Input is queued by the driver and takes effect when a Pump
// call runs the messages, so each helper pumps before the next step depends on the result. What
// was edited is then judged on a second document opened from the saved file.
class EndToEndTest : public PropsTest {
 protected:
  void SetUp() override {
    PropsTest::SetUp();
    compat::UseManualMessageClock();
    compat::input::Reset();
  }
  // Pending input is dropped before the base fixture is torn down. The steady clock comes back
  // last, so the teardown still runs on the manual one.
  void TearDown() override {
    compat::input::Reset();
    PropsTest::TearDown();
    compat::UseSteadyMessageClock();
  }
  static void Pump() { compat::PumpPendingMessages(); }
  // As the program's loop does: each key is offered up the windows from its target first.
  static void PumpAsTheProgram() {
    // The null stop window lets the walk climb through all the parents of the target. It returns
    // TRUE once one of them has handled the message.
    compat::PumpPendingMessages([](MSG& msg) { return CWnd::WalkPreTranslateTree(nullptr, &msg) != FALSE; });
  }
  void KeyAsTheProgram(int key) {
    compat::input::PressKey(key);
    PumpAsTheProgram();
  }
  void ClickAt(HWND wnd, CPoint client) {
    POINT p{client.x, client.y};
    ::ClientToScreen(wnd, &p);
    compat::AdvanceMessageClock(1000);  // never a double click
    compat::input::Click(p);
    Pump();
  }
  void Key(int key) {
    compat::input::PressKey(key);
    Pump();
  }
  void PressRow(const char* label) { ClickAt(grid_->m_hWnd, RowPoint(RowOf(label))); }
  // A list shown over the row: dropped by a press, stepped to the item by keys, taken by Enter.
  void PickFromList(CComboBox* list, const char* item) {
    // An exact search from the top, so an item that merely starts with the wanted text is not
    // taken.
    const int at = list->FindStringExact(-1, item);
    ASSERT_GE(at, 0) << item;
    CRect box;
    list->GetClientRect(&box);
    ClickAt(list->m_hWnd, CPoint(box.Width() / 2, 8));
    // Home makes the number of steps independent of the current selection: 平铺 is at index 1, so
    // one Down reaches it from any starting item.
    Key(VK_HOME);
    for (int i = 0; i < at; ++i) Key(VK_DOWN);
    Key(VK_RETURN);
  }
  void TypeIntoEdit(const char* text) {
    CInPlaceEdit* edit = grid_->GetEditEditor();
    ClickAt(edit->m_hWnd, CPoint(4, 6));
    Key(VK_END);
    // Backspace from the end clears the old text; presses beyond its start do nothing. A value
    // longer than 80 characters would keep its beginning.
    for (int i = 0; i < 80; ++i) Key(VK_BACK);
    compat::input::TypeText(text);
    Pump();
    Key(VK_RETURN);
  }
  // Each call writes to the same path and loads it into a new document owned by the caller.
  // Objects found in that document belong to it, so keep the returned pointer alive while reading
  // them.
  std::unique_ptr<CVGGraph> SavedAndReopened() {
    const std::string path = root_.Join("reopened.svm");
    EXPECT_EQ(graph_->SavePic(path.c_str()), 1);
    auto reopened = std::make_unique<CVGGraph>();
    EXPECT_EQ(reopened->OpenPic(path.c_str()), 1);
    return reopened;
  }
  // Searches 基本层 alone and gives null when the layer or the id is not there. Objects are matched
  // by id because the reopened document holds its own copies at other addresses.
  static CBaseObj* ById(CVGGraph* graph, unsigned id) {
    const CEasyList* objects = graph->GetLayer("基本层") ? static_cast<CFeatureLayer*>(graph->GetLayer("基本层"))->GetObjects()
                                                   : nullptr;
    for (int i = 0; objects && i < objects->GetListLen(); ++i) {
      auto* obj = static_cast<CBaseObj*>(objects->GetNth(i));
      if (obj->GetObjectID() == id) return obj;
    }
    return nullptr;
  }
};

// How the value is entered once the row is open. kLineStyle and kHatch are driven alike and differ
// in the control they expect.
enum class How { kList, kType, kLineStyle, kHatch };

// One edit and its proof. readBack gets a null object for the display rows, so their functions may
// use the graph alone. Numbers and flags are compared as text, which lets one table hold names and
// values together.
struct Row {
  const char* label;
  How how;
  const char* value;
  std::function<std::string(CVGGraph*, CBaseObj*)> readBack;
  std::string expected;
};

std::string Str(int value) { return std::to_string(value); }

TEST_F(EndToEndTest, EveryEditedRowReachesTheFile) {
  // The rows below hold this lambda by reference, so it has to outlive the table.
  auto fill = [](CBaseObj* obj) {
    CBrushStyle out;
    obj->GetBrushStyle(out);
    return out;
  };
  const Row display[] = {
      {"工作图层", How::kList, "设备层", [](CVGGraph* g, CBaseObj*) { return std::string(g->GetWorkLayer()->GetLayerName()); },
       "设备层"},
      {"使用背景色", How::kList, "否", [](CVGGraph* g, CBaseObj*) { return Str(g->GetMapPara()->bShowBkColor); }, "0"},
      {"使用背景位图", How::kList, "是", [](CVGGraph* g, CBaseObj*) { return Str(g->GetMapPara()->bShowBkBmp); }, "1"},
      {"位图显示方式", How::kList, "平铺", [](CVGGraph* g, CBaseObj*) { return Str(g->GetMapPara()->nBkBmpMode); }, "1"},
  };
  // The expected text is what the file holds, not what was typed: -30 comes back as 330, which is
  // -30 + 360, and 45°网格 comes back as style 5.
  const Row objects[] = {
      {"对象名称", How::kType, "主变1", [](CVGGraph*, CBaseObj* o) { return std::string(o->GetObjectName()); }, "主变1"},
      {"对象可见", How::kList, "否", [](CVGGraph*, CBaseObj* o) { return Str(o->IsObjectVisible()); }, "0"},
      {"对象锁定", How::kList, "是", [](CVGGraph*, CBaseObj* o) { return Str(o->IsLock()); }, "1"},
      {"旋转角度", How::kType, "-30", [](CVGGraph*, CBaseObj* o) { return Str(o->GetRotateAngle()); }, "330"},
      {"边框线型", How::kLineStyle, "虚线", [](CVGGraph*, CBaseObj* o) { return Str(o->GetLineStyle().m_style); }, "1"},
      {"边框线宽", How::kType, "6", [](CVGGraph*, CBaseObj* o) { return Str(o->GetLineStyle().m_width); }, "6"},
      {"是否透明", How::kList, "是", [&](CVGGraph*, CBaseObj* o) { return Str(fill(o).m_hollowFlag); }, "1"},
      {"背景样式", How::kHatch, "45°网格", [&](CVGGraph*, CBaseObj* o) { return Str(fill(o).m_style); }, "5"},
      {"背景位图", How::kList, "是", [&](CVGGraph*, CBaseObj* o) { return Str(fill(o).m_backImageFlag); }, "1"},
      // Last: the object then takes its layer's styles.
      {"属性是否随层", How::kList, "是", [](CVGGraph*, CBaseObj* o) { return Str(o->IsSelfDispMode()); }, "0"},
  };
  auto* rect = static_cast<CRectObj*>(Work(0));
  rect->SetDispMode(0);
  // The flags and the bitmap mode start different from what the rows will set, so each of those
  // picks is a real change: hollow 0 to 1, background colour 1 to 0, mode 2 to 1. A row that did
  // nothing would then fail its read back.
  rect->GetBrushStyle().m_hollowFlag = 0;
  rect->GetBrushStyle().m_backImageFlag = 0;
  graph_->GetMapPara()->bShowBkColor = 1;
  graph_->GetMapPara()->bShowBkBmp = 0;
  graph_->GetMapPara()->nBkBmpMode = 2;
  const unsigned id = rect->GetObjectID();
  // A failed ASSERT inside leaves the lambda, not the test; the caller still saves and compares
  // the value, so one broken row can report twice.
  auto apply = [&](const Row& row) {
    PressRow(row.label);
    switch (row.how) {
      case How::kList:
        ASSERT_EQ(ShownEditor(), IDC_PROP_LIST) << row.label;
        PickFromList(grid_->GetListEditor(), row.value);
        break;
      case How::kType:
        ASSERT_EQ(ShownEditor(), IDC_PROP_EDIT) << row.label;
        TypeIntoEdit(row.value);
        break;
      case How::kLineStyle:
      case How::kHatch: {
        const UINT control = row.how == How::kHatch ? IDC_PROP_HATCH : IDC_PROP_LINESTYLE;
        ASSERT_EQ(ShownEditor(), control) << row.label;
        PickFromList(static_cast<CComboBox*>(grid_->GetDlgItem(control)), row.value);
        break;
      }
    }
    EXPECT_EQ(ShownEditor(), 0u) << row.label << ": applied and closed";
  };
  Bind();
  for (const Row& row : display) {
    apply(row);
    std::unique_ptr<CVGGraph> reopened = SavedAndReopened();
    EXPECT_EQ(row.readBack(reopened.get(), nullptr), row.expected) << row.label;
  }
  // The first display row made 设备层 the work layer. It is set back before the rectangle, which lies
  // on 基本层, is selected.
  graph_->SetWorkLayer("基本层");
  CViewWndTestPeer::SelectSingleObject(*canvas_, rect);
  // The peer selects on the canvas directly, so the grid has to be refreshed to show the object's
  // rows.
  grid_->RefreshSelection();
  // Edits add up on one object, so the order counts: it is hidden and locked early, and the later
  // rows must still edit it.
  for (const Row& row : objects) {
    apply(row);
    std::unique_ptr<CVGGraph> reopened = SavedAndReopened();
    CBaseObj* back = ById(reopened.get(), id);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(row.readBack(reopened.get(), back), row.expected) << row.label;
  }
}

}  // namespace

namespace {

// A click on a row gives its editor the keys at once: Delete and the arrows act in the box, never on
// the selected object; Enter applies the typed name; Esc closes the box unchanged; the focus leaving
// the grid (a click on the canvas) applies it; a list takes the keys too.
TEST_F(EndToEndTest, TheEditorAClickOpensTakesTheKeys) {
  CBaseObj* rect = Work(0);
  rect->SetObjectName("R1");
  const unsigned id = rect->GetObjectID();
  Bind();
  CViewWndTestPeer::SelectSingleObject(*canvas_, rect);
  grid_->RefreshSelection();
  // The focus starts on the canvas, so the check after the press shows that the press itself moved
  // it to the box.
  canvas_->SetFocus();
  Pump();
  const CFRect before = rect->GetObjectRect();
  // Later checks count from here: an applied name adds one undo step, while Esc adds none.
  const int steps = UndoCount();
  auto objectsInLayer = [this] { return static_cast<CFeatureLayer*>(graph_->GetLayer("基本层"))->GetObjects()->GetListLen(); };
  const int objects = objectsInLayer();

  PressRow("对象名称");
  CInPlaceEdit* edit = grid_->GetEditEditor();
  ASSERT_EQ(ShownEditor(), IDC_PROP_EDIT);
  EXPECT_EQ(::GetFocus(), edit->m_hWnd) << "the box has the keys at once";
  KeyAsTheProgram(VK_LEFT);
  KeyAsTheProgram(VK_DELETE);
  EXPECT_EQ(objectsInLayer(), objects) << "Delete cleared nothing but the box";
  EXPECT_EQ(ById(graph_.get(), id), rect);
  EXPECT_TRUE(rect->GetObjectRect() == before) << "the arrow moved the caret, not the object";
  KeyAsTheProgram(VK_END);
  // Eight presses are more than enough for the two characters of R1.
  for (int i = 0; i < 8; ++i) KeyAsTheProgram(VK_BACK);
  compat::input::TypeText("测试名甲");
  PumpAsTheProgram();
  KeyAsTheProgram(VK_RETURN);
  EXPECT_STREQ(rect->GetObjectName(), "测试名甲");
  EXPECT_EQ(UndoCount(), steps + 1);
  EXPECT_EQ(ShownEditor(), 0u) << "applied and closed";
  EXPECT_EQ(::GetFocus(), grid_->m_hWnd) << "the closed box gives the keys to the grid";

  // Esc: closed, nothing changed, nothing recorded.
  PressRow("对象名称");
  ASSERT_EQ(::GetFocus(), edit->m_hWnd);
  compat::input::TypeText("废弃");
  PumpAsTheProgram();
  KeyAsTheProgram(VK_ESCAPE);
  EXPECT_EQ(ShownEditor(), 0u);
  EXPECT_STREQ(rect->GetObjectName(), "测试名甲");
  EXPECT_EQ(UndoCount(), steps + 1);

  // Leaving: the focus going to the canvas applies the typed name first.
  PressRow("对象名称");
  ASSERT_EQ(::GetFocus(), edit->m_hWnd);
  compat::input::TypeText("测试名乙");
  PumpAsTheProgram();
  CString typedName;
  edit->GetWindowText(typedName);
  // Nothing was cleared before typing, yet the box holds just the new text, so typing replaced the
  // old name. Checking it here separates a typing failure from a failure to apply on leaving.
  ASSERT_STREQ(typedName, "测试名乙");
  canvas_->SetFocus();
  PumpAsTheProgram();
  EXPECT_STREQ(rect->GetObjectName(), "测试名乙");
  EXPECT_EQ(UndoCount(), steps + 2);
  // Leaving the box must apply the name quietly, so any message box recorded so far is a failure.
  for (const auto& box : compat::modal::ShownMessageBoxes()) ADD_FAILURE() << "box: " << box.text;

  // A list: the keys go to it; Esc closes it with the value as it was.
  PressRow("对象可见");
  ASSERT_EQ(ShownEditor(), IDC_PROP_LIST);
  EXPECT_EQ(::GetFocus(), grid_->GetListEditor()->m_hWnd);
  KeyAsTheProgram(VK_DELETE);
  EXPECT_EQ(objectsInLayer(), objects);
  KeyAsTheProgram(VK_ESCAPE);
  EXPECT_EQ(ShownEditor(), 0u);
  EXPECT_TRUE(rect->IsObjectVisible());
  EXPECT_EQ(UndoCount(), steps + 2);

  // The file must hold the name applied by the focus change, not the one entered before it.
  std::unique_ptr<CVGGraph> reopened = SavedAndReopened();
  CBaseObj* back = ById(reopened.get(), id);
  ASSERT_NE(back, nullptr);
  EXPECT_STREQ(back->GetObjectName(), "测试名乙");
}

}  // namespace
