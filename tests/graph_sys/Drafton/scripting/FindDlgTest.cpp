// The object find dialog on a canvas's display: listing by kind, hot links and scripts, the rows a
// kind change keeps, and replacing in the selected row or in all, with fields that would overflow
// left as they were and reported.
#include <set>
#include <string>
#include <vector>

#include "DisplayFixture.h"
#include "Drafton/ObjectLinkDialogs.h"
#include "Drafton/PublicEdit.h"
#include "graph/PowerBase.h"
#include "Drafton/scripting/FindDlg.h"
#include "Drafton/scripting/Scripting.h"
#include "scripting_ids.h"

namespace scriptingtest {
namespace {

// What the replacement prompt hands back: selectedOnly 1 limits the change to the marked row's
// object, 0 reaches all objects of the kind, and a result of IDCANCEL drops the request.
struct ReplaceAnswer {
  std::string find, replace;
  int selectedOnly = 1;
  int result = IDOK;
};
// The asker is a plain function without context, so its answer has to pass through a global.
ReplaceAnswer g_answer;
int AnswerReplace(CString* find, CString* replace, int* selectedOnly) {
  *find = g_answer.find.c_str();
  *replace = g_answer.replace.c_str();
  *selectedOnly = g_answer.selectedOnly;
  return g_answer.result;
}

// DoModal blocks, so a test first queues its steps with Search, Replace, Read and Command, and Run
// then opens the dialog and plays them in order. The last step must close the dialog, and results
// can be checked only after Run returns.
class FindTest : public DisplayTest {
 protected:
  void SetUp() override {
    DisplayTest::SetUp();
    drafton::SetFindReplaceAsker(AnswerReplace);
  }
  void TearDown() override {
    // The asker is global and would otherwise stay installed for later tests.
    drafton::SetFindReplaceAsker(nullptr);
    DisplayTest::TearDown();
  }
  static void Search(int kindIndex) {
    Choose(IDC_FIND_KIND, kindIndex);
    Command(IDC_FIND_START);
  }
  static void Replace(const ReplaceAnswer& answer) {
    // The answer is stored when this step is played, not when it is queued. With two replacements
    // queued, a direct assignment would leave both with the second answer. The capture is by value
    // because the argument is gone by then.
    Look([answer](HWND) { g_answer = answer; });
    Command(IDC_FIND_REPLACE);
  }
  struct Listed {
    int rows = 0;
    std::string count, kind;
    std::vector<std::string> codes;
  };
  // The structure is filled while the dialog runs, so it must outlive Run and holds only its
  // defaults until then.
  static void Read(Listed* out) {
    Look([out](HWND d) {
      HWND list = GetDlgItem(d, IDC_FIND_RESULTS);
      out->rows = static_cast<int>(SendMessage(list, LVM_GETITEMCOUNT, 0, 0));
      out->count = TextOf(d, IDC_FIND_COUNT);
      out->kind = TextOf(d, IDC_FIND_KIND_NAME);
      out->codes.clear();
      for (int i = 0; i < out->rows; ++i) {
        char text[256] = {};
        LVITEM item{};
        // Column 1, the second one, holds the code.
        item.iSubItem = 1;
        item.pszText = text;
        item.cchTextMax = sizeof text;
        SendMessage(list, LVM_GETITEMTEXT, i, reinterpret_cast<LPARAM>(&item));
        out->codes.push_back(text);
      }
    });
  }
  int Run() {
    CFindDlg dialog;
    dialog.SetViewWnd(canvas_.get());
    return static_cast<int>(dialog.DoModal());
  }
  // The stored length is used instead of the first zero byte, so the padding stays visible to the
  // comparisons.
  static std::string Script(CBaseObj* obj) { return std::string(obj->m_pScriptDataRun, obj->GetScriptLenRun()); }
};

// Entries in list order: 点设备 0, 模拟量 1, 遥控 2, 状态量 3, 文本 4, ..., 热链接 9, 脚本 10.
constexpr int kStatus = 3, kText = 4, kDevice = 0, kHotLinks = 9, kScripts = 10;

// The scan goes on after each match: "AAA" with "AA" to "B" gives "BA". In the four-byte case the
// searched pair is the second half of one character and the first half of the next, so it must not
// match. An empty search text changes nothing.
TEST_F(FindTest, ReplaceGbkTextMatchesWholeCharactersCaseSensitivelyWithoutOverlap) {
  const struct {
    const char *text, *find, *replace, *expected;
  } cases[] = {
      {"AAA", "AA", "B", "BA"},
      {"abAB", "AB", "x", "abx"},
      {"\x81\x41" "A", "A", "B", "\x81\x41" "B"},  // 0x81 0x41 is one character, no "A" in it
      {"\xD6\xD0\xCE\xC4", "\xD0\xCE", "X", "\xD6\xD0\xCE\xC4"},
      {"abc", "", "x", "abc"},
      {"一号所一号所", "号", "期", "一期所一期所"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.expected, drafton::ReplaceGbkText(c.text, c.find, c.replace)) << c.text;
}

TEST_F(FindTest, KindChangesClearOrKeepTheRows) {
  status_->SetStatusCode("S1");
  status2_->SetStatusCode("S2");
  Listed opened, found, same, other, device;
  Read(&opened);
  Search(kStatus);
  Read(&found);
  Snapshot("find_dialog_results.png");
  // Choosing the kind already searched keeps its two rows; the change to texts that follows
  // empties the list and the kind name.
  Choose(IDC_FIND_KIND, kStatus);
  Read(&same);
  Choose(IDC_FIND_KIND, kText);
  Read(&other);
  Search(kDevice);
  Choose(IDC_FIND_KIND, kDevice);
  Read(&device);
  Command(IDCANCEL);
  Run();
  EXPECT_EQ(0, opened.rows);
  EXPECT_EQ("0", opened.count);
  EXPECT_EQ(2, found.rows);
  EXPECT_EQ("2", found.count);
  EXPECT_EQ("状态量", found.kind);
  EXPECT_EQ((std::vector<std::string>{"S1", "S2"}), found.codes);
  EXPECT_EQ(2, same.rows);
  EXPECT_EQ(0, other.rows);
  EXPECT_EQ("", other.kind);
  EXPECT_EQ(0, device.rows);
}

// The rectangle's two links and the text's one make three rows. The search leaves a row marked,
// and replacing there changes both links of that row's object but not the text's link.
TEST_F(FindTest, AnObjectWithTwoHotLinksHasTwoRowsAndTheRowReplacesBoth) {
  graph_->AddHotLink(rect_, 1, "A区.svm", "A区说明");
  graph_->AddHotLink(rect_, 9, "A区", "A");
  graph_->AddHotLink(text_, 1, "A区2.svm", "A");
  Listed listed;
  Search(kHotLinks);
  Read(&listed);
  Replace({"A区", "B区", 1});
  Command(IDCANCEL);
  Run();
  EXPECT_EQ(3, listed.rows);
  CEasyList links;
  graph_->GetObjHotLinks(rect_, links);
  ASSERT_EQ(2, links.GetListLen());
  // A set is compared so that the order of the links does not matter.
  std::set<std::string> texts;
  for (int i = 0; i < 2; ++i) {
    auto* link = static_cast<CHotLink*>(links.GetNth(i));
    texts.insert(std::string(link->LinkString()) + "|" + link->LinkNote());
  }
  EXPECT_EQ((std::set<std::string>{"B区.svm|B区说明", "B区|A"}), texts);
  links.DelAll(nullptr);
  EXPECT_EQ(std::string("A区2.svm"), FirstLink(text_)->LinkString());  // another object's link
  // Three strings changed, but the project is marked once.
  EXPECT_EQ(1, host_.marks);
}

// Scripts are padded with zeros to the next multiple of 8 above their length, so at least one zero
// follows: 7 characters take 8 bytes, 10 take 16, and 16 take 24.
TEST_F(FindTest, ReplaceAllInScriptsRepadsAndReachesObjectsListedOrNot) {
  drafton::SetObjectScript(rect_, drafton::kRunScript, "x = 'abcdef'");   // 12 bytes
  drafton::SetObjectScript(text_, drafton::kRunScript, "abcdef");         // 6 bytes
  drafton::SetObjectScript(status_, drafton::kRunScript, "y = 'abcd'");   // 10 bytes
  Search(kScripts);
  // Added after the search: not listed, still replaced by "全部替换".
  Look([this](HWND) { drafton::SetObjectScript(device_, drafton::kRunScript, "abcdef"); });
  Replace({"abcdef", "abcdefg", 0});
  // This search text exists only after the first replacement, so the two steps must stay in this
  // order.
  Replace({"abcdefg", "abcdefghij", 0});
  Command(IDCANCEL);
  Run();
  // 13 characters in 16 bytes, 16 in 24; text_ emptied below.
  EXPECT_EQ(std::string("x = 'abcdefghij'") + std::string(8, '\0'), Script(rect_));
  EXPECT_EQ(16, text_->GetScriptLenRun());
  EXPECT_EQ(std::string("abcdefghij") + std::string(6, '\0'), Script(device_));
  // "abcd" does not contain the search text, so this script keeps its 10 characters and 6 zeros.
  EXPECT_EQ(std::string("y = 'abcd'") + std::string(6, '\0'), Script(status_));
}

// The padding rule holds for an empty text too: 0 characters still take 8 bytes.
TEST_F(FindTest, AScriptEmptiedByTheReplacementKeepsEightZeroBytes) {
  drafton::SetObjectScript(text_, drafton::kRunScript, "abc");
  Search(kScripts);
  Replace({"abc", "", 1});
  Command(IDCANCEL);
  Run();
  EXPECT_EQ(std::string(8, '\0'), Script(text_));
}

// Each replacement adds 4 bytes, so the first code would grow from 20 to 24 and leave no room for
// the closing zero. It is skipped whole, while the second code is still replaced.
TEST_F(FindTest, AnOverlongResultIsSkippedAndReported) {
  status_->SetStatusCode("AA_12345678901234567");  // 20 bytes of a 24-byte field
  status2_->SetStatusCode("AA_2");
  Listed after;
  Search(kStatus);
  Replace({"AA", "AAAAAA", 0});
  // Answers the message box that reports the skipped field; it must be queued before Run, like the
  // dialog's steps.
  compat::modal::QueueAnswer(IDOK);
  Read(&after);
  Command(IDCANCEL);
  Run();
  EXPECT_EQ(CString("AA_12345678901234567"), status_->GetStatusCode());
  EXPECT_EQ(CString("AAAAAA_2"), status2_->GetStatusCode());
  ASSERT_EQ(1u, BoxTexts().size());
  EXPECT_NE(std::string::npos, BoxTexts()[0].find("状态量代码"));
  EXPECT_EQ((std::vector<std::string>{"AA_12345678901234567", "AAAAAA_2"}), after.codes);
  EXPECT_EQ(1, host_.marks);
}

// Two ways to change nothing: a replacement with no row marked, which brings up one message box,
// and one cancelled in the prompt, which brings up none. Neither may mark the project.
TEST_F(FindTest, TheSelectedRowWithoutRowsAndACancelledReplace) {
  text_->SetText("abc");
  Replace({"abc", "x", 1});  // no search: no row marked
  AnswerTheBox();
  Search(kText);
  Replace({"abc", "x", 1, IDCANCEL});
  Command(IDCANCEL);
  Run();
  EXPECT_EQ(std::vector<std::string>{"没有选中任何行!"}, BoxTexts());
  EXPECT_EQ(CString("abc"), text_->GetText());
  EXPECT_EQ(0, host_.marks);
}

// One replacement in the marked row must reach the device, status and attached codes together,
// although the list shows one code per row.
TEST_F(FindTest, ADeviceSymbolChangesAllThreeCodes) {
  CPowerBase* power = GetPowerBase(device_);
  ASSERT_NE(nullptr, power);
  power->SetDevCode("K1_DEV");
  power->SetYXCode("K1_YX");
  power->SetAttchCode("K1_TEXT");
  Search(kDevice);
  Replace({"K1", "K2", 1});
  Command(IDCANCEL);
  Run();
  EXPECT_EQ(CString("K2_DEV"), power->GetDevCode());
  EXPECT_EQ(CString("K2_YX"), power->GetYXCode());
  EXPECT_EQ(std::string("K2_TEXT"), power->GetAttchCode());
}

}  // namespace
}  // namespace scriptingtest
