// The bounded readers behind the once-a-second duties: bulletin-board records, big-screen
// messages both ways, the control-state table and the graph-folder check.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "TempRoot.h"
#include "shell/MainFrame.h"
#include "shell/PeriodicDuties.h"

namespace duties = wardeck::duties;

namespace {

// Starts all-zero, so each text field is already NUL-terminated and a test sets just the bytes it
// is about.
SBBD Record() {
  SBBD record;
  std::memset(&record, 0, sizeof record);
  return record;
}

// Copies at most the field's size and writes no terminator. Shorter text ends at the zeros left by
// Record(), so a record that wasn't cleared first would show stale bytes after it.
void Put(char* field, size_t size, const std::string& text) { std::memcpy(field, text.data(), std::min(size, text.size())); }

}  // namespace

TEST(BulletinRecordTest, FieldsAreReadWithinTheirOwnBytes) {
  SBBD full;
  // No byte of the record is NUL, so each text can end only at its field's size; a reader that
  // looks for a terminator would run on into the next field.
  std::memset(&full, '7', sizeof full);
  const duties::BulletinRecord every = duties::ReadBulletinRecord(full);
  EXPECT_EQ(std::string(8, '7'), every.group);  // not running into the key
  EXPECT_EQ(std::string(39, '7'), every.key);    // cut at 39 bytes
  EXPECT_EQ(std::string(32, '7'), every.deviceCode);
  EXPECT_FALSE(every.handle);  // byte 58 is '7', not 1
  EXPECT_FALSE(every.popup && every.handle);

  SBBD record = Record();
  // bValid 1 is what turns handle on, and the 8 in wFlags is what turns popup on.
  record.bValid = 1;
  record.wFlags = 8;
  Put(record.szGroup, sizeof record.szGroup, "G1");
  // The blanks on both sides are stripped, so the key compares equal to "K".
  Put(record.szKey, sizeof record.szKey, "  K  ");
  // Tag type and value travel as decimal text: "4" becomes the mask 4, which GetBitIndex below
  // maps to bit 2.
  Put(record.szTagType, sizeof record.szTagType, "4");
  Put(record.szTagValue, sizeof record.szTagValue, "90");
  const duties::BulletinRecord read = duties::ReadBulletinRecord(record);
  EXPECT_TRUE(read.handle);
  EXPECT_TRUE(read.popup);
  EXPECT_EQ("G1", read.group);
  EXPECT_EQ("K", read.key);
  EXPECT_EQ(4, read.tagMask);
  EXPECT_EQ(90, read.tagValue);
}

TEST(BulletinRecordTest, TagMaskMustBeOneBit) {
  const struct {
    std::uint32_t mask;
    // The index is the position of the single set bit: 4 is 1 << 2 and gives 2, while 12 is 8 + 4,
    // two bits, and gives -1, as does 0.
    int index;
  } cases[] = {{1, 0}, {4, 2}, {0x80000000u, 31}, {12, -1}, {0, -1}, {3, -1}};
  for (const auto& c : cases) EXPECT_EQ(c.index, CMainFrame::GetBitIndex(c.mask)) << c.mask;
}

TEST(BulletinRecordTest, KeyUsedAsDisplayCommandStaysRelative) {
  // Both slash kinds count as separators. A ".." is refused as a whole path component, yet
  // accepted inside a name such as a..b.SVM; a leading separator or a drive letter makes the name
  // absolute.
  const struct {
    const char* key;
    bool ok;
  } cases[] = {{"A.SVM", true},       {"sub\\A.SVM", true}, {"..\\x", false},       {"a\\..\\..\\x.svm", false},
               {"\\etc\\x.SVM", false}, {"/etc/x.SVM", false}, {"C:\\x.SVM", false}, {"a..b.SVM", true}};
  for (const auto& c : cases) EXPECT_EQ(c.ok, duties::IsRelativeDisplayName(c.key)) << c.key;
}

TEST(ControlPollTest, StateSelectsTheDialog) {
  using duties::ControlPoll;
  const struct {
    int state;
    ControlPoll poll;
    int slot;
  } cases[] = {{0, ControlPoll::kSlot, 5},  {1, ControlPoll::kSlot, 3},
               {2, ControlPoll::kSlot, 8},  {3, ControlPoll::kNone, -1},
               {4, ControlPoll::kNone, -1}, {5, ControlPoll::kFirstVisibleOf12To14, 12},
               {6, ControlPoll::kSlot, 17}, {7, ControlPoll::kSlot, 18},
               {8, ControlPoll::kDeviceWindow, -1}, {9, ControlPoll::kSlot, 19},
               {-1, ControlPoll::kNone, -1}, {10, ControlPoll::kNone, -1}};
  for (const auto& c : cases) {
    const duties::ControlPollTarget target = duties::ControlPollFor(c.state);
    EXPECT_EQ(c.poll, target.poll) << c.state;
    // The slot matters just for the kinds that carry one; for kFirstVisibleOf12To14 it is 12, the
    // start of the range to search.
    if (c.poll == ControlPoll::kSlot || c.poll == ControlPoll::kFirstVisibleOf12To14) {
      EXPECT_EQ(c.slot, target.slot);
    }
  }
}

