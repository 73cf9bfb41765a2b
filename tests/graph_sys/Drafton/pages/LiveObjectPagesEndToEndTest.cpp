// Value texts, remote-control objects, images and train overviews as an engineer edits them: a
// double click through compat's input driver, a control of the page set, OK, the display saved
// and opened afresh, and the value read back from the reopened display.
#include <cstring>
#include <filesystem>

#include "Drafton/pages/AtsSetDlg.h"
#include "Drafton/pages/BMPDialog.h"
#include "Drafton/pages/PointDialog.h"
#include "Drafton/pages/YkAttrDialog.h"
#include "PagesFixture.h"
#include "Drafton/pages/AtsTrackPages.h"
#include "graph/AtsEdge.h"
#include "graph/AtsObj.h"
#include "graph/ImageObj.h"
#include "graph/RunPath.h"
#include "graph/StatusObj.h"
#include "graph/YaoCeObj.h"
#include "graph/YaokongObj.h"
#include "live_object_pages_ids.h"

// Checks that a value edited in the property dialog is still there after the display is saved and
// read into a second graph. Each table row pairs an edit with a check. EditAndReopen queues the
// edit, its answers and OK, double clicks the object so that the modal dialog uses up that queue,
// then saves, reopens and finds the object by shape and id. The check therefore sees the reopened
// object, not the edited one. The rows of a test share one canvas and run in order.
class LiveObjectPagesEndToEndTest : public PagesTest {
 protected:
  void SetUp() override {
    PagesTest::SetUp();
    SetRunPath(root_.Path().c_str());
    std::filesystem::create_directories(root_.Join("bmp"));
    // The picture lies outside the bmp folder, so finding plain door.bmp in the reopened object
    // shows that the stored name no longer carries the folder it was chosen from.
    root_.WriteFile("elsewhere/door.bmp", "BM-door");
  }
  void TearDown() override {
    SetRunPath("");
    PagesTest::TearDown();
  }
  // Turns an edit of one page type into a dialog step. The page is looked up when the step runs,
  // because no dialog exists yet while the row table is built.
  template <class Page>
  static std::function<void(CObjectPropertyDlg&)> On(std::function<void(Page*)> edit) {
    return [edit](CObjectPropertyDlg& d) { edit(Find<Page>(d)); };
  }
};

