// Display objects read from data blocks that came from outside: a block shorter than what its own
// counts promise is refused without reading past it, and a refused block leaves the object as it was.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "graph/BaseLine.h"
#include "graph/DevPowerLine.h"
#include "graph/ObjContainer.h"
#include "graph/ObjFactory.h"
#include "graph/ObjectBlock.h"
#include "graph/PolyLine.h"
#include "graph/RecordReader.h"
#include "graph/RectObj.h"
#include "graph/TextObj.h"

namespace {

// GetObjLength sizes the buffer and GetObjectData then writes through the cursor, so the two must
// agree on the length. The cursor is a separate variable because its address is passed.
std::vector<char> BlockOf(CBaseObj& object) {
  std::vector<char> block(static_cast<size_t>(object.GetObjLength()));
  char* at = block.data();
  object.GetObjectData(&at);
  return block;
}

// Overwrites the low bytes of value in little-endian order. Nothing is checked here: at + bytes
// must lie inside the block.
void Put(std::vector<char>& block, size_t at, std::uint32_t value, size_t bytes) {
  for (size_t i = 0; i < bytes; ++i) block[at + i] = static_cast<char>(value >> (8 * i));
}

std::unique_ptr<CBaseObj> Line() {
  auto line = std::make_unique<CPolyLine>();
  FPOINT points[3] = {{1, 2}, {30, 40}, {50, 5}};
  line->SetLineData(points, 3);
  return line;
}

// The string is several bytes long, so the block ends in variable-length data whose count can be
// damaged.
std::unique_ptr<CBaseObj> Text() {
  auto text = std::make_unique<CTextObj>(CFRect(0, 0, 80, 20));
  text->SetText("母线电压");
  return text;
}

// A bus line with one connection, so its block holds a connection record as well as vertices. The
// record is zeroed first, which keeps its bytes repeatable for the comparisons below.
std::unique_ptr<CBaseObj> BusLine() {
  auto bus = std::make_unique<CDevBusLine>();
  FPOINT points[2] = {{0, 0}, {100, 0}};
  bus->SetLineData(points, 2);
  STRUCT_LINKINFO link{};
  link.nObjectID = 9;
  bus->Link()->Add(link);
  return bus;
}

// The children are of three kinds and the text goes in last, so cutting the end of the block falls
// inside it. release() hands the raw pointers over, so that the smart pointers do not delete
// objects the group now holds.
std::unique_ptr<CBaseObj> Group() {
  auto group = std::make_unique<CObjContainer>();
  group->AddObj(new CRectObj(FRECT{0, 0, 10, 10}), "");
  group->AddObj(Line().release(), "");
  group->AddObj(Text().release(), "");
  group->FinishAdd();
  return group;
}

}  // namespace

