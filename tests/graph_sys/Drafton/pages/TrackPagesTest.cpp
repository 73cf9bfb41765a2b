// The track node and edge pages: nodes shown in chain order with the edge's length and direction,
// the direction drawn on the canvas, the (edge id, segment number) kept unique whichever edge comes
// first, texts that are not numbers refused with the dialog left open, and the records found again
// after the display is saved and reopened.
#include <cstdlib>
#include <cstring>

#include "Drafton/pages/AtsTrackPages.h"
#include "PagesFixture.h"
#include "compat/gbk.h"
#include "compat/sys/library.h"
#include "graph/AtsEdge.h"
#include "graph/FeatureLayer.h"
#include "live_object_pages_ids.h"
#include "ViewWndTestPeer.h"

namespace {

// Only queues the picture: it is taken when the queue reaches this step inside a dialog that opens
// later. The pointer, not the text, is captured, so the name must live until then; the callers
// pass literals.
void SnapshotDialog(const char* file) {
  compat::modal::QueueAction([file](HWND dialog) {
    compat::PumpPendingMessages();
    EXPECT_TRUE(compat::SaveWindowPng(dialog, PngPath(file).c_str()));
  });
}

}  // namespace

// The tests script a dialog first and open it afterwards: page edits, OK or Cancel and message box
// answers go into one queue and run in that order once the dialog is up.
class TrackPagesTest : public PagesTest {
 protected:
  // A 12 by 12 square centred on (x, 30). Nodes share that height, so an edge between two of them
  // is level and chain order can be set against left and right.
  CAtsNode* NewNode(int id, float chainage, double x) {
    auto* node = Add(new CAtsNode(CFRect(x - 6, 24, x + 6, 36)));
    node->SetObjectInfo(STRUCT_ATSNODEINFO{id, chainage});
    return node;
  }
  // Joins the centres of a and b, in that order. Both nodes must already be in the graph, because
  // the links hold their object ids. The key is cut to a byte, so pass 0 to 255.
  CAtsEdge* NewEdge(int id, int key, CAtsNode* a, CAtsNode* b) {
    auto* edge = new CAtsEdge();
    const CFPoint pa = Centre(a), pb = Centre(b);
    FPOINT points[2] = {{pa.x, pa.y}, {pb.x, pb.y}};
    edge->SetLineData(points, 2);
    STRUCT_ATSEDGEINFO info = {};
    info.nEdgeId = id;
    info.nKey = static_cast<BYTE>(key);
    // Starts segmented, so one click on the page's check box turns it off.
    info.nSegFlag = 1;
    edge->SetObjectInfo(info);
    Add(edge);
    for (CAtsNode* node : {a, b}) {
      STRUCT_LINKINFO link{0, static_cast<WORD>(node->GetFeatureType()), node->GetObjectID()};
      edge->Link()->Add(link);
    }
    return edge;
  }
  // The dialog opened by the canvas's double click on the selected object.
  void Open(CBaseObj* obj) {
    // Queue the dialog's steps before calling this. The dialog is modal, so SendMessage comes back
    // after it has closed and the results can be read straight away.
    CViewWndTestPeer::SelectSingleObject(*canvas_, obj);
    canvas_->SendMessage(WM_LBUTTONDBLCLK, 0, MAKELPARAM(5, 5));
    Pump();
    EXPECT_EQ(0u, compat::modal::PendingAnswers()) << "the dialog did not open on the double click";
    // Leftover steps would otherwise run in the next dialog and blur which check failed.
    compat::modal::ClearAnswers();
  }
  template <class Page>
  static void OnPage(std::function<void(Page*)> edit) {
    // The edit is copied because it runs later. Locals it captures by reference must stay alive
    // until the dialog has been run.
    Do([edit](CObjectPropertyDlg& d) { edit(Find<Page>(d)); });
  }
  // Compares raw bytes, so padding and what follows a name's terminator count as well.
  static bool SameRecord(const STRUCT_ATSEDGEINFO& a, const STRUCT_ATSEDGEINFO& b) { return std::memcmp(&a, &b, sizeof a) == 0; }
};

