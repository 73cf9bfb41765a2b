// Binding as an engineer does it, through compat's input driver: with "对象直接链接数据" on, a
// measured value, a status symbol of the palette's symbol and a real-time text are placed and bound
// through queued picks, a terminal table is made with the terminal tool; the display is saved,
// opened afresh and the codes read back.
#include "BindingModel.h"
#include "CanvasInputFixture.h"
#include "Drafton/binding/Binders.h"
#include "Drafton/binding/TermMeasDlg.h"
#include "Picks.h"
#include "binding_ids.h"
#include "graph/ObjContainer.h"
#include "graph/StatusObj.h"
#include "graph/SymbolLib.h"
#include "graph/TermObj.h"
#include "graph/YaoCeObj.h"
#include "ViewWndTestPeer.h"

namespace {

using namespace dlgtest;

// The frame's answers with a symbol chosen on the palette.
class PaletteHost : public RecordingHost {
 public:
  // Hands out the ids that SetUp stored after finding the symbol in the library; until then both
  // are -1.
  void GetCurSymbol(short* classId, short* symbolId, short* status) override {
    *classId = classId_;
    *symbolId = symbolId_;
    *status = 0;
  }
  short GetCurSymbolClass() override { return 253; }
  short classId_ = -1, symbolId_ = -1;
};

// Fixture for driving the canvas by mouse: it adds a one-symbol library, a palette host that
// reports that symbol, a file of measurement types and the selector over the model.
class BindingInputTest : public CanvasInputTest {
 protected:
  void SetUp() override {
    CanvasInputTest::SetUp();
    g_SymLib.Empty();
    auto* picture = new CObjContainer(CFRect(0, 0, 0, 0));
    picture->AddObj(Own(new CRectObj(FRECT{0, 0, 20, 10}), RGB(0, 0, 200)), "");
    picture->FinishAdd();
    g_SymLib.AddSymbolObject("状态", "指示灯", picture);
    CSymbol* symbol = g_SymLib.GetSymbol("状态", "指示灯");
    ASSERT_NE(nullptr, symbol);
    symbol->GetSymbolID(palette_.classId_, palette_.symbolId_);
    SetCanvasHost(&palette_);
    // Written before the type list is reset, so that types read after the reset come from this
    // file. The first number after the equals sign is the type's id: the second entry gives 电流 the
    // id 3, which the test finds again in the reopened terminal.
    model_.Root().WriteFile("cfg/TermMeas.ini", "[量测类型]\r\ncount=2\r\n1=2,电压\r\n2=3,电流\r\n");
    CMeasTypeList::GetInstance().Reset();
    model_.Build();
    ASSERT_EQ(1, select_.Init(1));
    drafton::binding::InstallBindingDialogs(&select_);
  }
  // The hooks and the type list are global, so they are put back for the next test. The selector
  // pointer has to go before select_ is destroyed.
  void TearDown() override {
    EXPECT_EQ(0u, compat::modal::PendingAnswers());
    compat::modal::ClearAnswers();
    drafton::binding::SetPointSelector(nullptr);
    SetTerminalDialogRunner(nullptr);
    CMeasTypeList::GetInstance().Reset();
    CanvasInputTest::TearDown();
    g_SymLib.Empty();
  }
  // Returns the first object of that shape on the graph's working layer, or null if there is none.
  // The caller has to set the working layer first, as other layers are not searched.
  CBaseObj* FindIn(CVGGraph* graph, int shape) {
    const CEasyList* objects = graph->GetWorkLayer()->GetObjects();
    for (int i = 0; i < objects->GetListLen(); ++i) {
      auto* obj = static_cast<CBaseObj*>(objects->GetNth(i));
      if (obj->GetObjectShape() == shape) return obj;
    }
    return nullptr;
  }

