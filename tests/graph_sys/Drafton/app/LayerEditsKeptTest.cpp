// Layer edits an engineer makes in the layer bar change what the display file stores, so each one
// marks the display modified: 保存文件 then writes it (and the project opened again shows it), the
// title loses its mark, and 关闭工程 or 退出 asks nothing more. The layer table's edits are one undo
// step. What is still unsaved elsewhere (another display) keeps the mark and the question.
#include <functional>
#include <string>

#include "Drafton/LayerAttDlg.h"
#include "Drafton/ProjectGraph.h"
#include "LayerFixture.h"
#include "compat/gdi/surface.h"
#include "compat/wnd/input_driver.h"
#include "ViewWndTestPeer.h"

namespace editortest {
namespace {

constexpr char kLayout[] = "A:1,G{B:2,C:3},D:4";

class LayerEditsKeptTest : public LayerTest {
 protected:
  // The sample opened, its first display given the layout and saved, so the display file and the
  // editor agree before the edi
  void OpenBuilt() {
    ASSERT_NO_FATAL_FAILURE(OpenSample());
    // The engineer works on the first display: a click makes it the current window.
    compat::input::Click(EmptyCanvasCorner());
    Pump();
    ASSERT_EQ(g_pDoc->Project().CurrentIndex(), 0);
    Build(kLayout, "A");
    Command(IDM_SAVE_FILE);
    ASSERT_FALSE(g_pDoc->IsModified());
    Boxes();
  }
  // The layer as the display file on disk holds it (null when it has none of that name).
  CVGLayer* OnDisk(CVGGraph& file, const char* name) {
    EXPECT_EQ(file.OpenPic(root_->Join("graph/Sample/Sample_1.SVM").c_str()), 1);
    return FindLayer(file.GetAllLayers(), name);
  }
  static CVGLayer* FindLayer(CEasyList* layers, const char* name) {
    for (int i = 0; layers != nullptr && i < layers->GetListLen(); ++i) {
      auto* layer = static_cast<CVGLayer*>(layers->GetNth(i));
      if (layer == nullptr) continue;
      if (std::string(layer->GetLayerName()) == name) return layer;
      if (layer->GetLayerType() == LAYER_TYPE_GROUP) {
        if (CVGLayer* inside = FindLayer(static_cast<CGroupLayer*>(layer)->GetAllLayers(), name)) return inside;
      }
    }
    return nullptr;
  }
  // Closes the project (asking nothing when all is saved) and opens it again.
  void Reopen() {
    Command(IDM_CLOSE_PROJECT);
    EXPECT_EQ(Boxes(), std::vector<std::string>{}) << "closing asked although all was saved";
    Command(IDM_OPEN_PROJECT, "answer 1 " + Sys("graph\\Sample.Prj") + "\n");
    ASSERT_EQ(View()->CanvasCount(), 2);
    canvas_ = View()->GetCanvas(0);
    graph_ = canvas_->GetWndMap();
  }
  // The layer table run on the bar's command, a name cell typed into, then OK.
  void RenameInTable(const char* from, const char* name) {
    QueueLayerTableRename(from, name);
    OnItem(Item(from), 33109);
  }
};

// Each edit as the engineer makes it: the display reads modified, 保存文件 writes the change (the
// file on disk lacked it before: the check can fail), the mark goes, closing asks nothing, and the
// project opened again shows the change.
TEST_F(LayerEditsKeptTest, EveryLayerEditIsSavedByTheSaveFileCommand) {
  struct Case {
    const char* what;
    std::function<void()> edit;
    std::function<bool(CVGGraph&)> kept;  // on the display as the file holds it
  };
  const Case cases[] = {
      {"renamed in the layer table",
       [this] { RenameInTable("D", "开关层"); },
       [this](CVGGraph& g) { return FindLayer(g.GetAllLayers(), "开关层") != nullptr; }},
      {"hidden by its check box",
       [this] {
         compat::input::Click(BoxPoint(Item("D")));
         Pump();
       },
       [this](CVGGraph& g) {
         CVGLayer* d = FindLayer(g.GetAllLayers(), "D");
         return d != nullptr && d->IsClosed() != 0;
       }},
      {"hidden by 可见", [this] { OnItem(Item("D"), 33107); },
       [this](CVGGraph& g) {
         CVGLayer* d = FindLayer(g.GetAllLayers(), "D");
         return d != nullptr && d->IsClosed() != 0;
       }},
      {"dragged into the group", [this] { Drag(Item("D"), LabelPoint(Item("G"))); },
       [this](CVGGraph& g) {
         auto* group = static_cast<CGroupLayer*>(FindLayer(g.GetAllLayers(), "G"));
         return group != nullptr && FindLayer(group->GetAllLayers(), "D") != nullptr;
       }},
      // The tree filled again after the table must not make the current layer (A) selectable again.
      {"current layer made 不可选 in the layer table",
       [this] {
         QueueLayerTableUnselectable("A");
         OnItem(Item("A"), 33109);
         EXPECT_EQ(graph_->GetWorkLayer()->IsSelectable(), 0) << "not kept once the table closed";
       },
       [this](CVGGraph& g) {
         CVGLayer* a = FindLayer(g.GetAllLayers(), "A");
         return a != nullptr && a->IsSelectable() == 0;
       }},
      {"made the current layer", [this] { OnItem(Item("D"), 33113); },
       [](CVGGraph& g) {
         return g.GetWorkLayer() != nullptr && std::string(g.GetWorkLayer()->GetLayerName()) == "D";
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_NO_FATAL_FAILURE(OpenBuilt());
    c.edit();
    EXPECT_TRUE(g_pDoc->IsModified());
    EXPECT_EQ(Title().back(), '*') << Title();
    {
      CVGGraph before;
      OnDisk(before, "A");
      EXPECT_FALSE(c.kept(before)) << "the file held the change before it was saved";
    }
    Command(IDM_SAVE_FILE);
    EXPECT_FALSE(g_pDoc->IsModified());
    EXPECT_NE(Title().back(), '*') << Title();
    ASSERT_NO_FATAL_FAILURE(Reopen());
    EXPECT_TRUE(c.kept(*graph_)) << TreeText(true);
    Stop();
  }
}

// The layer table's changes are one step: undo gives every layer back as it was.
TEST_F(LayerEditsKeptTest, TheLayerTableIsOneUndoStep) {
  ASSERT_NO_FATAL_FAILURE(OpenBuilt());
  const std::string before = Display();
  const int steps = CViewWndTestPeer::History(*canvas_).GetTop();
  RenameInTable("D", "开关层");
  EXPECT_EQ(CViewWndTestPeer::History(*canvas_).GetTop(), steps + 1);
  EXPECT_EQ(TopUndoName(), "图层属性");
  EXPECT_NE(Display(), before);
  canvas_->UndoStep();
  Pump();
  EXPECT_EQ(Display(), before);
  EXPECT_EQ(TreeText(), before) << "the tree follows the undo";
  canvas_->RedoStep();
  Pump();
  EXPECT_NE(FindLayer(graph_->GetAllLayers(), "开关层"), nullptr);
}

// Saving one display clears only its own edits: with the other display edited, the mark stays and
// closing asks; once that one is saved too, closing asks nothing.
TEST_F(LayerEditsKeptTest, ClosingAsksOnlyWhileSomethingIsUnsaved) {
  ASSERT_NO_FATAL_FAILURE(OpenBuilt());
  OnItem(Item("D"), 33107);
  // The layer bar shown on the second display: its first layer hidden too.
  CViewWnd* other = View()->GetCanvas(1);
  ASSERT_NE(other, nullptr);
  Frame()->AttachGraph(other);
  Pump();
  OnItem(Tree().GetChildItem(Root()), 33107);
  Command(IDM_SAVE_FILE);
  EXPECT_TRUE(g_pDoc->IsModified()) << "the second display's edit is not saved";
  EXPECT_EQ(Title().back(), '*') << Title();
  Command(IDM_CLOSE_PROJECT, "answer 2\n");
  EXPECT_EQ(Boxes(), std::vector<std::string>{"图形已修改，是否保存?"});
  EXPECT_EQ(app_->m_bProjectOpen, 1);

  Command(IDM_SAVE_PROJECT);
  EXPECT_FALSE(g_pDoc->IsModified());
  Command(IDM_CLOSE_PROJECT);
  EXPECT_EQ(Boxes(), std::vector<std::string>{});
  EXPECT_EQ(app_->m_bProjectOpen, 0);
}

// The editor program driven as an engineer drives it: a layer hidden by its check box, 保存文件
// from the toolbar, then 退出 from the file menu. The editor leaves without a question and the file
// holds the hidden layer; without 保存文件 the same 退出 asks (the log names the unanswered box).
TEST_F(LayerEditsKeptTest, TheProgramLeavesWithoutAskingAfterTheFileIsSaved) {
  ASSERT_NO_FATAL_FAILURE(OpenSample());
  const std::string layer = graph_->GetWorkLayer()->GetLayerName();
  CRect tabRect;
  Bar().Tabs().GetItemRect(1, &tabRect);
  POINT tab = tabRect.CenterPoint();
  ::ClientToScreen(Bar().Tabs().m_hWnd, &tab);
  HTREEITEM item = Tree().GetChildItem(Root());
  ASSERT_NE(item, nullptr);
  const POINT box = BoxPoint(item);
  const POINT saveFile = ToolbarButton(IDM_SAVE_FILE_TB);
  const POINT corner = EmptyCanvasCorner();
  Stop();
  const std::string file = "graph/Sample/Sample_1.SVM";
  const std::string original = Bytes(file);
  struct Case {
    bool save;
    bool asked;
  };
  for (const Case c : {Case{true, false}, Case{false, true}}) {
    SCOPED_TRACE(c.save ? "saved" : "not saved");
    root_->WriteFile(file, original);
    fs::remove(root_->Join("log/Drafton.log"));
    const std::string shot = Picture(c.save ? "layer_hidden.saved.png" : "layer_hidden.unsaved.png");
    fs::remove(shot);
    std::string script = ScriptLine("click", corner) + "wait 300\n" + ScriptLine("click", tab) + "wait 300\n" +
                         ScriptLine("click", box) + "wait 300\n";
    if (c.save) script += ScriptLine("click", saveFile) + "wait 300\n";
    script += "screenshot " + shot + "\n" + "answer " + std::to_string(ID_APP_EXIT) + "\nkeydown 18\nkey F\nkeyup 18\n" +
              "wait 300\nquit 0\n";
    const ToolRun run = RunEditorWithScript("leave.script", script);
    ASSERT_EQ(0, run.exitCode) << run.out;
    const std::string log = Bytes("log/Drafton.log");
    EXPECT_EQ(log.find(gbk::ToUtf8Lossy("图形已修改")) != std::string::npos, c.asked) << log;
    CVGGraph saved;
    ASSERT_EQ(saved.OpenPic(root_->Join(file).c_str()), 1);
    CVGLayer* hidden = saved.GetLayer(layer.c_str());
    ASSERT_NE(hidden, nullptr);
    EXPECT_EQ(hidden->IsClosed() != 0, c.save);
    compat::PixelSurface picture(0, 0);
    EXPECT_TRUE(picture.ReadPng(shot)) << shot;
  }
}

}  // namespace
}  // namespace editortest