TEST_F(TrackPagesTest, NodesInChainOrderAndTheDirectionOnTheCanvas) {
  // The left node has the higher chainage, 12.5 against 10.0. Chain order therefore runs right to
  // left, against the order in which the edge was drawn: start 22, end 11, length 12.5 - 10.0 =
  // 2.5.
  CAtsNode* first = NewNode(11, 12.5f, 60);
  CAtsNode* second = NewNode(22, 10.0f, 260);
  CAtsEdge* edge = NewEdge(7, 1, first, second);
  std::string start, end;
  float length = 0;
  int direction = 0, behind = 0, ahead = 0;
  // The middle of the edge in client pixels, where the arrow is looked for.
  const CPoint mid = ClientOf(CFPoint((Centre(first).x + Centre(second).x) / 2, Centre(first).y));
  OnPage<CAtsEdgeDlg>([&](CAtsEdgeDlg* p) {
    start = Text(p, IDC_ATSEDGE_START);
    end = Text(p, IDC_ATSEDGE_END);
    length = p->m_fLength;
    direction = p->m_nDirection;
    Click(p, IDC_ATSEDGE_TEST);
    compat::PixelSurface shot(1, 1);
    // A failed ASSERT leaves only this lambda. The counts then stay 0 and the check on behind
    // fails too.
    ASSERT_TRUE(compat::CaptureWindow(canvas_->m_hWnd, shot));
    // The arrow points from "起点" (the second node, on the right) to the first: its strokes
    // trail to the right of the tip.
    for (int y = mid.y - 12; y <= mid.y + 12; ++y) {
      for (int x = mid.x - 16; x <= mid.x + 16; ++x) {
        if (x < 0 || y < 0 || x >= shot.Width() || y >= shot.Height()) continue;
        // The mask drops the top byte, leaving red, green, blue from high to low. The tip gets a
        // pixel of tolerance: with mid.x at 100, columns 99 and up count as behind, 98 and down as
        // ahead.
        if ((shot.GetPixel(x, y) & 0xFFFFFF) != 0xFF0000) continue;
        (x > mid.x + 1 ? behind : x < mid.x - 1 ? ahead : behind) += 1;
      }
    }
  });
  // Queued after the page step, so the picture shows the dialog once the test button has been
  // clicked.
  SnapshotDialog("live_object_pages_track_edge.png");
  PressOk();
  Open(edge);
  EXPECT_EQ("22", start);
  EXPECT_EQ("11", end);
  EXPECT_FLOAT_EQ(2.5f, length);
  EXPECT_EQ(2, direction);
  EXPECT_GT(behind, 10);
  EXPECT_EQ(0, ahead);
  const STRUCT_ATSEDGEINFO info = edge->GetObjectInfo();
  EXPECT_FLOAT_EQ(2.5f, info.fLength);
  // The page works with direction 2 here, while the record written by OK holds 0.
  EXPECT_EQ(0, info.nDir);
  EXPECT_EQ(7, info.nEdgeId);
}

