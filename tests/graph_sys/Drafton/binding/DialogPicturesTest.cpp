// Pictures of the binding dialogs as they open, kept as PNG files (DRAFTON_TEST_PNG_DIR, default the
// test's temporary folder): each is the dialog's whole window, painted the same way twice, with its
// controls' texts drawn, and the state each shows marked in its pixels.
#include <cstdlib>
#include <functional>

#include "BindingModel.h"
#include "CanvasFixture.h"
#include "Drafton/binding/Binders.h"
#include "Drafton/binding/CurveDataDlg.h"
#include "Drafton/binding/LayerActionDlgs.h"
#include "Drafton/binding/SelectSetDlg.h"
#include "Drafton/binding/StatusSelector.h"
#include "Drafton/binding/TermMeasDlg.h"
#include "binding_ids.h"
#include "compat/gdi/surface.h"
#include "compat/wnd/paint_api.h"
#include "graph/CurverObj.h"
#include "graph/TermObj.h"
#include "TestPictures.h"
#include "ViewWndTestPeer.h"

namespace {

// RDW_UPDATENOW with RDW_ALLCHILDREN repaints the dialog and its controls at once, and pumping
// then handles messages still waiting, so the picture does not catch a half-painted window. The 1
// by 1 surface is only a starting size; Shoot checks that the result has the window's size.
compat::PixelSurface Capture(HWND window) {
  RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  compat::PumpPendingMessages();
  compat::PixelSurface shot(1, 1);
  EXPECT_TRUE(compat::CaptureWindow(window, shot));
  return shot;
}

void Keep(const compat::PixelSurface& shot, const std::string& name) {
  const std::string path = TestPictureFolder("DRAFTON_TEST_PNG_DIR") + "/binding." + name + ".png";
  EXPECT_TRUE(shot.WritePng(path)) << path;
}

// Right and bottom are exclusive, as usual for a CRect, and only an exact colour match counts.
int CountPixels(const compat::PixelSurface& shot, const CRect& area, std::uint32_t colour) {
  int n = 0;
  for (int y = area.top; y < area.bottom; ++y) {
    for (int x = area.left; x < area.right; ++x) n += shot.GetPixel(x, y) == colour;
  }
  return n;
}

// The first row of a list box is painted as chosen: a band of one colour other than the white
// background.
void ExpectFirstRowChosen(HWND dialog, int id, const compat::PixelSurface& shot, const std::string& what) {
  RECT control{}, window{};
  GetWindowRect(GetDlgItem(dialog, id), &control);
  GetWindowRect(dialog, &window);
  // GetWindowRect gives screen coordinates, while the picture starts at the corner of the dialog's
  // window, frame included. Subtracting that corner turns one into the other: a control at 130 in
  // a window at 100 starts at 30 in the picture.
  const CRect area(control.left - window.left, control.top - window.top, control.right - window.left,
                   control.bottom - window.top);
  // The sample is taken 30 pixels from the right edge and 5 below the top, so it meets the row's
  // background and not its letters as long as the text is short.
  const std::uint32_t band = shot.GetPixel(area.right - 30, area.top + 5);
  EXPECT_NE(0xFFFFFFu, band) << what;
  // More than 100 pixels in the top 14 lines must share the sampled colour, so a stray dot or a
  // thin line is not taken for a selected row.
  EXPECT_GT(CountPixels(shot, CRect(area.left, area.top, area.right, area.top + 14), band), 100) << what;
}

// A control's rectangle in the dialog window's own coordinates.
CRect ControlRect(HWND dialog, int id) {
  RECT control{}, window{};
  GetWindowRect(GetDlgItem(dialog, id), &control);
  GetWindowRect(dialog, &window);
  return CRect(control.left - window.left, control.top - window.top, control.right - window.left,
               control.bottom - window.top);
}

class DialogPicturesTest : public CanvasTest {
 protected:
  void SetUp() override {
    CanvasTest::SetUp();
    // The measurement types come from this file, which must be in place before a dialog asks for
    // the list. CMeasTypeList is a single shared instance, so it is reset here and again in
    // TearDown to keep these three types out of other tests.
    model_.Root().WriteFile("cfg/TermMeas.ini", "[量测类型]\r\ncount=3\r\n1=2,电压\r\n2=3,电流\r\n3=43,电流I\r\n");
    CMeasTypeList::GetInstance().Reset();
    model_.Build();
  }
  void TearDown() override {
    EXPECT_EQ(0u, compat::modal::PendingAnswers());
    CMeasTypeList::GetInstance().Reset();
    CanvasTest::TearDown();
  }
  // Runs the dialog with an action that photographs it twice and checks what it shows.
  void Shoot(const std::string& name, const std::function<int()>& run,
             const std::function<void(HWND, const compat::PixelSurface&)>& check) {
    // Without this flag a dialog that never opened would pass unnoticed, since the checks are all
    // inside the action. Capturing by reference works because run() uses the action up before
    // Shoot returns.
    bool taken = false;
    compat::modal::QueueAction([&](HWND dialog) {
      const compat::PixelSurface first = Capture(dialog);
      const compat::PixelSurface second = Capture(dialog);
      RECT window{};
      GetWindowRect(dialog, &window);
      EXPECT_EQ(window.right - window.left, first.Width()) << name;
      EXPECT_EQ(window.bottom - window.top, first.Height()) << name;
      // The two pictures must agree pixel for pixel. A difference would point to painting that
      // depends on what was on the surface before, or to state that changes between paints.
      int differ = 0;
      for (int y = 0; y < first.Height(); ++y) {
        for (int x = 0; x < first.Width(); ++x) differ += first.GetPixel(x, y) != second.GetPixel(x, y);
      }
      EXPECT_EQ(0, differ) << name << ": painted the same twice";
      EXPECT_GT(CountPixels(first, CRect(0, 0, first.Width(), first.Height()), 0x000000), 200) << name << ": texts";
      // The check runs while the dialog is still open, because it asks for the positions of
      // controls. Its failures do not stop the action, so the picture is still written and can be
      // looked at.
      check(dialog, first);
      Keep(first, name);
      taken = true;
      // Cancel ends the modal loop without applying anything to the display.
      dlgtest::Press(dialog, IDCANCEL);
    });
    run();
    EXPECT_TRUE(taken) << name;
  }

