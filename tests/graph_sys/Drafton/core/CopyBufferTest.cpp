// The copy buffer: copies with their hot links, script links and connection records, pasted any
// number of times, connected to each other and to nothing else; and the list operations'
// ownership, which the sanitizers watch.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "CoreFixture.h"
#include "Drafton/CopyBuffer.h"
#include "graph/DevPowerLine.h"
#include "graph/HotLink.h"
#include "graph/LinkLine.h"
#include "graph/LinkNode.h"
#include "graph/PointDevice.h"
#include "graph/PowerBase.h"
#include "graph/RectObj.h"
#include "graph/ScriptLink.h"
#include "graph/VGGraph.h"

// This and PrintTo stand outside the unnamed namespace on purpose: std::vector's comparison and
// the test library find them by the namespace of their argument, STRUCT_LINKINFO, and would not
// look in the unnamed one.
static bool operator==(const STRUCT_LINKINFO& a, const STRUCT_LINKINFO& b) {
  return a.nPointIndex == b.nPointIndex && a.nFeatureType == b.nFeatureType && a.nObjectID == b.nObjectID;
}
static void PrintTo(const STRUCT_LINKINFO& e, std::ostream* os) {
  *os << "{" << e.nPointIndex << ", " << e.nFeatureType << ", " << e.nObjectID << "}";
}

namespace {

// Four lists divide the ownership: objects_ holds the originals made by Make, pasted_ the copies,
// and the other two the copied links. An object must be in one owning list at a time, or TearDown
// frees it twice; selections made in the tests only point at objects.
class CopyBuffer : public CoreTest {
 protected:
  void TearDown() override {
    // The buffer is a global and outlives the test, so its copies are freed here and the next test
    // finds it empty.
    g_CopyBuffer.Clear();
    for (CEasyList* list : {&objects_, &pasted_})
      CCopyBuffer::DeleteObjList(*list);
    FreeLinks();
    CoreTest::TearDown();
  }
  // The lists hold untyped pointers, so each is cast to its real type for the right destructor to
  // run. DelAll(nullptr) then only empties the list; left out, the lists would keep dangling
  // pointers.
  void FreeLinks() {
    for (int i = 0; i < hotLinks_.GetListLen(); ++i) delete static_cast<CHotLink*>(hotLinks_.GetNth(i));
    for (int i = 0; i < scriptLinks_.GetListLen(); ++i) delete static_cast<CScriptLink*>(scriptLinks_.GetNth(i));
    hotLinks_.DelAll(nullptr);
    scriptLinks_.DelAll(nullptr);
  }
  // An object of the display-to-be, owned by the fixture.
  template <typename T, typename... More>
  T* Make(short featureType, unsigned id, More... more) {
    // The extra arguments go on to the constructor, as CDevPowerLine needs one more than the
    // rectangle.
    auto* object = new T(CFRect(0, 0, 10, 10), more...);
    object->SetFeatureType(featureType);
    object->SetObjectID(id);
    objects_.AddLast(object);
    return object;
  }
  // Records one side only. A real connection needs a second call for the partner, naming this
  // object's type and identifier.
  static void Connect(CBaseObj* object, WORD point, WORD featureType, DWORD id) {
    STRUCT_LINKINFO entry{point, featureType, id};
    object->Link()->Add(entry);
  }
  static std::vector<STRUCT_LINKINFO> LinksOf(CBaseObj* object) {
    std::vector<STRUCT_LINKINFO> out;
    for (INT_PTR i = 0; i < object->Link()->GetSize(); ++i) out.push_back((*object->Link())[i]);
    return out;
  }
  // Pastes, then gives the copies new ids from `firstId` on, as the display does when they are added.
  void PasteWithNewIds(unsigned firstId) {
    // The copies of the paste before are freed first, so a test may call this repeatedly. Pointers
    // from Pasted() are invalid after it.
    CCopyBuffer::DeleteObjList(pasted_);
    ASSERT_EQ(g_CopyBuffer.Objects().GetListLen(), g_CopyBuffer.Paste(pasted_, hotLinks_, scriptLinks_));
    // Identifiers follow the order of the list: with firstId 101 the first copy gets 101 and the
    // second 102. The expected records in the tests are built on this.
    for (int i = 0; i < pasted_.GetListLen(); ++i) static_cast<CBaseObj*>(pasted_.GetNth(i))->SetObjectID(firstId + i);
  }
  CBaseObj* Pasted(int i) { return static_cast<CBaseObj*>(pasted_.GetNth(i)); }