TEST_F(TrackPagesTest, EdgeIdAndSegmentStayUniqueWhicheverEdgeComesFirst) {
  CAtsNode* a = NewNode(1, 0, 60);
  CAtsNode* b = NewNode(2, 5, 160);
  CAtsNode* c = NewNode(3, 9, 260);
  // The edges meet at b and are added in index order, so index 0 comes first in drawing order.
  CAtsEdge* edges[2] = {NewEdge(7, 1, a, b), NewEdge(7, 2, b, c)};
  struct Case {
    const char* what;
    int edited;        // index in drawing order
    // The edited edge itself starts with segment 1 at index 0 and 2 at index 1. In the first row
    // the second edge goes from 2 to 1, which the other edge holds; in "its own values" 7 and 1
    // clash with nothing but the edge itself, and are accepted.
    int othersKey;     // the other edge's segment number beforehand
    const char *id, *segment;
    bool refused;
  } cases[] = {
      {"another before", 1, 1, "7", "1", true},
      {"another after", 0, 2, "7", "2", true},
      {"a stored duplicate, the edited edge first", 0, 1, "7", "1", true},
      {"a stored duplicate, the edited edge second", 1, 1, "7", "1", true},
      {"its own values", 0, 2, "7", "1", false},
      {"ids of 0 are not compared", 1, 1, "0", "1", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Both records are set again for each case, since an accepted case changes what is stored.
    STRUCT_ATSEDGEINFO own = edges[c.edited]->GetObjectInfo();
    own.nEdgeId = 7;
    own.nKey = static_cast<BYTE>(c.edited == 0 ? 1 : 2);
    edges[c.edited]->SetObjectInfo(own);
    STRUCT_ATSEDGEINFO other = edges[1 - c.edited]->GetObjectInfo();
    other.nEdgeId = 7;
    other.nKey = static_cast<BYTE>(c.othersKey);
    edges[1 - c.edited]->SetObjectInfo(other);
    // Read back from the edge rather than copied from own, so the later comparison is between two
    // records the edge returned.
    const STRUCT_ATSEDGEINFO before = edges[c.edited]->GetObjectInfo();
    compat::modal::ClearShownMessageBoxes();
    OnPage<CAtsEdgeDlg>([&](CAtsEdgeDlg* p) {
      SetText(p, IDC_ATSEDGE_ID, c.id);
      SetText(p, IDC_ATSEDGE_SEGMENT, c.segment);
    });
    PressOk();
    if (c.refused) {
      // The refusal's box is answered first, then the dialog is cancelled. Had OK closed the
      // dialog, the cancel would be left in the queue and Open would report it.
      AnswerBox();
      PressCancel();  // still open after the refusal
    }
    Open(edges[c.edited]);
    const auto shown = compat::modal::ShownMessageBoxes();
    if (c.refused) {
      // Stops here when there is no box, because shown[0] is read next.
      ASSERT_EQ(1u, shown.size());
      EXPECT_EQ("与其他边线ID相等条件(边线ID,分段号)!", shown[0].text);
      EXPECT_EQ("提示", shown[0].caption);
      EXPECT_TRUE(SameRecord(before, edges[c.edited]->GetObjectInfo()));
    } else {
      EXPECT_TRUE(shown.empty());
      EXPECT_EQ(std::atoi(c.id), edges[c.edited]->GetObjectInfo().nEdgeId);
      EXPECT_EQ(std::atoi(c.segment), edges[c.edited]->GetObjectInfo().nKey);
    }
  }
}

TEST_F(TrackPagesTest, TextsThatAreNotNumbersAreRefusedWithTheDialogOpen) {
  CAtsNode* a = NewNode(1, 0, 60);
  CAtsNode* b = NewNode(2, 5, 160);
  CAtsEdge* edge = NewEdge(7, 1, a, b);
  // "7x" starts as a number but does not end as one, 99999999999 is above the 32-bit limit of
  // 2147483647, 300 and -1 do not fit the segment's byte, and 1e999 is beyond a float.
  struct Case {
    CBaseObj* obj;
    int field;
    const char* text;
  } cases[] = {
      {edge, IDC_ATSEDGE_ID, "abc"},       {edge, IDC_ATSEDGE_ID, "7x"},        {edge, IDC_ATSEDGE_ID, ""},
      {edge, IDC_ATSEDGE_ID, "99999999999"}, {edge, IDC_ATSEDGE_SEGMENT, "300"}, {edge, IDC_ATSEDGE_SEGMENT, "-1"},
      {edge, IDC_ATSEDGE_SEGMENT, "1.5"},  {a, IDC_ATSNODE_ID, "x1"},           {a, IDC_ATSNODE_CHAINAGE, "12,5"},
      {a, IDC_ATSNODE_CHAINAGE, ""},       {a, IDC_ATSNODE_CHAINAGE, "1e999"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Both records are watched whichever object is edited, since an edge's length depends on its
    // nodes.
    const STRUCT_ATSEDGEINFO edgeBefore = edge->GetObjectInfo();
    const STRUCT_ATSNODEINFO nodeBefore = a->GetObjectInfo();
    compat::modal::ClearShownMessageBoxes();
    HWND focused = nullptr, field = nullptr;
    // Page 0 is the object's own page for the edge and the node alike, so one step serves both.
    Do([&](CObjectPropertyDlg& d) { SetText(d.Page(0), c.field, c.text); });
    PressOk();
    AnswerBox();
    // Runs between the answered box and the cancel, the moment when the focus should be back on
    // the refused field.
    Do([&](CObjectPropertyDlg& d) {
      focused = ::GetFocus();
      field = Ctl(d.Page(0), c.field);
    });
    PressCancel();
    EXPECT_EQ(IDCANCEL, Run(c.obj));  // OK did not close it
    EXPECT_EQ(1u, compat::modal::ShownMessageBoxes().size());
    EXPECT_EQ(field, focused);
    EXPECT_TRUE(SameRecord(edgeBefore, edge->GetObjectInfo()));
    const STRUCT_ATSNODEINFO nodeAfter = a->GetObjectInfo();
    EXPECT_EQ(0, std::memcmp(&nodeBefore, &nodeAfter, sizeof nodeBefore));
  }
}

TEST_F(TrackPagesTest, EveryValueSavedAndFoundAgain) {
  CAtsNode* a = NewNode(1, 3.0f, 60);
  CAtsNode* b = NewNode(2, 5.0f, 160);
  CAtsEdge* edge = NewEdge(7, 1, a, b);
  // The node page shows three decimals and writes what it shows.
  std::string shown;
  // The old text is read before it is overwritten; 3.0 shows as "3.000".
  OnPage<CAtsNodeDlg>([&](CAtsNodeDlg* p) {
    shown = Text(p, IDC_ATSNODE_CHAINAGE);
    SetText(p, IDC_ATSNODE_ID, "31");
    // Four decimals are typed and 12.3456 is expected back from the file, so typed text is not cut
    // to the three decimals shown.
    SetText(p, IDC_ATSNODE_CHAINAGE, "12.3456");
  });
  SnapshotDialog("live_object_pages_track_node.png");
  PressOk();
  // The node is saved before the edge page opens, because the edge's length is taken from the new
  // chainage.
  Open(a);
  EXPECT_EQ("3.000", shown);
  // "分段" off disables "段号", whose number is still stored.
  bool enabledAfterUntick = true;
  OnPage<CAtsEdgeDlg>([&](CAtsEdgeDlg* p) {
    SetText(p, IDC_ATSEDGE_ID, "42");
    SetText(p, IDC_ATSEDGE_NAME, "上行正线边线名称很长很长很长");
    SetText(p, IDC_ATSEDGE_SEGMENT, "9");
    // Clicked last, as it disables the segment box filled just before.
    Click(p, IDC_ATSEDGE_SEGMENTED);
    enabledAfterUntick = Enabled(p, IDC_ATSEDGE_SEGMENT);
  });
  PressOk();
  Open(edge);
  EXPECT_FALSE(enabledAfterUntick);

  const std::string path = root_.Join("track71.svm");
  ASSERT_EQ(1, graph_->SavePic(path.c_str()));
  // A second graph is loaded, so the values checked come from the file and not from the live
  // objects.
  CVGGraph reopened;
  ASSERT_EQ(1, reopened.OpenPic(path.c_str()));
  auto* node = dynamic_cast<CAtsNode*>(FindObjectById(reopened, 25, a->GetObjectID()));
  auto* found = dynamic_cast<CAtsEdge*>(FindObjectById(reopened, 32, edge->GetObjectID()));
  // The cast gives null for an object of another class as well as for none found.
  ASSERT_NE(node, nullptr);
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(31, node->GetObjectInfo().nNodeId);
  EXPECT_FLOAT_EQ(12.3456f, node->GetObjectInfo().fChainage);
  const STRUCT_ATSEDGEINFO info = found->GetObjectInfo();
  EXPECT_EQ(42, info.nEdgeId);
  EXPECT_EQ(0, info.nSegFlag);
  EXPECT_EQ(9, info.nKey);
  // Node b, at 5.0, is now the lower end, so the length is 7.3456 where it was 2 before the edit.
  EXPECT_FLOAT_EQ(12.3456f - 5.0f, info.fLength);  // from the node as just edited
  EXPECT_EQ("上行正线边线名称很长很", gbk::FieldText(info.szName, sizeof info.szName));  // 22 of 28 bytes
  EXPECT_EQ(2, info.nLinkNum);
}