  BindingModel model_;
};

TEST_F(DialogPicturesTest, EachDialogAsItOpens) {
  const std::uint32_t grey = 0x7D7D7D;
  // Table and code match rows of the model: "param" is listed there and D'1 is one of its codes.
  // The check expects that code highlighted in the first row of the list.
  CString table("param"), field, code("D'1");
  Shoot("status_selector",
        [&] { return static_cast<int>(CDlgSetStatus(1, &table, &field, &code).DoModal()); },
        [&](HWND dialog, const compat::PixelSurface& shot) {
          ExpectFirstRowChosen(dialog, IDC_SS_CODES, shot, "the chosen code");
        });

  CTermObj term(CFRect(10, 10, 80, 60));
  term.AddYCItem("YC0002", 3, "99.999", RGB(0, 160, 0), 0);
  Shoot("terminal",
        [&] {
          // The terminal object must be set before DoModal, since the dialog fills its list while
          // opening.
          CDeviceSideYcDlg dialog;
          dialog.SetTermObj(&term);
          return static_cast<int>(dialog.DoModal());
        },
        [&](HWND dialog, const compat::PixelSurface& shot) {
          const CRect list = ControlRect(dialog, IDC_TM_LIST);
          EXPECT_GT(CountPixels(shot, list, grey), 100) << "one chosen type";
          // RGB(0, 160, 0) is the colour given to the item above: 160 is 0xA0, and green is the
          // middle byte, hence 0x00A000.
          EXPECT_GT(CountPixels(shot, list, 0x00A000), 100) << "its colour";
        });

  auto* curve = new CCurverObj(CFRect(20, 220, 120, 290));
  curve->SetObjectStatus(OBJECT_STATUS_NORMAL);
  graph_->AddAObject(curve);
  for (const char* point : {"YC0001", "YC0002"}) {
    STRUCT_ONECUR_INFO info{};
    std::snprintf(info.szPointCode, sizeof info.szPointCode, "%s", point);
    curve->AddOneCurverInfo(&info);
  }
  // The dialog below is given no object, so it takes the curve from the canvas selection, which
  // must be set first.
  CViewWndTestPeer::SelectSingleObject(*canvas_, curve);
  Shoot("curve_items",
        [&] { return static_cast<int>(CCurveDataLinkDlg(0, nullptr, nullptr, -1, canvas_.get()).DoModal()); },
        [&](HWND dialog, const compat::PixelSurface& shot) {
          ExpectFirstRowChosen(dialog, IDC_CD_LIST, shot, "the first row");
        });

  CUIntArray barred;
  barred.Add(264);
  Shoot("selectable_kinds",
        [&] { return static_cast<int>(CSelectSetDlg(&barred).DoModal()); },
        [&](HWND dialog, const compat::PixelSurface& shot) {
          const int ticked = CountPixels(shot, ControlRect(dialog, IDC_SEL_FIRST + 17), 0x000000);
          const int free = CountPixels(shot, ControlRect(dialog, IDC_SEL_FIRST + 18), 0x000000);
          EXPECT_NE(ticked, free) << "a ticked and a cleared box differ";
        });

  Shoot("new_layer", [&] { return static_cast<int>(CDlgNewLayer(graph_.get()).DoModal()); },
        [&](HWND dialog, const compat::PixelSurface& shot) {
          // More than 20 black pixels are expected in the rectangle of this button.
          EXPECT_GT(CountPixels(shot, ControlRect(dialog, IDC_NL_LAYER), 0x000000), 20) << "新建层 chosen";
        });

  CBaseObj* middle = Work(2);
  Shoot("actions",
        [&] {
          CDlgSetScript dialog;
          dialog.SetData(middle, graph_.get());
          return static_cast<int>(dialog.DoModal());
        },
        [&](HWND dialog, const compat::PixelSurface& shot) {
          // The picture is taken with the object's existing variable in the list, so its name must
          // leave black pixels there.
          EXPECT_GT(CountPixels(shot, ControlRect(dialog, IDC_SA_VARS), 0x000000), 20) << "the variable X0";
        });
}

}  // namespace
