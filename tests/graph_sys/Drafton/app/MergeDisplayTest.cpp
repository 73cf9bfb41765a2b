// "合并图形..." of the file menu in the running editor: a display file chosen in the file dialog, its
// layers chosen in the merge dialog, OK. The chosen layers' objects come into the layers of the
// same name with their hot links, script link and joins among themselves (re-pointed to the new
// ids), missing layers made when asked (else passed over and named to the engineer), all as one
// undo step; Cancel, and a file that cannot be read, change nothing. The editor program does the
// same from an input script and the saved display keeps the merged objects.
#include <functional>
#include <string>
#include <vector>

#include "DialogSteps.h"
#include "LayerFixture.h"
#include "graph/HotLink.h"
#include "graph/LinkLine.h"
#include "graph/LinkNode.h"
#include "graph/RectObj.h"
#include "graph/ScriptLink.h"
#include "ViewWndTestPeer.h"

static bool operator==(const STRUCT_LINKINFO& a, const STRUCT_LINKINFO& b) {
  return a.nPointIndex == b.nPointIndex && a.nFeatureType == b.nFeatureType && a.nObjectID == b.nObjectID;
}
static void PrintTo(const STRUCT_LINKINFO& e, std::ostream* os) {
  *os << "{" << e.nPointIndex << ", " << e.nFeatureType << ", " << e.nObjectID << "}";
}

namespace editortest {
namespace {

const STRUCT_LINKINFO kNoPartner{0xFFFF, 0xFFFF, 0xFFFFFFFFu};

std::vector<STRUCT_LINKINFO> LinksOf(CBaseObj* object) {
  std::vector<STRUCT_LINKINFO> out;
  for (INT_PTR i = 0; object->Link() != nullptr && i < object->Link()->GetSize(); ++i) out.push_back((*object->Link())[i]);
  return out;
}

CBaseObj* ObjectAt(CFeatureLayer* layer, int i) { return static_cast<CBaseObj*>(layer->GetObjects()->GetNth(i)); }

class MergeDisplayTest : public LayerTest {
 protected:
  // Another display: layer "A" with a node and a line joined to each other and a box carrying two
  // hot links and a script link; layer "C" (feature kind 7) with a box, its own style and scale
  // range. Written to graph/Other.SVM.
  std::string WriteOther() {
    CVGGraph other;
    other.NewPic(99, nullptr);
    other.AddLayer("A", LAYER_TYPE_FEATURE, 0, 0);
    other.AddLayer("C", LAYER_TYPE_FEATURE, 7, 0);
    auto* a = static_cast<CFeatureLayer*>(other.GetLayer("A"));
    auto* c = static_cast<CFeatureLayer*>(other.GetLayer("C"));
    auto* node = new CLinkNode(CFRect(0, 0, 4, 4));
    node->SetFeatureType(51);
    auto* line = new CLinkLine(CFRect(4, 2, 40, 2));
    line->SetFeatureType(52);
    auto* box = new CRectObj(CFRect(50, 0, 70, 20));
    for (CBaseObj* obj : {static_cast<CBaseObj*>(node), static_cast<CBaseObj*>(line), static_cast<CBaseObj*>(box)})
      EXPECT_EQ(a->AddAObject(obj), 1);
    STRUCT_LINKINFO toLine{0, 52, line->GetObjectID()}, toNode{0, 51, node->GetObjectID()}, none = kNoPartner;
    node->Link()->RemoveAll();
    node->Link()->Add(toLine);
    line->Link()->RemoveAll();
    line->Link()->Add(toNode);
    line->Link()->Add(none);
    EXPECT_EQ(a->AddHotLink(0, box->GetObjectID(), 1, "站A.svm", "进站"), 1);
    EXPECT_EQ(a->AddHotLink(0, box->GetObjectID(), 3, "命令", "说明"), 1);
    CScriptLink script;
    script.AttachObject(0, box->GetObjectID());
    STRUCT_RTPINFO point{};
    std::snprintf(point.szCode, sizeof point.szCode, "%s", "YC9");
    script.AppendRTPoint(point);
    EXPECT_EQ(a->AddScriptLink(script), 1);
    EXPECT_EQ(c->AddAObject(new CRectObj(CFRect(0, 30, 10, 40))), 1);
    c->SetLineStyle(CLineStyle(0, RGB(0, 0, 200), 3));
    c->SetMinScale(0.2);
    c->SetMaxScale(9);
    const std::string path = root_->Join("graph/Other.SVM");
    EXPECT_EQ(other.SavePic(path.c_str()), 1);
    return root_->Path() + "\\graph\\Other.SVM";
  }