TEST(BigScreenParseTest, DisplaysCarryTheirButtons) {
  // A button belongs to the display named last before it, whatever its BTN number: BTN1 becomes
  // Y's first button.
  const std::string message = "SVM=X;BTN0=B1(2);SVM=Y;BTN1=B2(0);";
  std::vector<duties::BigScreenDisplay> displays =
      duties::ParseBigScreenMessage(message.c_str(), static_cast<int>(message.size()) + 1);
  ASSERT_EQ(2u, displays.size());
  EXPECT_EQ("X", displays[0].path);
  ASSERT_EQ(1u, displays[0].buttons.size());
  EXPECT_EQ("B1", displays[0].buttons[0].name);
  EXPECT_EQ(2, displays[0].buttons[0].colour);
  EXPECT_EQ("Y", displays[1].path);
  ASSERT_EQ(1u, displays[1].buttons.size());
  EXPECT_EQ("B2", displays[1].buttons[0].name);
  EXPECT_EQ(0, displays[1].buttons[0].colour);
}

TEST(BigScreenParseTest, BadEntriesAreSkipped) {
  const std::string longName(64, 'n');
  // An entry counts once its ';' is reached, so "SVM=X" alone yields no display. A bad button
  // entry is dropped by itself and its display stays; empty entries between semicolons are passed
  // over, and a colour may be negative.
  const struct {
    std::string message;
    size_t displays;
    size_t buttons;  // of the first display
  } cases[] = {
      {"BTN0=A(1);SVM=X;", 1, 0},              // a button before any display
      {"SVM=X;BTN0=A1;BTN0=A(1;BTN0=A)1(;", 1, 0},  // no '(' or ')', or in the wrong order
      {"SVM=X;BTN0=" + longName + "(1);", 1, 0},    // name over 63 bytes
      {"SVM=X;BTN0=A(1)", 1, 0},               // no ';' after the last entry
      {"SVM=X", 0, 0},
      {";;;SVM=X;;BTN0=A(-5);", 1, 1},
  };
  for (const auto& c : cases) {
    std::vector<duties::BigScreenDisplay> displays =
        duties::ParseBigScreenMessage(c.message.data(), static_cast<int>(c.message.size()));
    ASSERT_EQ(c.displays, displays.size()) << c.message;
    // The "SVM=X" case expects no displays, so there is no first one to look at.
    if (!displays.empty()) {
      EXPECT_EQ(c.buttons, displays[0].buttons.size()) << c.message;
    }
  }
}

TEST(BigScreenParseTest, OnlyTheFirstTenDisplaysKeepButtonsAndTheBlockBoundHolds) {
  std::string message;
  for (int i = 0; i < 12; ++i) message += "SVM=D" + std::to_string(i) + ";BTN" + std::to_string(i) + "=B(1);";
  std::vector<duties::BigScreenDisplay> displays =
      duties::ParseBigScreenMessage(message.c_str(), static_cast<int>(message.size()));
  ASSERT_EQ(12u, displays.size());
  EXPECT_EQ(1u, displays[9].buttons.size());
  EXPECT_TRUE(displays[10].buttons.empty());
  EXPECT_TRUE(displays[11].buttons.empty());

  // A block without a NUL is read only up to its length.
  std::vector<char> block = {'S', 'V', 'M', '=', 'Z', ';', 'S', 'V', 'M', '=', 'W'};
  // The 11 bytes end in "SVM=W" without its ';', so that entry is incomplete and Z alone comes
  // back.
  displays = duties::ParseBigScreenMessage(block.data(), static_cast<int>(block.size()));
  ASSERT_EQ(1u, displays.size());
  EXPECT_EQ("Z", displays[0].path);
}

TEST(BigScreenScaleTest, EdgesScaleFromTheOrigin) {
  // The origin is subtracted from each edge before scaling: left (10 - 0) * 2.0 = 20, top (135 -
  // 135) * 1.5 = 0, bottom (235 - 135) * 1.5 = 150.
  const duties::IntRect r = duties::ScaleBigScreenRect({10, 135, 110, 235}, 0, 135, 2.0, 1.5);
  EXPECT_EQ(20, r.left);
  EXPECT_EQ(0, r.top);
  EXPECT_EQ(220, r.right);
  EXPECT_EQ(150, r.bottom);
}

