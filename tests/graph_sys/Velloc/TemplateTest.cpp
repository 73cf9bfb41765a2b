// Templates: objects of an area saved and opened into another area; unknown shapes skipped whole;
// damaged, truncated and foreign files refused with nothing kept.
#include <gtest/gtest.h>

#include <string>

#include "TempRoot.h"
#include "TemplateFixtures.h"
#include "Velloc/KVSVMTemplate.h"
#include "compat/paths.h"

namespace {

// Collects the pointers in list order without taking ownership; they are good only while the
// template keeps its list.
std::vector<CBaseObj*> ObjectsOf(const CKVSVMTemplate& t) {
  std::vector<CBaseObj*> objects;
  POSITION pos = t.GetSVMObjlist().GetHeadPosition();
  while (pos != nullptr) objects.push_back(CKVSVMTemplate::ObjectAt(t.GetSVMObjlist().GetNext(pos)));
  return objects;
}

// Keeps one set of sample objects and a list pointing at them, which the tests save as templates
// in a fresh folder.
class TemplateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    objects_ = SampleObjects();
    for (auto& obj : objects_) list_.AddTail(CKVSVMTemplate::ElementOf(obj.get()));
  }
  // Checks with EXPECT because ASSERT can't be used in a function that returns a value; the path
  // comes back even when the save failed.
  std::string Save(const CRect& area, const char* name = "a.svt") {
    std::string path = root_.Path() + "\\" + name;
    CKVSVMTemplate t;
    t.SetTemplatePara(area, nullptr, 0);
    EXPECT_EQ(1, t.SaveDocument(path.c_str(), &list_));
    return path;
  }

  // Members are destroyed in reverse order, so list_ goes before the objects it points at.
  TempRoot root_;
  std::vector<std::unique_ptr<CBaseObj>> objects_;
  CObList list_{10};
};

TEST_F(TemplateTest, OpenedObjectsAreTheOriginalsMovedToTheNewArea) {
  std::string path = Save(CRect(0, 0, 200, 100));
  CKVSVMTemplate t;
  // Same size as the saved area, 200 by 100, so opening is a pure shift by (1000, 500).
  t.SetTemplatePara(CRect(1000, 500, 1200, 600), reinterpret_cast<HWND>(0), 0);
  ASSERT_EQ(1, t.OpenDocument(path.c_str()));
  EXPECT_EQ(CRect(0, 0, 200, 100), t.GetStoredArea());
  std::vector<CBaseObj*> opened = ObjectsOf(t);
  ASSERT_EQ(objects_.size(), opened.size());
  const CFSize offset(1000, 500);
  for (size_t i = 0; i < opened.size(); ++i) {
    CBaseObj* original = objects_[i].get();
    ASSERT_EQ(original->GetObjectShape(), opened[i]->GetObjectShape()) << i;
    CFRect want = original->GetObjectRect();
    want.OffsetRect(offset);
    CFRect got = opened[i]->GetObjectRect();
    EXPECT_DOUBLE_EQ(want.left, got.left) << i;
    EXPECT_DOUBLE_EQ(want.top, got.top) << i;
    EXPECT_DOUBLE_EQ(want.right, got.right) << i;
    EXPECT_DOUBLE_EQ(want.bottom, got.bottom) << i;
    // The editor inserts clones: each equals its original once moved back.
    std::unique_ptr<CBaseObj> clone(opened[i]->Clone());
    ASSERT_NE(nullptr, clone) << i;
    // SampleObjects locks the ellipse. The lock is lifted for the move back and then restored, so
    // the clone's record can match the original's.
    int locked = clone->IsLock();
    clone->SetLock(0);
    clone->MoveObject(CFSize(-offset.cx, -offset.cy));
    clone->SetLock(locked);
    EXPECT_EQ(RecordOf(original), RecordOf(clone.get())) << "object " << i;
  }
  // Indexes follow SampleObjects: 0 is the named box with the script, 1 the locked ellipse.
  EXPECT_EQ(1, ObjectsOf(t)[1]->IsLock());
  EXPECT_STREQ("进线柜", ObjectsOf(t)[0]->GetObjectName());
  EXPECT_STREQ("a=1;x", ObjectsOf(t)[0]->m_pScriptData);

  // Without an area the objects stay where they were stored; an empty list saves and opens.
  CKVSVMTemplate unplaced;
  // No SetTemplatePara call came before, so the box's left edge stays at 10 instead of 1010.
  ASSERT_EQ(1, unplaced.OpenDocument(path.c_str()));
  EXPECT_DOUBLE_EQ(10, ObjectsOf(unplaced)[0]->GetObjectRect().left);
  CObList none(10);
  CKVSVMTemplate empty;
  std::string emptyPath = root_.Path() + "\\empty.svt";
  ASSERT_EQ(1, empty.SaveDocument(emptyPath.c_str(), &none));
  ASSERT_EQ(1, empty.OpenDocument(emptyPath.c_str()));
  // An empty template opens with 1 and no objects, unlike a refused file, which gives 0.
  EXPECT_EQ(0, empty.GetSVMObjlist().GetCount());
}

