// Object edits an engineer makes on the sample project change what the display file stores, so the
// step each one records marks its display modified: 关闭工程 asks, 保存文件 writes the change, and
// the project opened again shows it.
#include <set>
#include <string>
#include <vector>

#include "Drafton/MetaBoxView.h"
#include "LayerFixture.h"
#include "RunProgram.h"
#include "compat/frame/framework_ids.h"
#include "graph/FeatureLayer.h"
#include "graph/ObjectTypes.h"
#include "ViewWndTestPeer.h"

namespace editortest {
namespace {

class ObjectEditsKeptTest : public LayerTest {
 protected:
  // The work layer's object of that id on the display the file on disk holds (null without one).
  int LockOnDisk(unsigned id) {
    CVGGraph file;
    EXPECT_EQ(file.OpenPic(root_->Join("graph/Sample/Sample_1.SVM").c_str()), 1);
    CBaseObj* obj = file.GetWorkLayer()->FindObject(id);
    return obj != nullptr ? obj->IsLock() : -1;
  }
};

// 对象 ▸ 锁定: the display reads modified (the file on disk still lacks the lock: the check can
// fail), closing asks, 保存文件 writes the lock and the reopened project shows it.
TEST_F(ObjectEditsKeptTest, TheLockIsMarkedAskedForAndSaved) {
  ASSERT_NO_FATAL_FAILURE(OpenSample());
  compat::input::Click(EmptyCanvasCorner());
  Pump();
  ASSERT_EQ(g_pDoc->Project().CurrentIndex(), 0);
  Command(IDM_SAVE_FILE);
  ASSERT_FALSE(g_pDoc->IsModified());
  auto* obj = static_cast<CBaseObj*>(graph_->GetWorkLayer()->GetObjects()->GetNth(0));
  ASSERT_NE(obj, nullptr);
  const unsigned id = obj->GetObjectID();
  ASSERT_EQ(obj->IsLock(), 0);
  CViewWndTestPeer::SelectSingleObject(*canvas_, obj);

  Command(IDM_LOCK);
  EXPECT_NE(obj->IsLock(), 0);
  EXPECT_TRUE(g_pDoc->IsModified());
  EXPECT_EQ(Title().back(), '*') << Title();
  EXPECT_EQ(LockOnDisk(id), 0) << "the file held the lock before it was saved";
  Command(IDM_CLOSE_PROJECT, "answer 2\n");
  EXPECT_EQ(Boxes(), std::vector<std::string>{"图形已修改，是否保存?"});
  ASSERT_EQ(app_->m_bProjectOpen, 1);

  Command(IDM_SAVE_FILE);
  EXPECT_FALSE(g_pDoc->IsModified());
  EXPECT_EQ(LockOnDisk(id), 1);
  Command(IDM_CLOSE_PROJECT);
  EXPECT_EQ(Boxes(), std::vector<std::string>{}) << "closing asked although all was saved";
  Command(IDM_OPEN_PROJECT, "answer 1 " + Sys("graph\\Sample.Prj") + "\n");
  ASSERT_EQ(View()->CanvasCount(), 2);
  CBaseObj* reopened = View()->GetCanvas(0)->GetWndMap()->GetWorkLayer()->FindObject(id);
  ASSERT_NE(reopened, nullptr);
  EXPECT_EQ(reopened->IsLock(), 1);
}

// 视图 ▸ 随层创建 on the editor program: a rectangle drawn with it cleared keeps its own style, one
// drawn with it ticked follows its layer (the control: both drawn in one run, their saved modes
// differ). The setting is saved at exit, and the next run draws as it says; the follower shows its
// layer's pen in the file opened again.
TEST_F(ObjectEditsKeptTest, FollowLayerCreationActsAndSurvivesARestart) {
  // The sample's editor defaults: new objects keep their own style.
  fs::copy_file(fs::path(PROJECT_TEST_SAMPLE_DIR) / "cfg" / "graphset" / "Draftonset.dat",
                root_->Join("cfg/graphset/Draftonset.dat"), fs::copy_options::overwrite_existing);
  ASSERT_NO_FATAL_FAILURE(OpenSample());
  CRect client;
  canvas_->GetClientRect(&client);
  POINT origin{0, 0};
  ::ClientToScreen(canvas_->m_hWnd, &origin);
  auto at = [origin](int x, int y) { return POINT{origin.x + x, origin.y + y}; };
  CGfxOutBarCtrl& palette = Frame()->GetMetaBoxView()->Palette();
  POINT rectangleTool = palette.GetItemRect(3).CenterPoint();
  ::ClientToScreen(palette.m_hWnd, &rectangleTool);
  const POINT corner = EmptyCanvasCorner();
  const std::string file = "graph/Sample/Sample_1.SVM";
  std::set<unsigned> sampleIds;
  for (int i = 0; i < graph_->GetWorkLayer()->GetObjects()->GetListLen(); ++i) {
    sampleIds.insert(static_cast<CBaseObj*>(graph_->GetWorkLayer()->GetObjects()->GetNth(i))->GetObjectID());
  }
  Stop();
  ASSERT_EQ(Bytes("cfg/graphset/Draftonset.dat").at(28), 1) << "the run starts with 随层创建 cleared";

  // A rectangle from right - left to right - left + 30 across the bottom of the canvas.
  auto rectangle = [&](int left) {
    return ScriptLine("click", rectangleTool) + ScriptLine("click", at(client.right - left, client.bottom - 50)) +
           ScriptLine("move", at(client.right - left + 20, client.bottom - 30)) +
           ScriptLine("click", at(client.right - left + 30, client.bottom - 20)) + "key ESCAPE\n";
  };
  auto menu = [](UINT command, const char* letter) {
    return "answer " + std::to_string(command) + "\nkeydown 18\nkey " + letter + "\nkeyup 18\nwait 100\n";
  };
  const std::string leave = menu(IDM_SAVE_FILE, "F") + menu(ID_APP_EXIT, "F") + "wait 300\nquit 0\n";
  // New rectangles of the work layer in the saved file, in drawing order.
  auto drawn = [&](CVGGraph& saved) {
    std::vector<CBaseObj*> out;
    const CEasyList* objects = saved.GetWorkLayer()->GetObjects();
    for (int i = 0; i < objects->GetListLen(); ++i) {
      auto* obj = static_cast<CBaseObj*>(objects->GetNth(i));
      if (obj->GetObjectShape() == SHAPE_RECT && sampleIds.count(obj->GetObjectID()) == 0) out.push_back(obj);
    }
    return out;
  };

  ToolRun run = RunEditorWithScript("follow.script", ScriptLine("click", corner) + rectangle(160) +
                                                         menu(IDM_FOLLOW_LAYER, "V") + rectangle(100) + leave);
  ASSERT_EQ(0, run.exitCode) << run.out;
  EXPECT_EQ(Bytes("cfg/graphset/Draftonset.dat").at(28), 0) << "the ticked setting was saved at exit";
  {
    CVGGraph saved;
    ASSERT_EQ(saved.OpenPic(root_->Join(file).c_str()), 1);
    const std::vector<CBaseObj*> made = drawn(saved);
    ASSERT_EQ(made.size(), 2u);
    EXPECT_EQ(made[0]->GetDispMode(), 1) << "drawn with 随层创建 cleared: its own style";
    EXPECT_EQ(made[1]->GetDispMode(), 0) << "drawn with 随层创建 ticked: its layer's style";
    EXPECT_EQ(made[1]->GetLineStyle().m_color, saved.GetWorkLayer()->GetLineStyle().m_color);
  }

  // The next run: the setting it left acts again.
  run = RunEditorWithScript("again.script", ScriptLine("click", corner) + rectangle(220) + leave);
  ASSERT_EQ(0, run.exitCode) << run.out;
  CVGGraph saved;
  ASSERT_EQ(saved.OpenPic(root_->Join(file).c_str()), 1);
  const std::vector<CBaseObj*> made = drawn(saved);
  ASSERT_EQ(made.size(), 3u);
  EXPECT_EQ(made[2]->GetDispMode(), 0) << "the setting survived the restart";
}

}  // namespace
}  // namespace editortest