  CEasyList objects_, pasted_, hotLinks_, scriptLinks_;
};

const unsigned char kMarker = 0;
// What a line's record turns into when its partner was not copied: every field has all its bits
// set.
const STRUCT_LINKINFO kNoPartner{0xFFFF, 0xFFFF, 0xFFFFFFFFu};

TEST_F(CopyBuffer, AnEmptySelectionEmptiesTheBuffer) {
  CEasyList selection;
  selection.AddLast(Make<CRectObj>(0, 1));
  EXPECT_EQ(1, g_CopyBuffer.Copy(selection, nullptr));
  EXPECT_TRUE(g_CopyBuffer.CanPaste());
  CEasyList none;
  // Copying nothing is not ignored: it discards what the buffer held, so paste is no longer
  // offered.
  EXPECT_EQ(0, g_CopyBuffer.Copy(none, nullptr));
  EXPECT_FALSE(g_CopyBuffer.CanPaste());
  EXPECT_EQ(0, g_CopyBuffer.Paste(pasted_, hotLinks_, scriptLinks_));
  EXPECT_EQ(0, pasted_.GetListLen());
}

TEST_F(CopyBuffer, ALineBetweenACopiedNodeAndAnUncopiedDevice) {
  // The expected records come from these numbers. The line (52, 2) joins the node (51, 1) at point
  // 0 and the device (24, 3) at point 1, and the device is left out of the selection.
  CLinkNode* node = Make<CLinkNode>(51, 1);
  CLinkLine* line = Make<CLinkLine>(52, 2);
  CPointDevice* device = Make<CPointDevice>(24, 3);
  Connect(line, 0, 51, 1);
  Connect(line, 1, 24, 3);
  Connect(node, 0, 52, 2);
  Connect(device, 0, 52, 2);
  CEasyList selection;
  selection.AddLast(node);
  selection.AddLast(line);
  ASSERT_EQ(2, g_CopyBuffer.Copy(selection, nullptr));

  // Two pastes: each set is connected within itself only.
  for (unsigned firstId : {101u, 201u}) {
    SCOPED_TRACE(firstId);
    PasteWithNewIds(firstId);
    // Relinking comes after the new identifiers, because it writes those the copies bear at that
    // moment. For firstId 101 the node's record {0, 52, 2} becomes {0, 52, 102} and the line's
    // first becomes {0, 51, 101}. The line's second record is blanked but keeps its place.
    g_CopyBuffer.RelinkPasted(pasted_);
    EXPECT_EQ((std::vector<STRUCT_LINKINFO>{{0, 52, firstId + 1}}), LinksOf(Pasted(0)));
    EXPECT_EQ((std::vector<STRUCT_LINKINFO>{{0, 51, firstId}, kNoPartner}), LinksOf(Pasted(1)));
  }
  // The originals keep their records.
  EXPECT_EQ((std::vector<STRUCT_LINKINFO>{{0, 51, 1}, {1, 24, 3}}), LinksOf(line));
}

TEST_F(CopyBuffer, ADeviceWithThreeLinesOfWhichOneIsCopied) {
  CPointDevice* device = Make<CPointDevice>(24, 5);
  CDevPowerLine* kept = Make<CDevPowerLine>(21, 11, kMarker);
  Make<CDevPowerLine>(21, 10, kMarker);
  Make<CDevPowerLine>(21, 12, kMarker);
  for (DWORD id : {10u, 11u, 12u}) Connect(device, static_cast<WORD>(id - 10), 21, id);
  Connect(kept, 1, 24, 5);
  CEasyList selection;
  selection.AddLast(device);
  selection.AddLast(kept);
  g_CopyBuffer.Copy(selection, nullptr);
  PasteWithNewIds(300);
  g_CopyBuffer.RelinkPasted(pasted_);
  // The device loses the records of the two lines left behind, where a line would keep a blank
  // one. The remaining record still has point index 1; it isn't renumbered to 0.
  EXPECT_EQ((std::vector<STRUCT_LINKINFO>{{1, 21, 301}}), LinksOf(Pasted(0)));
  EXPECT_EQ((std::vector<STRUCT_LINKINFO>{{1, 24, 300}}), LinksOf(Pasted(1)));
}

TEST_F(CopyBuffer, RelinkingAListOfAnotherLengthChangesNothing) {
  CLinkNode* node = Make<CLinkNode>(51, 1);
  CLinkLine* line = Make<CLinkLine>(52, 2);
  Connect(line, 0, 51, 1);
  Connect(node, 0, 52, 2);
  CEasyList selection;
  selection.AddLast(node);
  selection.AddLast(line);
  g_CopyBuffer.Copy(selection, nullptr);
  PasteWithNewIds(10);
  // A record that could not come from the buffer. If relinking touched this copy in spite of the
  // wrong length, it would be gone or have company.
  Connect(Pasted(0), 0, 99, 99);
  // DeleteNth with a null callback takes the object out of the list without freeing it, so this
  // pointer is its only hold until it is added back below.
  CBaseObj* extra = Pasted(1);
  pasted_.DeleteNth(1, 1, nullptr);
  g_CopyBuffer.RelinkPasted(pasted_);
  EXPECT_EQ((std::vector<STRUCT_LINKINFO>{{0, 99, 99}}), LinksOf(Pasted(0)));
  pasted_.AddLast(extra);
  pasted_.AddLast(Make<CRectObj>(0, 7));
  // Make also put the rectangle into objects_. It has to leave that list, or both would free it in
  // TearDown.
  objects_.Del(Pasted(2), nullptr);  // now owned by pasted_
  g_CopyBuffer.RelinkPasted(pasted_);
  EXPECT_EQ((std::vector<STRUCT_LINKINFO>{{0, 99, 99}}), LinksOf(Pasted(0)));
  // Pasted copies come without records; only a successful RelinkPasted fills them, and neither
  // call here was one.
  EXPECT_TRUE(LinksOf(Pasted(1)).empty());
}

TEST_F(CopyBuffer, HotLinksAndScriptLinksTravelWithTheirObject) {
  CVGGraph graph;
  graph.NewPic(99, nullptr);
  graph.AddLayer("层", LAYER_TYPE_FEATURE, 0, 0);
  graph.SetWorkLayer("层");
  auto* box = new CRectObj(CFRect(0, 0, 10, 10));
  auto* plain = new CRectObj(CFRect(20, 0, 30, 10));
  ASSERT_EQ(1, graph.AddAObject(box));
  // The second box has a hot link of its own but isn't selected, so the buffer must end up with
  // two of the three links.
  ASSERT_EQ(1, graph.AddAObject(plain));
  ASSERT_EQ(1, graph.AddHotLink(box, 1, "站A.svm", "进站"));
  ASSERT_EQ(1, graph.AddHotLink(box, 3, "命令", "说明"));
  ASSERT_EQ(1, graph.AddHotLink(plain, 7, "视野", ""));
  CScriptLink script;
  script.AttachObject(0, box->GetObjectID());
  for (int i = 0; i < 2; ++i) {
    STRUCT_ACTINFO action{};
    action.nKind = i;  // one action per kind: an action of a kind replaces the last
    action.crStart = 0x100 + i;
    script.AppendActInfo(action);
  }
  for (int i = 0; i < 3; ++i) {
    STRUCT_RTPINFO point{};
    std::snprintf(point.szCode, sizeof point.szCode, "YC%d", i);
    script.AppendRTPoint(point);
  }
  ASSERT_EQ(1, graph.AddScriptLink(script));

  CEasyList selection;
  selection.AddLast(box);
  ASSERT_EQ(1, g_CopyBuffer.Copy(selection, &graph));
  EXPECT_EQ(2, g_CopyBuffer.HotLinks().GetListLen());
  EXPECT_EQ(1, g_CopyBuffer.ScriptLinks().GetListLen());

  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    FreeLinks();
    ASSERT_EQ(1, g_CopyBuffer.Paste(pasted_, hotLinks_, scriptLinks_));
    CBaseObj* copy = Pasted(0);
    EXPECT_NE(box, copy);
    // Paste keeps the original's identifier, and the copied links bear the same one. New
    // identifiers are given by whoever adds the copies, who then has to update the links as well.
    EXPECT_EQ(box->GetObjectID(), copy->GetObjectID());
    ASSERT_EQ(2, hotLinks_.GetListLen());
    std::vector<std::string> targets;
    for (int i = 0; i < 2; ++i) {
      auto* link = static_cast<CHotLink*>(hotLinks_.GetNth(i));
      EXPECT_EQ(copy->GetObjectID(), link->GetObjectID());
      EXPECT_EQ(copy->GetFeatureType(), link->GetFeatureID());
      targets.push_back(std::string(link->LinkString()) + "|" + link->LinkNote() + "|" +
                        std::to_string(link->LinkType()));
    }
    // Sorted so that the check doesn't depend on the order in which the links were collected.
    std::sort(targets.begin(), targets.end());
    EXPECT_EQ((std::vector<std::string>{"命令|说明|3", "站A.svm|进站|1"}), targets);
    ASSERT_EQ(1, scriptLinks_.GetListLen());
    auto* copied = static_cast<CScriptLink*>(scriptLinks_.GetNth(0));
    EXPECT_EQ(copy->GetObjectID(), copied->GetObjectID());
    ASSERT_EQ(2, copied->GetActCount());
    ASSERT_EQ(3, copied->GetRPTCount());
    EXPECT_EQ(0x101u, copied->GetOneActInfo(1)->crStart);
    EXPECT_STREQ("YC2", copied->GetOneRTPoint(2)->szCode);
  }
  // A second paste into other lists gives a set of its own: freeing it leaves the first whole.
  CEasyList objects2, hotLinks2, scriptLinks2;
  ASSERT_EQ(1, g_CopyBuffer.Paste(objects2, hotLinks2, scriptLinks2));
  EXPECT_NE(pasted_.GetNth(0), objects2.GetNth(0));
  for (int i = 0; i < 2; ++i) EXPECT_NE(hotLinks_.GetNth(i), hotLinks2.GetNth(i));
  EXPECT_NE(scriptLinks_.GetNth(0), scriptLinks2.GetNth(0));
  // The second set is freed completely, then a string of the first set is read. Had the two shared
  // any of it, the sanitizers would report the read or a double free.
  CCopyBuffer::DeleteObjList(objects2);
  for (int i = 0; i < hotLinks2.GetListLen(); ++i) delete static_cast<CHotLink*>(hotLinks2.GetNth(i));
  delete static_cast<CScriptLink*>(scriptLinks2.GetNth(0));
  EXPECT_STREQ("YC2", static_cast<CScriptLink*>(scriptLinks_.GetNth(0))->GetOneRTPoint(2)->szCode);
  EXPECT_EQ(2, g_CopyBuffer.HotLinks().GetListLen()) << "the buffer keeps its own";
}

