// An object's three scripts edited through the canvas: the storage rule, the modified mark and
// Cancel.
#include <cstring>
#include <string>

#include "DisplayFixture.h"
#include "Drafton/ObjectLinkDialogs.h"
#include "Drafton/scripting/Scripting.h"
#include "scripting_ids.h"

namespace scriptingtest {
namespace {

class ObjectScripts : public DisplayTest {
 protected:
  void SetUp() override {
    DisplayTest::SetUp();
    drafton::InstallScriptingDialogs();
  }
  void TearDown() override {
    SetObjectLinkDialogs(CObjectLinkDialogs());
    DisplayTest::TearDown();
  }
  static std::string Stored(char* data, int length) { return data ? std::string(data, length) : std::string(); }
};

TEST_F(ObjectScripts, TextsAreStoredInZeroFilledBlocksOfEight) {
  const struct {
    std::string text;
    int size;
  } cases[] = {{"", 0}, {"a = 123", 8}, {"b = 1234", 16}, {"c = 1234567890a", 16}, {"d = 1234567890ab", 24}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    drafton::SetObjectScript(rect_, drafton::kRunScript, c.text.c_str());
    EXPECT_EQ(c.size, rect_->GetScriptLenRun());
    EXPECT_EQ(c.text + std::string(c.size - c.text.size(), '\0'), Stored(rect_->m_pScriptDataRun, c.size));
    EXPECT_EQ(CString(c.text.c_str()), drafton::GetObjectScript(rect_, drafton::kRunScript));
  }
}

TEST_F(ObjectScripts, OkStoresEachTextAndClearingMarksTheProject) {
  struct Step {
    const char* run;     // typed into the run script box, saved
    const char* points;  // typed into the point box
    int button;
    int runLength, pointLength, marks;
  } steps[] = {
      {"x = 1", "D:P1;", ID_SCRIPT_EXIT, 8, 8, 1},
      {nullptr, nullptr, IDCANCEL, 8, 8, 0},  // Cancel changes nothing
      {"", "", ID_SCRIPT_EXIT, 0, 0, 1},      // clearing what was stored is a change
      {"", "", ID_SCRIPT_EXIT, 0, 0, 0},      // clearing nothing is none
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.button);
    host_.marks = 0;
    if (s.run) {
      Type(IDC_SCRIPT_BOX, s.run);
      Command(ID_SCRIPT_SAVE);
      Type(IDC_SCRIPT_POINTS, s.points);
    } else {
      Type(IDC_SCRIPT_BOX, "broken = ");
    }
    Command(s.button);
    canvas_->EditObjectLink(rect_, 2);
    EXPECT_EQ(s.runLength, rect_->GetScriptLenRun());
    EXPECT_EQ(s.pointLength, rect_->GetScriptLenPoint());
    EXPECT_EQ(0, rect_->GetScriptLen());
    EXPECT_EQ(s.marks, host_.marks);
  }
}

}  // namespace
}  // namespace scriptingtest
