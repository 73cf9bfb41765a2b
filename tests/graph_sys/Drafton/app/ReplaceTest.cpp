// Replacing a text in the data of display objects: the character-wise text operation, the block
// length rule, and the batch replace over a canvas's selection as one undo step.
#include "EditorFixture.h"

#include "Drafton/Replace.h"
#include "app_ids.h"
#include "graph/FeatureLayer.h"
#include "graph/HotLink.h"
#include "graph/PieGrp.h"
#include "graph/PointDevice.h"
#include "graph/TextObj.h"
#include "graph/VGGraph.h"
#include "graph/YaokongObj.h"
#include "ViewWndTestPeer.h"

namespace editortest {
namespace {

// Each row runs one ReplaceText call. "ABAB" matches at 0 and at 2 and gives "XX"; in "AAA" the
// match at 0 uses up two letters and the single one left is too short to match again. An empty
// search text returns the input unchanged.
TEST(ReplaceTextTest, ReplacesWholeCharactersLeftToRightAndCaseSensitively) {
  struct Case {
    const char* text;
    const char* from;
    const char* to;
    const char* expected;
  } cases[] = {
      {"ABAB", "AB", "X", "XX"},
      {"abab", "AB", "X", "abab"},
      {"AAA", "AA", "B", "BA"},  // non-overlapping, from the left
      {"ABAB", "", "X", "ABAB"},
      {"", "AB", "X", ""},
      {"一号所", "号", "期", "一期所"},
      // "中文" is D6 D0 CE C4: D0 CE straddles the two characters and is no match.
      {"\xD6\xD0\xCE\xC4", "\xD0\xCE", "X", "\xD6\xD0\xCE\xC4"},
      // A trail byte equal to an ASCII letter is no letter: 0x81 0x41 holds no "A".
      {"\x81\x41" "A", "A", "B", "\x81\x41" "B"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(drafton::ReplaceText(c.text, c.from, c.to), c.expected) << c.text << " / " << c.from;
  }
}

// ReplaceInBlock takes the text up to its first zero byte, replaces in it and pads the result so
// that at least one zero follows. Nine characters give 16 bytes, one gives 8, and a full eight
// give 16 rather than 8. This happens even when nothing matches: "x\0y\0" loses its "y", and an
// empty block still becomes eight zeros.
TEST(ReplaceTextTest, BlocksAreStoredAgainPaddedToTheNextMultipleOfEight) {
  struct Case {
    // Held as std::string because blocks contain zero bytes, which a plain C string comparison
    // would stop at.
    std::string block;
    const char* from;
    const char* to;
    std::string expected;
  } cases[] = {
      // 5 bytes becoming 9 characters: 16 bytes, the last 7 zero.
      {"ABcde", "AB", "ABCDEF", "ABCDEFcde" + std::string(7, '\0')},
      {std::string("x\0y\0", 4), "q", "r", std::string("x") + std::string(7, '\0')},
      {"", "A", "B", std::string(8, '\0')},
      {"12345678", "", "Z", "12345678" + std::string(8, '\0')},
  };
  for (const Case& c : cases) {
    const std::string out = drafton::ReplaceInBlock(c.block.data(), static_cast<int>(c.block.size()), c.from, c.to);
    EXPECT_EQ(out, c.expected) << c.block;
  }
}

// Tests call OpenSample first; canvas_ and graph_ stay null until it has run.
class BatchReplaceTest : public EditorTest {
 protected:
  // Works on a copy under the test's own root, so a replace cannot alter the committed sample. Its
  // ASSERTs only leave this function, which is why callers wrap it in ASSERT_NO_FATAL_FAILURE.
  void OpenSample() {
    fs::copy(fs::path(PROJECT_TEST_SAMPLE_DIR) / "graph", root_->Join("graph"),
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    ASSERT_TRUE(Start());
    Command(IDM_OPEN_PROJECT, "answer 1 " + root_->Path() + "\\graph\\Sample.Prj\n");
    ASSERT_EQ(View()->CanvasCount(), 2);
    canvas_ = View()->GetCanvas(0);
    graph_ = canvas_->GetWndMap();
    ASSERT_NE(graph_, nullptr);
    // Drops the messages collected while opening, so that a later Boxes() check sees only those of
    // the replace.
    Boxes();
  }

  // Returns the first object of the work layer whose whole text equals the argument, or null. The
  // shape is checked as well because the cast alone also accepts classes derived from CTextObj.
  CTextObj* FindText(const char* text) {
    const CEasyList* objects = graph_->GetWorkLayer()->GetObjects();
    for (int i = 0; i < objects->GetListLen(); ++i) {
      auto* obj = dynamic_cast<CTextObj*>(static_cast<CBaseObj*>(objects->GetNth(i)));
      if (obj && obj->GetObjectShape() == SHAPE_TEXT && obj->GetText() == text) return obj;
    }
    return nullptr;
  }

  CViewWnd* canvas_ = nullptr;
  CVGGraph* graph_ = nullptr;
};

// What the test reads back of every field a replace can touch.
struct Fields {
  std::string text, devCode, yxCode, attach, param, script, pie, pictures, linkTarget, linkNote;
  // Lets gtest print a mismatch; the brackets keep empty fields visible.
  friend std::ostream& operator<<(std::ostream& os, const Fields& f) {
    for (const std::string* s : {&f.text, &f.devCode, &f.yxCode, &f.attach, &f.param, &f.script, &f.pie, &f.pictures,
                                 &f.linkTarget, &f.linkNote}) {
      os << '[' << *s << ']';
    }
    return os;
  }
  // A field added to the struct has to be added here and to the printer too, or the undo and redo
  // checks pass over it.
  bool operator==(const Fields& o) const {
    return std::tie(text, devCode, yxCode, attach, param, script, pie, pictures, linkTarget, linkNote) ==
           std::tie(o.text, o.devCode, o.yxCode, o.attach, o.param, o.script, o.pie, o.pictures, o.linkTarget,
                    o.linkNote);
  }
};

TEST_F(BatchReplaceTest, ReplacesEveryTickedFieldOfTheSelectionAsOneUndoStep) {
  ASSERT_NO_FATAL_FAILURE(OpenSample());
  CTextObj* text = FindText("311");
  ASSERT_NE(text, nullptr);
  // The length counts the five characters without a closing zero, so the padding seen after the
  // replace comes from the replace itself.
  text->SetScriptLen(5);
  text->SetScriptData("go311");
  auto* device = new CPointDevice(CFRect(10, 10, 40, 40));
  device->SetDevCode("DEV311");
  device->SetYXCode("YX311");
  device->SetAttchCode("311.svm");
  device->SetParamLen(4);
  device->SetParamData("p311");
  ASSERT_NE(0, graph_->AddAObject(device));
  auto* pie = new CPieGrp(CFRect(50, 50, 90, 90));
  STRUCT_ONEPIE_INFO slice{};
  // These 16 characters grow to 24 with the longer text, one more than the 23 that are kept, so
  // the final "J" is cut off.
  std::snprintf(slice.szPointCode, sizeof slice.szPointCode, "%s", "PIE311ABCDEFGHIJ");
  pie->AddOnePieInfo(&slice);
  ASSERT_NE(0, graph_->AddAObject(pie));
  auto* remote = new CYaokongObj(CFRect(100, 10, 140, 40));
  remote->SetBmpFile(1, "on311.bmp");
  remote->SetBmpFile(2, "off311.bmp");
  // Starts at 0 so that the 1 expected afterwards is a visible change.
  remote->SetDisplayType(0);
  ASSERT_NE(0, graph_->AddAObject(remote));
  // Both the target and the note contain the search text, so each is checked on its own.
  ASSERT_NE(0, graph_->AddHotLink(text, 1, "a311.svm", "to 311"));

  // Reads the live objects anew at each call, through the same pointers before and after undo and
  // redo. Script and parameter data are copied by length, so padding zeros take part in the
  // comparisons.
  auto read = [&] {
    Fields f;
    f.text = static_cast<LPCTSTR>(text->GetText());
    f.devCode = static_cast<LPCTSTR>(device->GetDevCode());
    f.yxCode = static_cast<LPCTSTR>(device->GetYXCode());
    f.attach = device->GetAttchCode();
    f.param = std::string(device->GetParamData() ? device->GetParamData() : "", device->GetParamLen());
    f.script = std::string(text->m_pScriptData ? text->m_pScriptData : "", text->GetScriptLen());
    f.pie = pie->GetOnePieInfo(0)->szPointCode;
    f.pictures = std::string(remote->GetBmpFile(1)) + "|" + remote->GetBmpFile(2) + "|" +
                 std::to_string(remote->GetDisplayType());
    CEasyList links;
    graph_->GetObjHotLinks(text, links);
    // With no link or more than one, both link fields stay empty and the later checks on them
    // fail.
    if (links.GetListLen() == 1) {
      f.linkTarget = static_cast<CHotLink*>(links.GetNth(0))->LinkString();
      f.linkNote = static_cast<CHotLink*>(links.GetNth(0))->LinkNote();
    }
    return f;
  };
  const Fields before = read();
  // Comes after all objects are added, since the replace works on the selection.
  canvas_->SelectAll();
  ASSERT_NE(canvas_->GetSelection(), nullptr);
  // Taken after the setup, so that only steps pushed by the replace are counted.
  const int undoTop = CViewWndTestPeer::History(*canvas_).GetTop();
  const std::string title = Title();
  ASSERT_EQ(title.find(" *"), std::string::npos);

  CChangeDialog dialog;
  dialog.m_pViewWnd = canvas_;
  dialog.m_pGraph = graph_;
  dialog.m_strBefore = "311";
  // The new text contains the old one, so a second pass over the result would show: "311" would
  // end as "NN311-LONGER-LONGER".
  dialog.m_strAfter = "N311-LONGER";
  dialog.Replace();
  EXPECT_EQ(Boxes(), std::vector<std::string>{"替换完成!"});

  const Fields after = read();
  EXPECT_EQ(after.text, "N311-LONGER");
  EXPECT_EQ(after.devCode, "DEVN311-LONGER");
  EXPECT_EQ(after.yxCode, "YXN311-LONGER");
  EXPECT_EQ(after.attach, "N311-LONGER.svm");
  // "p" and the 11 new characters make 12, padded to 16 with four zeros; the script below has 13
  // and gets three.
  EXPECT_EQ(after.param, "pN311-LONGER" + std::string(4, '\0'));
  EXPECT_EQ(after.script, "goN311-LONGER" + std::string(3, '\0'));
  EXPECT_EQ(after.pie, "PIEN311-LONGERABCDEFGHI");  // 23 bytes kept
  EXPECT_EQ(after.pictures, "onN311-LONGER.bmp|offN311-LONGER.bmp|1") << "both pictures, the first still shown";
  EXPECT_EQ(after.linkTarget, "aN311-LONGER.svm");
  EXPECT_EQ(after.linkNote, "to N311-LONGER");
  // Pending messages are handled before the title is read for its modified mark.
  Pump();
  EXPECT_NE(Title().find(" *"), std::string::npos) << Title();

  // One step gives every field back.
  EXPECT_EQ(CViewWndTestPeer::History(*canvas_).GetTop(), undoTop + 1);
  ASSERT_EQ(1, CViewWndTestPeer::History(*canvas_).Undo());
  EXPECT_EQ(read(), before);
  ASSERT_EQ(1, CViewWndTestPeer::History(*canvas_).Redo());
  EXPECT_EQ(read(), after);
}

// Three dialogs act on the same text object in turn, so the order matters: the first must leave
// "311" for the second to change, and the third searches for the "X" which the second wrote.
TEST_F(BatchReplaceTest, UntickedKindsHotLinksWithoutADisplayAndNoCanvas) {
  ASSERT_NO_FATAL_FAILURE(OpenSample());
  CTextObj* text = FindText("311");
  ASSERT_NE(text, nullptr);
  ASSERT_NE(0, graph_->AddHotLink(text, 1, "a311.svm", "n"));
  canvas_->SelectAll();

  CChangeDialog cleared;
  // Walks the flags through member pointers. They have to be cleared by hand, as a new dialog
  // starts with at least the text flag set: noDisplay below changes the text without setting it.
  for (int CChangeDialog::*flag :
       {&CChangeDialog::m_bDigital, &CChangeDialog::m_bText, &CChangeDialog::m_bRemote, &CChangeDialog::m_bAnalog,
        &CChangeDialog::m_bScript, &CChangeDialog::m_bBar, &CChangeDialog::m_bRealTime, &CChangeDialog::m_bPie,
        &CChangeDialog::m_bHotLink, &CChangeDialog::m_bStatusPoint, &CChangeDialog::m_bBus,
        &CChangeDialog::m_bBitmap}) {
    cleared.*flag = 0;
  }
  cleared.m_pViewWnd = canvas_;
  cleared.m_pGraph = graph_;
  cleared.ReplaceInObjects(canvas_->GetSelection(), "311", "X");
  EXPECT_EQ(text->GetText(), "311");

  // Hot links need the display; the text still changes.
  CChangeDialog noDisplay;
  // Neither the canvas nor the graph is set on this dialog; the selection is passed in directly.
  noDisplay.ReplaceInObjects(canvas_->GetSelection(), "311", "X");
  EXPECT_EQ(text->GetText(), "X");
  CEasyList links;
  graph_->GetObjHotLinks(text, links);
  ASSERT_EQ(links.GetListLen(), 1);
  EXPECT_STREQ(static_cast<CHotLink*>(links.GetNth(0))->LinkString(), "a311.svm");

  CChangeDialog noCanvas;
  // "X" is the object's text by now, so an unchanged text shows that the replace was refused and
  // not merely without a match.
  noCanvas.m_strBefore = "X";
  noCanvas.m_strAfter = "Y";
  noCanvas.Replace();
  EXPECT_EQ(Boxes(), std::vector<std::string>{"替换失败!"});
  EXPECT_EQ(text->GetText(), "X");
}

TEST_F(BatchReplaceTest, TheFindCommandOpensTheDialogOnTheCurrentCanvas) {
  ASSERT_NO_FATAL_FAILURE(OpenSample());
  g_pDoc->Project().MakeCurrent(0);
  canvas_->SelectAll();
  // In the dialog: the texts typed, 替换 pressed (its message answered), then 退出.
  bool opened = false;
  // The steps are queued before the command because it does not return until the dialog closes.
  // They are used in order: this action fills in the dialog and presses IDOK, the queued answer
  // closes the message which that brings up, and the last action cancels the dialog.
  compat::modal::QueueAction([&opened](HWND modal) {
    opened = GetDlgItem(modal, IDC_BR_BEFORE) != nullptr;
    SetDlgItemText(modal, IDC_BR_BEFORE, "311");
    SetDlgItemText(modal, IDC_BR_AFTER, "411");
    CheckDlgButton(modal, IDC_BR_TEXT, BST_CHECKED);
    SendMessage(modal, WM_COMMAND, MAKEWPARAM(IDOK, 0), 0);
  });
  compat::modal::QueueAnswer(IDOK);
  compat::modal::QueueAction([](HWND modal) { SendMessage(modal, WM_COMMAND, MAKEWPARAM(IDCANCEL, 0), 0); });
  Command(IDM_FIND_REPLACE);
  EXPECT_TRUE(opened);
  EXPECT_EQ(Boxes(), std::vector<std::string>{"替换完成!"});
  EXPECT_NE(FindText("411"), nullptr);
  EXPECT_EQ(FindText("311"), nullptr);
}

}  // namespace
}  // namespace editortest