TEST_F(CopyBuffer, FindObjectIndex) {
  CEasyList list;
  EXPECT_EQ(-1, CCopyBuffer::FindObjectIndex(51, 1, list));
  list.AddLast(Make<CLinkNode>(51, 1));
  list.AddLast(Make<CLinkLine>(52, 0x7FFFFFFF));
  list.AddLast(Make<CLinkLine>(52, 0x80000000u));
  struct Case {
    int featureType;
    unsigned id;
    int expected;
  } cases[] = {
      {51, 1, 0},           {52, 0x7FFFFFFF, 1}, {52, 0x80000000u, -1}, {52, 0xFFFFFFFFu, -1},
      {51 + 0x10000, 1, 0}, {52, 1, -1},         {51, 2, -1},
  };
  for (const Case& c : cases) EXPECT_EQ(c.expected, CCopyBuffer::FindObjectIndex(c.featureType, c.id, list)) << c.id;
}

TEST_F(CopyBuffer, ListOperationsOwnership) {
  CEasyList source;
  for (unsigned id = 1; id <= 3; ++id) source.AddLast(new CRectObj(CFRect(0, 0, id, id)));

  // Clones are new objects; the destination's old content is freed.
  CEasyList clones;
  clones.AddLast(new CRectObj(CFRect(0, 0, 1, 1)));
  CCopyBuffer::CloneObjList(source, clones);
  ASSERT_EQ(3, clones.GetListLen());
  for (int i = 0; i < 3; ++i) EXPECT_NE(source.GetNth(i), clones.GetNth(i));
  // Freeing the destination before copying would destroy the source in this call, so a list cloned
  // onto itself has to be left alone.
  CCopyBuffer::CloneObjList(clones, clones);  // onto itself: nothing freed, nothing changed
  EXPECT_EQ(3, clones.GetListLen());

  // Removal takes pointers out without freeing them.
  CEasyList removals;
  removals.AddLast(clones.GetNth(1));
  auto* removed = static_cast<CBaseObj*>(clones.GetNth(1));
  CCopyBuffer::RemoveFromList(clones, removals);
  EXPECT_EQ(2, clones.GetListLen());
  // removed is still a live object; the list merely no longer holds it, and the caller must delete
  // it.
  EXPECT_EQ(-1, clones.Find(removed));
  delete removed;
  CCopyBuffer::DeleteObjList(clones);
  EXPECT_EQ(0, clones.GetListLen());

  // Shared pointers: freeing the copy frees the source's objects, so the source is only emptied.
  CEasyList shared;
  shared.AddLast(new CRectObj(CFRect(0, 0, 1, 1)));  // emptied without being freed: keep it
  CBaseObj* kept = static_cast<CBaseObj*>(shared.GetNth(0));
  CCopyBuffer::CopyObjList(source, shared);
  ASSERT_EQ(3, shared.GetListLen());
  for (int i = 0; i < 3; ++i) EXPECT_EQ(source.GetNth(i), shared.GetNth(i));
  // CopyObjList overwrote the list without freeing this object, unlike CloneObjList above, so
  // nothing else points to it now.
  delete kept;
  // shared and source hold the same three pointers. Freeing them through one list leaves the other
  // dangling, so source is emptied with a null callback and must not go to DeleteObjList.
  CCopyBuffer::DeleteObjList(&shared);
  source.DelAll(nullptr);

  // Null lists, for callers holding pointers, do nothing.
  CCopyBuffer::DeleteObjList(nullptr);
  CCopyBuffer::CloneObjList(nullptr, &shared);
  CCopyBuffer::CopyObjList(&source, nullptr);
  CCopyBuffer::RemoveFromList(nullptr, &source);
  EXPECT_EQ(0, g_CopyBuffer.Paste(nullptr, &shared, &shared));
  EXPECT_EQ(0, g_CopyBuffer.Copy(static_cast<CEasyList*>(nullptr), nullptr));
  EXPECT_FALSE(g_CopyBuffer.CanPaste());
}

}  // namespace
