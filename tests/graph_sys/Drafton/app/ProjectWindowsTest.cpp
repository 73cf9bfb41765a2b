// The project's windows as one object: the current window follows the focus (window 0 for a canvas
// that is not the project's) and its canvas when an earlier window closes; a display is made at the
// end of the list only; records are found by their file's name, a canvas's record by its window name.
#include <gtest/gtest.h>

#include <cstdio>

#include "Drafton/ProjectGraph.h"
#include "Drafton/ProjectWindows.h"
#include "Drafton/ViewWnd.h"

namespace {

CViewWnd* NamedCanvas(const char* name) {
  auto* canvas = new CViewWnd();
  canvas->SetWndName(name);
  return canvas;
}

STRUCT_WNDINFO* NamedRecord(const char* name) {
  auto* record = new STRUCT_WNDINFO();
  std::snprintf(record->szName, sizeof record->szName, "%s", name);
  std::snprintf(record->szPath, sizeof record->szPath, "\\graph\\P\\%s.SVM", name);
  return record;
}

TEST(ProjectWindowsTest, TheCurrentWindowFollowsTheFocusAndItsCanvas) {
  CProjectWindows project;
  EXPECT_EQ(project.CurrentIndex(), -1);
  EXPECT_EQ(project.CurrentCanvas(), nullptr);
  CViewWnd* a = NamedCanvas("A");
  CViewWnd* b = NamedCanvas("B");
  CViewWnd* c = NamedCanvas("C");
  for (CViewWnd* canvas : {a, b, c}) {
    project.Display(project.CanvasCount());
    project.AddCanvas(canvas);
  }
  CViewWnd stranger;
  const struct {
    CViewWnd* focused;
    int current;
  } focus[] = {{c, 2}, {a, 0}, {b, 1}, {&stranger, 0}};
  for (const auto& f : focus) {
    project.CanvasFocused(f.focused);
    EXPECT_EQ(project.CurrentIndex(), f.current);
  }

  project.CanvasFocused(c);
  project.CloseWindow(0);  // an earlier window goes: the current one keeps its canvas
  ASSERT_EQ(project.CanvasCount(), 2);
  EXPECT_EQ(project.CurrentCanvas(), c);
  EXPECT_EQ(project.IndexOfCanvas(b), 0);
  project.CloseWindow(1);  // the current one goes: none past the last
  EXPECT_EQ(project.CurrentCanvas(), b);
  project.MakeCurrent(5);
  EXPECT_EQ(project.CurrentIndex(), 0);
  project.CloseAll();
  EXPECT_EQ(project.CurrentIndex(), -1);
  EXPECT_EQ(project.CanvasCount(), 0);
}

TEST(ProjectWindowsTest, DisplaysAreMadeAtTheEndAndRecordsFoundByName) {
  CProjectWindows project;
  CProjectGraph* first = project.Display(0);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(project.Display(0), first) << "made once";
  EXPECT_EQ(project.Display(3), nullptr) << "only at the end of the list";
  EXPECT_TRUE(project.HoldsDisplay(first));
  first->SetUnsavedEdits(true);
  EXPECT_TRUE(project.HasUnsavedDisplay());
  project.DropDisplaysFrom(0);
  EXPECT_EQ(project.DisplayAt(0), nullptr);
  EXPECT_FALSE(project.HasUnsavedDisplay());

  project.ReplaceRecords({NamedRecord("P_1"), NamedRecord("P_2")});
  project.AddRecord(NamedRecord("P_3"));
  EXPECT_EQ(project.FindRecord("P_2", 0), 1);
  EXPECT_EQ(project.FindRecord("P_3.SVM", 1), 2);
  EXPECT_EQ(project.FindRecord("P_4", 0), -1);
  project.AddCanvas(NamedCanvas("P_3"));
  EXPECT_EQ(project.RecordOfCanvas(project.Canvas(0)), 2);
  EXPECT_EQ(project.FindCanvas("P_3"), 0);
  project.DeleteRecord(0);
  EXPECT_EQ(project.RecordOfCanvas(project.Canvas(0)), 1);
  EXPECT_EQ(project.RecordCount(), 2);
}

}  // namespace
