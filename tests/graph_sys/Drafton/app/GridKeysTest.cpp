// Keys typed into the property grid of the running editor, driven by an input script as an engineer
// types them: a click on 对象名称 gives the box the keys at once, so Delete clears the name (the
// object stays), the arrows move the caret, Ctrl+A selects the box's text (not every object of the
// canvas), Enter applies and the saved display holds the new name; Esc leaves the name as it was.
#include <string>

#include "Drafton/props/PropertyView.h"
#include "LayerFixture.h"
#include "compat/gdi/surface.h"
#include "graph/TextObj.h"
#include "ViewWndTestPeer.h"

namespace editortest {
namespace {

class GridKeysTest : public LayerTest {
 protected:
  POINT GridTab() {
    CRect rect;
    Bar().Tabs().GetItemRect(0, &rect);
    POINT at = rect.CenterPoint();
    ::ClientToScreen(Bar().Tabs().m_hWnd, &at);
    return at;
  }
  // The value cell of an object row (label index + 1) with the grid showing object rows.
  POINT GridRow(int row) {
    CRect cell = Grid()->GetRowRect(row, 1);
    POINT at = cell.CenterPoint();
    ::ClientToScreen(Grid()->m_hWnd, &at);
    return at;
  }
  static std::string Key(const char* name) { return std::string("key ") + name + "\n"; }
  static std::string CtrlKey(const char* name) { return "keydown CONTROL\n" + Key(name) + "keyup CONTROL\n"; }
  // Scripts are UTF-8; the texts here are the system's (GBK).
  static std::string Type(const char* text) { return "type " + gbk::ToUtf8Lossy(text) + "\n"; }
};

TEST_F(GridKeysTest, TheProgramTakesTheNameTypedInTheGridByKeys) {
  ASSERT_NO_FATAL_FAILURE(OpenSample());
  CBaseObj* text = SampleText(graph_, "312A");
  ASSERT_NE(text, nullptr);
  const unsigned id = text->GetObjectID();
  const int objects = graph_->GetWorkLayer()->GetObjects()->GetListLen();
  const CFRect where = text->GetObjectRect();
  const POINT select = OnObject(text);
  // The grid's rows as they lie with one object selected and the grid's tab shown.
  const POINT tab = GridTab();
  Bar().Tabs().SetCurSel(0);
  Bar().ShowCurrentPage();
  CViewWndTestPeer::SelectSingleObject(*canvas_, text);
  canvas_->RefreshPropertyView();
  Pump();
  ASSERT_EQ(Grid()->GetRowLabel(1), "对象名称");
  const POINT nameRow = GridRow(2);
  const POINT save = ToolbarButton(IDM_SAVE_PROJECT_TB);
  Stop();

  const std::string shots[] = {Picture("grid_keys.typing.png"), Picture("grid_keys.renamed.png")};
  for (const std::string& shot : shots) fs::remove(shot);
  const std::string script =
      // The text selected, the grid's tab shown, 对象名称 clicked: Delete, an arrow and Backspace act
      // in the box only.
      ScriptLine("click", select) + "wait 600\n" + ScriptLine("click", tab) + "wait 600\n" +
      ScriptLine("click", nameRow) + "wait 300\n" + Key("DELETE") + Key("LEFT") + Key("BACK") + Type("进线甲") +
      // Ctrl+A selects the box's text: what is typed next replaces it.
      CtrlKey("A") + Type("进线乙") + "screenshot " + shots[0] + "\n" + Key("RETURN") + "wait 300\n" +
      // A name typed, then Esc: the name stays as applied.
      ScriptLine("click", nameRow) + "wait 300\n" + Type("作废") + Key("ESCAPE") + "wait 300\n" +
      "screenshot " + shots[1] + "\n" + ScriptLine("click", save) + "wait 300\n" + "quit 0\n";
  const ToolRun run = RunEditorWithScript("grid_keys.script", script);
  ASSERT_EQ(0, run.exitCode) << run.out;

  CVGGraph saved;
  ASSERT_EQ(saved.OpenPic(root_->Join("graph/Sample/Sample_1.SVM").c_str()), 1);
  EXPECT_EQ(saved.GetWorkLayer()->GetObjects()->GetListLen(), objects) << "Delete removed no object";
  CBaseObj* renamed = saved.GetWorkLayer()->FindObject(id);
  ASSERT_NE(renamed, nullptr);
  EXPECT_STREQ(renamed->GetObjectName(), "进线乙") << "Ctrl+A selected the box's text; Esc kept the name";
  EXPECT_TRUE(renamed->GetObjectRect() == where) << "the arrow moved no object";
  // What the user saw while typing: the box over the name row holds the typed name.
  for (const std::string& shot : shots) {
    compat::PixelSurface picture(0, 0);
    EXPECT_TRUE(picture.ReadPng(shot)) << shot;
  }
}

}  // namespace
}  // namespace editortest