TEST_F(LiveObjectPagesEndToEndTest, EachPageSavedAndFoundAgain) {
  auto* measured = Add(new CYaoCeObj(CFRect(20, 200, 120, 220)));
  measured->SetDataLink(0, "analog", "YC0001", "Value");
  auto* real = Add(new CRealStringObj(CFRect(20, 240, 120, 260)));
  real->SetRealStringBaseAttr("breaker", "status", "QF101");
  auto* control = Add(new CYaokongObj(CFRect(140, 200, 209, 287)));
  auto* image = Add(new CImageObj(CFRect(220, 200, 260, 240)));
  // Starts unlocked because the row's click flips the box: from 0 it must come back non-zero.
  image->SetLockWH(0);
  auto* ats = Add(new CAtsObj(CFRect(280, 200, 480, 280)));
  const std::string door = root_.Join("elsewhere/door.bmp");
  struct Row {
    const char* what;
    CBaseObj* obj;
    std::function<void(CObjectPropertyDlg&)> set;
    std::function<bool(CBaseObj*)> found;
    std::vector<std::string> answers = {};  // for dialogs a control opens
  } rows[] = {
      {"小数位数", measured, On<CPointDialog>([](CPointDialog* p) { SetText(p, IDC_POINT_DECIMALS, "3"); }),
       [](CBaseObj* o) { auto* t = static_cast<CYaoCeObj*>(o); return t->GetPointNum() == 3 && t->GetTableID() == CString("analog"); }},
      {"文本格式", measured, On<CPointDialog>([](CPointDialog* p) { Choose(p, IDC_POINT_ALIGN, "右对齐"); }),
       [](CBaseObj* o) { return static_cast<CYaoCeObj*>(o)->GetFormat() == 0x26; }},
      {"实时量小数位数", real, On<CPointDialog>([](CPointDialog* p) { SetText(p, IDC_POINT_DECIMALS, "4"); }),
       [](CBaseObj* o) { auto* t = static_cast<CRealStringObj*>(o); return t->GetPointNum() == 4 && t->GetRealStringCode() == CString("QF101"); }},
      {"图片文件2", control, On<CYkAttrDialog>([](CYkAttrDialog* p) { Click(p, IDC_YK_PICTURE2_BUTTON); }),
       [](CBaseObj* o) { return std::strcmp(static_cast<CYaokongObj*>(o)->GetBmpFile(2), "door.bmp") == 0; }, {door}},
      {"锁定纵横比", image, On<CBMPDialog>([](CBMPDialog* p) { Click(p, IDC_BMP_LOCK); }),
       [](CBaseObj* o) { return static_cast<CImageObj*>(o)->IsLockWH() != 0; }},
      {"长度", ats, On<CAtsSetDlg>([](CAtsSetDlg* p) { SetText(p, IDC_ATS_LENGTH, "120"); }),
       [](CBaseObj* o) { return static_cast<CAtsObj*>(o)->GetAtsInfo().nWidth == 120; }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // The object belongs to reopened_, which the next call replaces, so the check has to finish
    // within this row.
    CBaseObj* found = EditAndReopen(row.obj, ClientOf(Centre(row.obj)), row.set, row.answers);
    ASSERT_NE(found, nullptr);
    EXPECT_TRUE(row.found(found));
  }
}

TEST_F(LiveObjectPagesEndToEndTest, TrackNodeAndEdgeSavedAndFoundAgain) {
  auto* first = Add(new CAtsNode(CFRect(94, 114, 106, 126)));
  first->SetObjectInfo(STRUCT_ATSNODEINFO{11, 12.5f});
  auto* second = Add(new CAtsNode(CFRect(294, 114, 306, 126)));
  second->SetObjectInfo(STRUCT_ATSNODEINFO{22, 10.0f});
  auto* edge = new CAtsEdge();
  FPOINT points[2] = {{100, 120}, {300, 120}};
  edge->SetLineData(points, 2);
  STRUCT_ATSEDGEINFO info = {};
  info.nEdgeId = 7;
  info.nKey = 1;
  info.nSegFlag = 1;
  edge->SetObjectInfo(info);
  Add(edge);
  for (CAtsNode* node : {first, second}) {
    STRUCT_LINKINFO link{0, static_cast<WORD>(node->GetFeatureType()), node->GetObjectID()};
    edge->Link()->Add(link);
  }
  struct Row {
    const char* what;
    CBaseObj* obj;
    // Each click must hit the intended object. (98, 116) is inside the first node's box but 4
    // above the edge at y = 120; (200, 120) is on the edge, 94 from either node box.
    CFPoint at;
    std::function<void(CObjectPropertyDlg&)> set;
    std::function<bool(CBaseObj*)> found;
  } rows[] = {
      {"点号", first, CFPoint(98, 116), On<CAtsNodeDlg>([](CAtsNodeDlg* p) { SetText(p, IDC_ATSNODE_ID, "31"); }),
       [](CBaseObj* o) { return static_cast<CAtsNode*>(o)->GetObjectInfo().nNodeId == 31; }},
      {"段号", edge, CFPoint(200, 120), On<CAtsEdgeDlg>([](CAtsEdgeDlg* p) { SetText(p, IDC_ATSEDGE_SEGMENT, "3"); }),
       [](CBaseObj* o) { return static_cast<CAtsEdge*>(o)->GetObjectInfo().nKey == 3; }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    CBaseObj* found = EditAndReopen(row.obj, ClientOf(row.at), row.set);
    // Null covers a dialog that did not open, a failed save or load, and an object lost from the
    // file; the test stops at that row.
    ASSERT_NE(found, nullptr);
    EXPECT_TRUE(row.found(found));
  }
}

