// The palette with the symbol state strip installed: a chosen symbol shows its states, the state
// picked in the strip is the one the canvas is told, and a choice of no symbol hides the strip.
#include "Drafton/SymbolStateStrip.h"
#include "Drafton/editors/EditorsInstall.h"
#include "Drafton/editors/SymbolStateDlg.h"
#include "PaletteFixture.h"

namespace {

using palettetest::Picture;
using palettetest::Pump;

class PaletteStripTest : public PaletteTest {
 protected:
  void SetUp() override {
    PaletteTest::SetUp();
    InstallDraftonEditors();
  }
  void TearDown() override {
    PaletteTest::TearDown();
    SetSymbolStateStripMaker(nullptr);
  }
};

TEST_F(PaletteStripTest, ChosenSymbolShowsItsStatesAndGivesTheChosenOne) {
  for (int s = 0; s < 3; ++s) g_SymLib.AddSymbolObject("状态量", "甲", Picture(10, 10 + s));
  UseToolboxes({{"开关量", {253}}});
  CGfxOutBarCtrl* palette = MakePalette(140, 400);
  auto* strip = dynamic_cast<CSymbolStateDlg*>(palette->StateStrip());
  ASSERT_NE(strip, nullptr);
  EXPECT_FALSE(strip->IsWindowVisible());
  palette->SetSelFolder(2);
  palette->SelectItem(0);
  Pump();
  EXPECT_TRUE(strip->IsWindowVisible());
  EXPECT_TRUE(strip->Button(2).IsWindowVisible());
  EXPECT_FALSE(strip->Button(3).IsWindowVisible());
  // The strip sits at the bottom of the open folder's items, clear of every folder header and of
  // the first row, where the symbol was picked.
  CRect items = palette->GetInsideRect();
  palette->ClientToScreen(&items);
  CRect at;
  strip->GetWindowRect(&at);
  EXPECT_EQ(at.left, items.left);
  EXPECT_EQ(at.bottom, items.bottom);
  CRect first = palette->GetItemRect(0), overlapFirst;
  palette->ClientToScreen(&first);
  EXPECT_FALSE(overlapFirst.IntersectRect(&first, &at));
  for (int folder = 0; folder < palette->GetFolderCount(); ++folder) {
    CRect header = palette->GetFolderRect(folder);
    palette->ClientToScreen(&header);
    CRect overlap;
    EXPECT_FALSE(overlap.IntersectRect(&header, &at)) << "folder " << folder;
  }
  // State 2 picked in the strip is the state of the symbol the canvas places.
  CRect button;
  strip->Button(2).GetWindowRect(&button);
  compat::AdvanceMessageClock(1000);
  compat::input::Click(button.CenterPoint());
  Pump();
  short classId = 0, symbolId = 0, state = -1;
  ASSERT_TRUE(palette->GetCurSymbol(&classId, &symbolId, &state));
  EXPECT_EQ(state, 2);
  // A click on a folder header above the strip opens that folder; it picks no state.
  CRect header = palette->GetFolderRect(1);
  palette->ClientToScreen(&header);
  compat::AdvanceMessageClock(1000);
  compat::input::Click(header.CenterPoint());
  Pump();
  EXPECT_EQ(palette->m_nCurFolder, 1);
  ASSERT_TRUE(palette->GetCurSymbol(&classId, &symbolId, &state));
  EXPECT_EQ(state, 2);
  // A tool of the general folder chooses no symbol: the strip goes.
  palette->SetSelFolder(0);
  palette->SelectItem(0);
  Pump();
  EXPECT_FALSE(strip->IsWindowVisible());
}

}  // namespace