  // The display holds layers A and B; A has two boxes already, so merged objects get ids 2, 3, 4.
  void PrepareTarget() {
    ASSERT_NO_FATAL_FAILURE(OpenSample());
    Build("A:0,B:1", "A");
    for (double x : {-100.0, -80.0}) ASSERT_TRUE(CViewWndTestPeer::AddNewObject(*canvas_, new CRectObj(CFRect(x, 0, x + 10, 10))));
    CViewWndTestPeer::PushAddRmCommand(*canvas_);
    g_pDoc->CDocument::SetModifiedFlag(FALSE);
    Boxes();
  }

  CFeatureLayer* Layer(const char* name) {
    CVGLayer* layer = graph_->GetLayer(name);
    return layer != nullptr && layer->GetLayerType() == LAYER_TYPE_FEATURE ? static_cast<CFeatureLayer*>(layer) : nullptr;
  }

  // The merge dialog's steps: entries chosen by index, the "create missing layers" box, and the
  // button that ends it.
  static void Choose(std::vector<int> entries, bool create, int button = IDOK) {
    dialogsteps::Step([entries, create](HWND dialog) {
      HWND list = dialogsteps::Ctl(dialog, IDC_MM_LIST);
      for (int entry : entries) ::SendMessage(list, LB_SETSEL, TRUE, entry);
      if (create) ::SendMessage(dialogsteps::Ctl(dialog, IDC_MM_CREATE_LAYERS), BM_CLICK, 0, 0);
    });
    dialogsteps::Press(button);
  }

  // "合并图形..." with the file path chosen and the merge dialog's steps.
  void Merge(const std::string& path, std::vector<int> entries, bool create, int button = IDOK) {
    FromFileMenu(IDM_MERGE_DISPLAY, [&] {
      compat::modal::QueueAnswer(IDOK, path);
      Choose(entries, create, button);
    });
  }
};

TEST_F(MergeDisplayTest, OkMergesObjectsWithTheirLinksAndJoinsAndMakesMissingLayersAsOneStep) {
  ASSERT_NO_FATAL_FAILURE(PrepareTarget());
  const std::string other = WriteOther();
  Merge(other, {0, 1}, true);
  EXPECT_EQ(compat::modal::PendingAnswers(), 0u);
  EXPECT_TRUE(Boxes().empty());

  CFeatureLayer* a = Layer("A");
  ASSERT_NE(a, nullptr);
  ASSERT_EQ(a->GetObjects()->GetListLen(), 5);
  CBaseObj* node = ObjectAt(a, 2);
  CBaseObj* line = ObjectAt(a, 3);
  CBaseObj* box = ObjectAt(a, 4);
  EXPECT_EQ(node->GetObjectID(), 2u);
  EXPECT_EQ(line->GetObjectID(), 3u);
  EXPECT_EQ((std::vector<STRUCT_LINKINFO>{{0, 52, 3}}), LinksOf(node));
  EXPECT_EQ((std::vector<STRUCT_LINKINFO>{{0, 51, 2}, kNoPartner}), LinksOf(line));
  CEasyList links;
  a->GetObjHotLinks(0, box->GetObjectID(), links);
  ASSERT_EQ(links.GetListLen(), 2);
  EXPECT_STREQ(static_cast<CHotLink*>(links.GetNth(1))->LinkString(), "站A.svm");
  EXPECT_STREQ(static_cast<CHotLink*>(links.GetNth(0))->LinkNote(), "说明");
  CScriptLink* script = a->GetOneScriptLink(0, box->GetObjectID());
  ASSERT_NE(script, nullptr);
  EXPECT_STREQ(script->GetOneRTPoint(0)->szCode, "YC9");
  // The missing layer was made as the other display shows it.
  CFeatureLayer* c = Layer("C");
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->GetFeatureType(), 7);
  EXPECT_EQ(c->GetObjects()->GetListLen(), 1);
  EXPECT_EQ(c->GetLineStyle().m_color, RGB(0, 0, 200));
  EXPECT_EQ(c->MaxVisableScale(), 9.0);
  EXPECT_EQ(Display(), "A,B,C");
  EXPECT_EQ(TreeText(), "A,B,C");
  EXPECT_TRUE(g_pDoc->IsModified());
  EXPECT_EQ(TopUndoName(), "合并图形");