TEST_F(TemplateTest, AnUnknownShapeIsSkippedWhole) {
  // Built from the layout: header, class block, three entries, the middle one of no known shape.
  std::string file("KVSVT\0\0\0", 8);
  // The version follows the 8 magic bytes and the area's four numbers follow it, so the class
  // block begins at byte 8 + 4 + 16 = 28.
  PutLE32(file, 1);
  for (int v : {0, 0, 200, 100}) PutLE32(file, static_cast<unsigned>(v));
  file += ClassBlock();
  PutLE32(file, 3);
  std::string first = RecordOf(objects_[0].get()), last = RecordOf(objects_[3].get());
  // Each entry is a shape number, a record length and the record itself.
  PutLE32(file, static_cast<unsigned>(objects_[0]->GetObjectShape()));
  PutLE32(file, static_cast<unsigned>(first.size()));
  file += first;
  std::string foreign(37, '\x7f');  // would fail any reader that tried it
  PutLE32(file, 9999);
  // The length is what lets a reader step over the 37 bytes without understanding them.
  PutLE32(file, static_cast<unsigned>(foreign.size()));
  file += foreign;
  PutLE32(file, static_cast<unsigned>(objects_[3]->GetObjectShape()));
  PutLE32(file, static_cast<unsigned>(last.size()));
  file += last;
  root_.WriteFile("crafted.svt", file);

  CKVSVMTemplate t;
  ASSERT_EQ(1, t.OpenDocument((root_.Path() + "\\crafted.svt").c_str()));
  EXPECT_EQ(1, t.GetSkippedCount());
  std::vector<CBaseObj*> opened = ObjectsOf(t);
  ASSERT_EQ(2u, opened.size());
  EXPECT_EQ(objects_[0]->GetObjectShape(), opened[0]->GetObjectShape());
  EXPECT_EQ(objects_[3]->GetObjectShape(), opened[1]->GetObjectShape());
  // An equal record shows that reading resumed exactly behind the skipped entry. No area was set,
  // so the object needs no moving back.
  EXPECT_EQ(RecordOf(objects_[3].get()), RecordOf(opened[1]));
}

TEST_F(TemplateTest, DamagedFilesFailWithNothingKept) {
  std::string path = Save(CRect(0, 0, 200, 100));
  std::string whole = root_.ReadFile("a.svt");
  ASSERT_GT(whole.size(), 100u);
  CKVSVMTemplate t;
  // One template serves every case, so a refusal must also leave it able to open a good file
  // again. A failing ASSERT leaves only the lambda, and the next case still runs.
  auto expectRefused = [&](const std::string& bytes, const std::string& what) {
    root_.WriteFile("bad.svt", bytes);
    ASSERT_EQ(1, t.OpenDocument(path.c_str())) << what;  // something to lose first
    EXPECT_EQ(0, t.OpenDocument((root_.Path() + "\\bad.svt").c_str())) << what;
    EXPECT_EQ(0, t.GetSVMObjlist().GetCount()) << what;
  };
  // 0 is an empty file, 7 ends inside the magic, 20 inside the area and 40 past the 28-byte
  // header; the last cut loses a single byte.
  for (size_t cut : {size_t{0}, size_t{7}, size_t{20}, size_t{40}, whole.size() / 2, whole.size() - 1}) {
    expectRefused(whole.substr(0, cut), "cut at " + std::to_string(cut));
  }
  std::string foreign = whole;
  foreign[0] = 'X';
  expectRefused(foreign, "foreign magic");
  std::string later = whole;
  // Byte 8 is the low byte of the version, which turns 1 into 2.
  later[8] = 2;
  expectRefused(later, "unknown version");
  // An object count far beyond what the file holds.
  std::string counted = whole;
  size_t countAt = 28 + ClassBlock().size();
  // Numbers are stored low byte first, so this is the count's high byte: 5 becomes 0x7f000005.
  counted[countAt + 3] = 0x7f;
  expectRefused(counted, "huge count");
  // A record length that runs past the end.
  std::string longer = whole;
  // Skips the count and the first entry's shape, 4 bytes each, to reach the high byte of its
  // record length, which becomes at least 0x10000000, or 268,435,456 bytes.
  longer[countAt + 4 + 4 + 3] = 0x10;
  expectRefused(longer, "record length past the end");
  EXPECT_EQ(0, t.OpenDocument((root_.Path() + "\\missing.svt").c_str()));
}

TEST_F(TemplateTest, AFailedSaveKeepsTheOldFile) {
  std::string path = Save(CRect(0, 0, 200, 100));
  std::string before = root_.ReadFile("a.svt");
  CKVSVMTemplate t;
  // The temporary root has no such folder, so the file can't be created and SaveDocument must
  // answer 0.
  std::string intoMissingFolder = root_.Path() + "\\no\\such\\folder\\a.svt";
  EXPECT_EQ(0, t.SaveDocument(intoMissingFolder.c_str(), &list_));
  EXPECT_EQ(0, t.SaveDocument("", &list_));
  EXPECT_EQ(before, root_.ReadFile("a.svt"));
}

}  // namespace
