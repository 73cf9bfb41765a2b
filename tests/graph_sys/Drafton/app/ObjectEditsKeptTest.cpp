// Object edits an engineer makes on the sample project change what the display file stores, so the
// step each one records marks its display modified: 关闭工程 asks, 保存文件 writes the change, and
// the project opened again shows it.
#include <string>
#include <vector>

#include "LayerFixture.h"
#include "graph/FeatureLayer.h"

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
  ASSERT_EQ(g_nCurWnd, 0);
  Command(IDM_SAVE_FILE);
  ASSERT_FALSE(g_pDoc->IsModified());
  auto* obj = static_cast<CBaseObj*>(graph_->GetWorkLayer()->GetObjects()->GetNth(0));
  ASSERT_NE(obj, nullptr);
  const unsigned id = obj->GetObjectID();
  ASSERT_EQ(obj->IsLock(), 0);
  canvas_->SelectSingleObject(obj);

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

}  // namespace
}  // namespace editortest
