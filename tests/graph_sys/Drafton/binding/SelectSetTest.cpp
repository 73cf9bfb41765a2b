// The selectable-kinds dialog: opening from a barred list, the kind boxes, "所有" and "清空", and
// the barred list OK writes.
#include "BindingModel.h"
#include "Drafton/binding/SelectSetDlg.h"
#include "binding_ids.h"

namespace {

using namespace dlgtest;

std::vector<UINT> Codes(const CUIntArray& list) {
  std::vector<UINT> out;
  for (INT_PTR i = 0; i < list.GetSize(); ++i) out.push_back(list.GetAt(i));
  return out;
}

struct Opened {
  std::vector<int> unticked;  // box indexes
  bool all = false;
};

// Box i stands for ShapeOf(i), so "every" lists all codes in box order, the order OK is expected
// to write whatever the order of the list passed in.
TEST(SelectSetTest, OpensFromTheBarredListAndWritesCodesInTableOrder) {
  std::vector<UINT> every;
  for (int i = 0; i < CSelectSetDlg::kKinds; ++i) every.push_back(static_cast<UINT>(CSelectSetDlg::ShapeOf(i)));
  // Trace of "barred kinds": 271, 2, 19 and 264 go in, 19 has no box and is dropped, and boxes 0,
  // 18 and 25 open unticked; OK writes 2, 264, 271 in box order. In "untick two" box 17 is cleared
  // before box 3, yet 5 comes before 263.
  const struct {
    const char* what;
    std::vector<UINT> barred;
    std::function<void(HWND)> act;
    std::vector<int> unticked;
    bool all;
    std::vector<UINT> after;
  } cases[] = {
      {"empty list", {}, nullptr, {}, true, {}},
      {"codes without a box", {18, 19, 261, 513}, nullptr, {}, false, {}},
      {"barred kinds", {271, 2, 19, 264}, nullptr, {0, 18, 25}, false, {2, 264, 271}},
      {"untick two", {}, [](HWND d) { Click(d, 1090 + 17, false); Click(d, 1090 + 3, false); }, {}, true, {5, 263}},
      {"clear", {2}, [](HWND d) { Press(d, IDC_SEL_CLEAR); }, {0}, false, every},
      {"all off then on", {264}, [](HWND d) { Click(d, IDC_SEL_ALL, false); Click(d, IDC_SEL_ALL, true); }, {18},
       false, {}},
  };
  for (const auto& c : cases) {
    compat::modal::ClearAnswers();
    CUIntArray barred;
    for (UINT code : c.barred) barred.Add(code);
    Opened opened;
    // Starts true so that an action that never ran fails the "untick two" check below.
    bool allAfterUntick = true;
    // Queued before DoModal, which does not return until the action has pressed a button;
    // capturing by reference is therefore sound.
    compat::modal::QueueAction([&](HWND dialog) {
      for (int i = 0; i < CSelectSetDlg::kKinds; ++i) {
        if (!Checked(dialog, IDC_SEL_FIRST + i)) opened.unticked.push_back(i);
      }
      opened.all = Checked(dialog, IDC_SEL_ALL);
      if (c.act) c.act(dialog);
      // Read a second time because opened.all shows the state before act.
      allAfterUntick = Checked(dialog, IDC_SEL_ALL);
      Press(dialog, IDOK);
    });
    CSelectSetDlg dialog(&barred);
    ASSERT_EQ(IDOK, dialog.DoModal());
    EXPECT_EQ(c.unticked, opened.unticked) << c.what;
    EXPECT_EQ(c.all, opened.all) << c.what;
    EXPECT_EQ(c.after, Codes(barred)) << c.what;
    if (std::string(c.what) == "untick two") {
      EXPECT_FALSE(allAfterUntick) << "clearing a box clears 所有";
    }
  }
  // Cancel leaves the list.
  CUIntArray barred;
  barred.Add(264);
  compat::modal::QueueAction([](HWND dialog) {
    // Clearing would bar every kind on OK, so the unchanged 264 proves that edits stay in the
    // dialog until then.
    Press(dialog, IDC_SEL_CLEAR);
    Press(dialog, IDCANCEL);
  });
  CSelectSetDlg dialog(&barred);
  EXPECT_EQ(IDCANCEL, dialog.DoModal());
  EXPECT_EQ((std::vector<UINT>{264}), Codes(barred));
}

}  // namespace