// Each case is read in two ways, into a new object and into an existing one. Success is judged by
// writing the object out again and comparing bytes, refusal by the null or 0 result and by the
// target's unchanged bytes.
TEST(BaseObjBoundedBlock, BlocksShorterThanTheirCountsAreRefusedAndChangeNothing) {
  using Damage = std::function<void(CBaseObj&, std::vector<char>&)>;
  const Damage none = [](CBaseObj&, std::vector<char>&) {};
  struct Case {
    const char* name;
    std::function<std::unique_ptr<CBaseObj>()> make;
    Damage damage;
    long grow;  // bytes added to (or, negative, cut from) the end of the block
    bool taken;
  };
  // The cases pair an intact block with damaged ones of the same kind. With grow 0 the length
  // stays right and only a count lies; a negative grow leaves the counts right and shortens the
  // data.
  const Case cases[] = {
      {"rectangle whole", [] { return std::unique_ptr<CBaseObj>(new CRectObj(FRECT{1, 2, 3, 4})); }, none, 0, true},
      {"rectangle with bytes after it", [] { return std::unique_ptr<CBaseObj>(new CRectObj(FRECT{1, 2, 3, 4})); },
       none, 16, true},
      {"rectangle cut", [] { return std::unique_ptr<CBaseObj>(new CRectObj(FRECT{1, 2, 3, 4})); }, none, -1, false},
      {"base record cut", [] { return std::unique_ptr<CBaseObj>(new CRectObj(FRECT{1, 2, 3, 4})); }, none, -100,
       false},
      {"line whole", Line, none, 0, true},
      {"line missing its last vertex byte", Line, none, -1, false},
      {"line counting a million vertices",
       Line, [](CBaseObj&, std::vector<char>& b) { Put(b, CBaseObj::kRecordSize, 1000000, 4); }, 0, false},
      {"line counting the most vertices",
       Line, [](CBaseObj&, std::vector<char>& b) { Put(b, CBaseObj::kRecordSize, LINE_MAX_VERTICES, 4); }, 0, false},
      {"text whole", Text, none, 0, true},
      {"text counting 60000 bytes",
       Text,
       [](CBaseObj& o, std::vector<char>& b) {
         // The qualified call gives the length of the CRectObj part alone, without virtual
         // dispatch; the text's two-byte count lies 10 bytes after it.
         Put(b, static_cast<size_t>(static_cast<CTextObj&>(o).CRectObj::GetObjLength()) + 10, 60000, 2);
       },
       0, false},
      {"bus line whole", BusLine, none, 0, true},
      {"bus line counting 65535 connections",
       BusLine,
       [](CBaseObj& o, std::vector<char>& b) {
         // The connection count lies 4 bytes after the CBaseLine part, and 65535 is the largest
         // value its two bytes hold.
         Put(b, static_cast<size_t>(static_cast<CDevBusLine&>(o).CBaseLine::GetObjLength()) + 4, 65535, 2);
       },
       0, false},
      {"group whole", Group, none, 0, true},
      {"group cut inside its last child", Group, none, -3, false},
      {"group counting a million children",
       Group,
       [](CBaseObj& o, std::vector<char>& b) {
         // The child count follows the CRectObj part directly and takes four bytes.
         Put(b, static_cast<size_t>(static_cast<CObjContainer&>(o).CRectObj::GetObjLength()), 1000000, 4);
       },
       0, false},
  };
  for (const Case& c : cases) {
    std::unique_ptr<CBaseObj> source = c.make();
    std::vector<char> whole = BlockOf(*source);
    // Damage is done at full length, before any cut, so the offsets it writes to exist.
    c.damage(*source, whole);
    // An exact-size copy: a read past it is a sanitizer report.
    std::vector<char> block(whole);
    // The sum is made in signed numbers so that a negative grow shortens the block. Added bytes
    // are 0x5A rather than zero.
    block.resize(static_cast<size_t>(static_cast<long>(whole.size()) + c.grow), '\x5A');

    // Starting from -1 shows that the call itself wrote the count checked below.
    int used = -1;
    std::unique_ptr<CBaseObj> made(
        vectalo::NewObjectFromBlock(static_cast<int>(source->GetObjectShape()), block.data(), block.size(), used));
    EXPECT_EQ(made != nullptr, c.taken) << c.name;
    if (c.taken) {
      // The count covers the object's own bytes only: with 16 bytes after the rectangle it is
      // still whole.size(), not block.size().
      EXPECT_EQ(used, static_cast<int>(whole.size())) << c.name;
      EXPECT_EQ(BlockOf(*made), whole) << c.name << ": the object holds the block";
    } else {
      // Read right after the failed call, before another read can replace the fault.
      EXPECT_NE(vectalo::LastRecordFault(), vectalo::RecordFault::kNone) << c.name;
    }

    // Into an existing object that differs from the block.
    std::unique_ptr<CBaseObj> target = c.make();
    // The move makes the target differ from the block. Without it an untouched target and a fully
    // loaded one would give the same bytes.
    target->MoveObject(CFSize(7, 7));
    const std::vector<char> before = BlockOf(*target);
    used = -1;
    EXPECT_EQ(vectalo::SetObjectDataBounded(*target, block.data(), block.size(), used), c.taken ? 1 : 0) << c.name;
    if (c.taken) {
      EXPECT_EQ(BlockOf(*target), whole) << c.name;
    } else {
      // A refusal sets the count to 0, so a caller adding it to its position stays where it was.
      EXPECT_EQ(used, 0) << c.name;
      EXPECT_EQ(BlockOf(*target), before) << c.name << ": a refused block changes nothing";
    }
  }
}

// The refusals here come from the arguments: shape codes that make no object, and a null block
// with length 0 or with a claimed length of 10.
TEST(BaseObjBoundedBlock, UnknownShapesEmptyBlocksAndTheOldEntryPoint) {
  int used = -1;
  const char byte = 0;
  EXPECT_EQ(vectalo::NewObjectFromBlock(33, &byte, 1, used), nullptr) << "a marker is never made from a block";
  EXPECT_EQ(vectalo::NewObjectFromBlock(9999, &byte, 1, used), nullptr);
  EXPECT_EQ(vectalo::NewObjectFromBlock(SHAPE_RECT, nullptr, 0, used), nullptr);
  EXPECT_EQ(vectalo::NewObjectFromBlock(SHAPE_RECT, nullptr, 10, used), nullptr);
  // This is the fault of the call just above, the null block that claims 10 bytes.
  EXPECT_EQ(vectalo::LastRecordFault(), vectalo::RecordFault::kNoStream);

  // Outside a bounded read nothing is bounded, and the library's own blocks read as before.
  EXPECT_TRUE(vectalo::BlockHolds(&byte, 1u << 30));
  std::unique_ptr<CBaseObj> line = Line();
  std::vector<char> block = BlockOf(*line);
  CPolyLine copy;
  used = -1;
  // This entry point takes no length, so the caller must pass a complete block; here it is one the
  // library has just written.
  EXPECT_EQ(copy.SetObjectData(block.data(), used), 1);
  EXPECT_EQ(used, static_cast<int>(block.size()));
  EXPECT_EQ(copy.GetPointCount(), 3u);
}