  BindingModel model_;
  CSelect select_;
  PaletteHost palette_;
};

TEST_F(BindingInputTest, PlacedObjectsAreBoundAndTheCodesSurviveSavingAndOpening) {
  // With the option on, the chooser opens during the placing click itself, so for all three
  // objects the answer is queued before Click.
  g_EditorDefaults.m_bLinkDataDirect = 1;
  auto offer = picks::Pick("YC0004");
  canvas_->SetDrawTool(263);
  Click(CPoint(60, 250));
  ASSERT_TRUE(offer->shown) << "placing the measured value opened the chooser";

  compat::modal::QueueAction([](HWND dialog) {
    ChooseCombo(dialog, IDC_SS_TABLES, 0);  // 参数表
    ChooseList(dialog, IDC_SS_CODES, 1);    // D'1
    dlgtest::Press(dialog, IDOK);
  });
  canvas_->SetDrawTool(271);
  Click(CPoint(160, 250));

  compat::modal::QueueAction([](HWND dialog) {
    ChooseCombo(dialog, IDC_SS_TABLES, 3);  // 遥测表
    ChooseList(dialog, IDC_SS_CODES, 5);    // YC0006
    dlgtest::Press(dialog, IDOK);
  });
  canvas_->SetDrawTool(266);
  Click(CPoint(330, 270));

  // The terminal tool on the device symbol: tick 电流, type the device code.
  CBaseObj* device = FirstOfShape(258);
  ASSERT_NE(nullptr, device);
  compat::modal::QueueAction([](HWND dialog) {
    RECT rect{};
    // LVM_GETSUBITEMRECT takes its input through the rectangle: top holds the column index and
    // left the part wanted. The call overwrites both with the bounds. Its row argument counts from
    // 0, so 1 is the second row, 电流.
    rect.top = 0;
    rect.left = LVIR_LABEL;
    SendMessage(GetDlgItem(dialog, IDC_TM_LIST), LVM_GETSUBITEMRECT, 1, reinterpret_cast<LPARAM>(&rect));
    // The click lands 20 pixels inside the label and halfway down the row, taken from the measured
    // bounds so that it does not depend on the row height.
    const LPARAM at = MAKELPARAM(rect.left + 20, (rect.top + rect.bottom) / 2);
    SendMessage(GetDlgItem(dialog, IDC_TM_LIST), WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessage(GetDlgItem(dialog, IDC_TM_LIST), WM_LBUTTONUP, 0, at);
    SetDlgItemText(dialog, IDC_TM_DEVCODE, "DEV0002");
    dlgtest::Press(dialog, IDOK);
  });
  canvas_->SetDrawTool(270);
  Click(EdgeOf(device));
  // Ends the terminal tool's operation before the display is saved.
  CViewWndTestPeer::EndOperation(*canvas_);

  const std::string path = root_.Join("bound.svm");
  ASSERT_EQ(1, graph_->SavePic(path.c_str()));
  // A second graph reads the file, so the checks below see what was saved and not the objects
  // still in memory on the canvas.
  CVGGraph reopened;
  ASSERT_EQ(1, reopened.OpenPic(path.c_str()));
  // FindIn searches the working layer, so the layer has to be chosen before the first lookup.
  reopened.SetWorkLayer("基本层");
  auto* value = static_cast<CYaoCeObj*>(FindIn(&reopened, 263));
  ASSERT_NE(nullptr, value);
  EXPECT_EQ("analog", std::string(value->GetTableID()));
  EXPECT_EQ("Value", std::string(value->GetFieldID()));
  EXPECT_EQ("YC0004", std::string(value->GetYCCode()));
  auto* text = static_cast<CRealStringObj*>(FindIn(&reopened, 271));
  ASSERT_NE(nullptr, text);
  EXPECT_EQ("param", std::string(text->GetTableID()));
  EXPECT_EQ("Value", std::string(text->GetFieldID()));
  EXPECT_EQ("D'1", std::string(text->GetRealStringCode()));
  auto* status = static_cast<CStatusObj*>(FindIn(&reopened, 266));
  ASSERT_NE(nullptr, status);
  EXPECT_EQ("analog", std::string(status->GetTableID()));
  EXPECT_EQ("Value", std::string(status->GetFieldID()));
  EXPECT_EQ("YC0006", std::string(status->GetStatusCode()));
  auto* term = static_cast<CTermObj*>(FindIn(&reopened, 270));
  ASSERT_NE(nullptr, term);
  EXPECT_EQ("DEV0002", std::string(term->GetDevCode()));
  // One row was ticked, so there is exactly one item.
  ASSERT_EQ(1, term->GetYCCount());
  DynaField item{};
  term->GetYCItem(0, item);
  // This is the id from the entry "2=3,电流", not the entry's number 2 or its row 1 in the list.
  EXPECT_EQ(3, item.nID);
  EXPECT_EQ("YC0004", std::string(item.szYCCode)) << "DEV0002's current point";
}

}  // namespace