  // One step: undo takes the objects and the made layer back, redo brings both again.
  ASSERT_EQ(CViewWndTestPeer::History(*canvas_).Undo(), 1);
  Pump();
  EXPECT_EQ(a->GetObjects()->GetListLen(), 2);
  EXPECT_EQ(Display(), "A,B");
  EXPECT_EQ(TreeText(), "A,B");
  ASSERT_EQ(CViewWndTestPeer::History(*canvas_).Redo(), 1);
  Pump();
  EXPECT_EQ(a->GetObjects()->GetListLen(), 5);
  EXPECT_EQ(Display(), "A,B,C");
  ASSERT_EQ(Layer("C"), c);
  EXPECT_EQ(c->GetObjects()->GetListLen(), 1);
  EXPECT_EQ((std::vector<STRUCT_LINKINFO>{{0, 52, 3}}), LinksOf(node));

  // The saved display keeps them.
  Command(IDM_SAVE_PROJECT);
  CVGGraph saved;
  ASSERT_EQ(saved.OpenPic(root_->Join("graph/Sample/Sample_1.SVM").c_str()), 1);
  auto* savedA = static_cast<CFeatureLayer*>(saved.GetLayer("A"));
  ASSERT_NE(savedA, nullptr);
  ASSERT_EQ(savedA->GetObjects()->GetListLen(), 5);
  EXPECT_EQ((std::vector<STRUCT_LINKINFO>{{0, 51, 2}, kNoPartner}), LinksOf(ObjectAt(savedA, 3)));
  EXPECT_NE(savedA->GetOneScriptLink(0, ObjectAt(savedA, 4)->GetObjectID()), nullptr);
  ASSERT_NE(saved.GetLayer("C"), nullptr);
}

TEST_F(MergeDisplayTest, MissingLayersArePassedOverAndNamedWithoutTheBox) {
  ASSERT_NO_FATAL_FAILURE(PrepareTarget());
  const std::string other = WriteOther();
  Merge(other, {0, 1}, false);
  EXPECT_EQ(Boxes(), std::vector<std::string>{"当前图形没有同名图层，未合并：C"});
  EXPECT_EQ(Layer("A")->GetObjects()->GetListLen(), 5);
  EXPECT_EQ(Display(), "A,B");
  EXPECT_EQ(TopUndoName(), "合并图形");
  ASSERT_EQ(CViewWndTestPeer::History(*canvas_).Undo(), 1);
  EXPECT_EQ(Layer("A")->GetObjects()->GetListLen(), 2);

  // A frozen layer of that name takes nothing either.
  Layer("A")->SetFrozen(1);
  Merge(other, {0}, false);
  EXPECT_EQ(Boxes(), std::vector<std::string>{"同名图层不能加入对象，未合并：A"});
  EXPECT_EQ(Layer("A")->GetObjects()->GetListLen(), 2);
}

TEST_F(MergeDisplayTest, CancelAndAnUnreadableFileChangeNothing) {
  ASSERT_NO_FATAL_FAILURE(PrepareTarget());
  const std::string other = WriteOther();
  const int steps = CViewWndTestPeer::History(*canvas_).GetCount();
  // Cancel in the merge dialog, with entries chosen.
  Merge(other, {0, 1}, true, IDCANCEL);
  // Cancel in the file dialog.
  FromFileMenu(IDM_MERGE_DISPLAY, [] { compat::modal::QueueAnswer(IDCANCEL); });
  // A file that is no display.
  root_->WriteFile("graph/Broken.SVM", "not a display");
  FromFileMenu(IDM_MERGE_DISPLAY, [this] { compat::modal::QueueAnswer(IDOK, root_->Path() + "\\graph\\Broken.SVM"); });
  EXPECT_EQ(compat::modal::PendingAnswers(), 0u);
  EXPECT_EQ(Boxes(), std::vector<std::string>{"图形文件无法读取:" + root_->Path() + "\\graph\\Broken.SVM"});
  EXPECT_EQ(Layer("A")->GetObjects()->GetListLen(), 2);
  EXPECT_EQ(Display(), "A,B");
  EXPECT_EQ(CViewWndTestPeer::History(*canvas_).GetCount(), steps);
  EXPECT_FALSE(g_pDoc->IsModified());
}

// The editor program itself, driven by an input script as a user drives it: Alt+F and
// "合并图形..." from the file menu, the file chosen, "选择全部" and "目标图层不存在时新建图层" set,
// OK, the project saved from the toolbar. The saved display holds the merged objects and layer.
TEST_F(MergeDisplayTest, TheProgramMergesByInputScript) {
  ASSERT_NO_FATAL_FAILURE(OpenSample());
  const int before = Layer(graph_->GetWorkLayer()->GetLayerName())->GetObjects()->GetListLen();
  const std::string work = graph_->GetWorkLayer()->GetLayerName();
  // The other display's layer of the work layer's name, and one the sample lacks.
  CVGGraph other;
  other.NewPic(99, nullptr);
  other.AddLayer(work.c_str(), LAYER_TYPE_FEATURE, 0, 0);
  other.AddLayer("合并层", LAYER_TYPE_FEATURE, 0, 0);
  static_cast<CFeatureLayer*>(other.GetLayer(work.c_str()))->AddAObject(new CRectObj(CFRect(0, 0, 10, 10)));
  static_cast<CFeatureLayer*>(other.GetLayer("合并层"))->AddAObject(new CRectObj(CFRect(20, 0, 30, 10)));
  ASSERT_EQ(other.SavePic(root_->Join("graph/Other.SVM").c_str()), 1);
  const POINT save = ToolbarButton(IDM_SAVE_PROJECT_TB);
  Stop();
  // The answers are queued before the keys that open the menu.
  const std::string script = "answer " + std::to_string(IDM_MERGE_DISPLAY) + "\nanswer 1 " +
                             gbk::ToUtf8Lossy(root_->Path() + "\\graph\\Other.SVM") + "\nmodal press " +
                             std::to_string(IDC_MM_SELECT_ALL) + "\nmodal press " + std::to_string(IDC_MM_CREATE_LAYERS) +
                             "\nmodal press 1\nkeydown MENU\nkey F\nkeyup MENU\nwait 600\n" +
                             ScriptLine("click", save) + "quit 0\n";
  const ToolRun run = RunEditorWithScript("merge.script", script);
  ASSERT_EQ(0, run.exitCode) << run.out;
  CVGGraph saved;
  ASSERT_EQ(saved.OpenPic(root_->Join("graph/Sample/Sample_1.SVM").c_str()), 1);
  auto* kept = static_cast<CFeatureLayer*>(saved.GetLayer(work.c_str()));
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(kept->GetObjects()->GetListLen(), before + 1);
  auto* made = static_cast<CFeatureLayer*>(saved.GetLayer("合并层"));
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->GetObjects()->GetListLen(), 1);
}

}  // namespace
}  // namespace editortest