TEST(BigScreenMessageTest, WholeEntriesWithinTheBound) {
  duties::BigScreenMessage message;
  const std::string entry = "SVM=" + std::string(1000, 'p') + ";";  // 1005 bytes
  EXPECT_TRUE(message.Append(entry));
  EXPECT_TRUE(message.Append(entry));
  // Two entries of 1005 bytes and this one of 10 make the 2020 bytes checked below. A refused
  // entry adds nothing, not even a part of itself.
  EXPECT_TRUE(message.Append("BTN1=K(1);"));
  EXPECT_FALSE(message.Append("BTN1=" + std::string(30, 'k') + "(1);"));  // 2020 + 40 + NUL > 2048
  EXPECT_TRUE(message.Cut());
  EXPECT_EQ(2020u, message.Text().size());
  // These two bytes would still fit; they are refused because taking them would leave a gap in the
  // message where the cut entry was.
  EXPECT_FALSE(message.Append("x;"));  // nothing after the cut

  duties::BigScreenMessage exact;
  // 2047 bytes and the NUL fill the 2048 exactly, so a single further byte is too many.
  EXPECT_TRUE(exact.Append(std::string(2047, 'a')));
  EXPECT_FALSE(exact.Append(";"));
}

TEST(GraphFolderTest, OnlyFilesInsideTheGraphFolderOpen) {
  const TempRoot scratch(false);
  const std::string root = scratch.Path();
  ASSERT_EQ(0, ::mkdir((root + "/graph").c_str(), 0700));
  ASSERT_EQ(0, ::mkdir((root + "/other").c_str(), 0700));
  std::ofstream(root + "/graph/A.SVM") << "x";
  std::ofstream(root + "/other/B.SVM") << "x";
  // The link's own path lies in the graph folder but its target doesn't, so comparing path
  // prefixes would not be enough to refuse it.
  ASSERT_EQ(0, ::symlink((root + "/other/B.SVM").c_str(), (root + "/graph/L.SVM").c_str()));
  const std::string graph = root + "/graph";
  // A backslash works as a separator too. The folder itself and a file that doesn't exist are both
  // refused.
  const struct {
    std::string path;
    bool ok;
  } cases[] = {{graph + "/A.SVM", true},       {graph + "\\A.SVM", true},        {root + "/other/B.SVM", false},
               {graph + "/../other/B.SVM", false}, {graph + "/L.SVM", false}, {graph + "/Missing.SVM", false},
               {graph + "/" + std::string(300, 'a'), false}, {graph, false}};
  for (const auto& c : cases) EXPECT_EQ(c.ok, duties::IsInsideGraphFolder(c.path, graph)) << c.path;
}

TEST(PopupCommandsTest, ScreensTakeTheirOwnKeys) {
  const TempRoot scratch(false);
  const std::string ini = scratch.Join("alarmpopup.ini");
  // Screen 0 looks up the plain key and screen n the key with "P" and n appended: KP2 serves
  // screen 2. KP6 would belong to a seventh screen, so its value must not turn up.
  std::ofstream(ini) << "[G1]\nK=A\nKP2=Z\nKP6=SEVEN\nE=;comment\n";
  auto record = [](const char* group, const char* key) {
    duties::BulletinRecord r;
    r.group = group;
    r.key = key;
    return r;
  };
  using Commands = std::vector<std::string>;
  // The result holds one command per screen, and an empty string keeps the place of a screen
  // without one, so the index stays the screen number. A key containing '.' is itself the display
  // for each screen, provided it is a relative name.
  const struct {
    duties::BulletinRecord record;
    int screens;
    Commands expected;
  } cases[] = {
      {record("G1", "K"), 3, {"A", "", "Z"}},
      {record("G1", "K"), 7, {"A", "", "Z", "", "", ""}},  // only six screens looked at
      {record("G2", "K"), 2, {"", ""}},                    // unknown group
      {record("G1", "NOKEY"), 1, {""}},
      {record("G1", "E"), 1, {""}},  // a value starting with ';' counts as empty
      {record("G1", "SUB\\X.SVM"), 2, {"SUB\\X.SVM", "SUB\\X.SVM"}},
      {record("G1", "..\\x"), 2, {"", ""}},
      {record("G1", "\\etc\\x.svm"), 1, {""}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.expected, duties::PopupCommands(c.record, c.screens, ini.c_str())) << c.record.key;
  }
}
