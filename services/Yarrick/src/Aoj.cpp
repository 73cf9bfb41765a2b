/*
 * Packs a user's area mask into a fixed-size opaque block and later unpacks it to test an area
 * value, leaving lookup and overlap to AreaCheck.
 */
#include "Yarrick/Aoj.h"

#include <cstdint>
#include <cstring>

#include "Yarrick/AreaCheck.h"

namespace {

struct AssignmentBlock {
  char magic[4];
  char right;
  char pad[3];
  std::uint32_t areas;
  // The fields above take 4 + 1 + 3 + 4 = 12 bytes, leaving 116.
  char unused[AOJ_BLOCK_SIZE - 12];
};
static_assert(sizeof(AssignmentBlock) == AOJ_BLOCK_SIZE, "an assignment block is 128 bytes");

constexpr char kMagic[4] = {'A', 'O', 'J', '1'};

}  // namespace

int AOJ_GetAssignment(int /*flags*/, void* block, const char* right) {
  if (block == nullptr) return 0;
  AssignmentBlock filled;
  std::memset(&filled, 0, sizeof filled);
  yarrick::UserAreas areas;
  // Exactly one character passes; "SC" leaves areas unknown, so zeros are copied out.
  if (right != nullptr && right[0] != '\0' && right[1] == '\0') areas = yarrick::LoggedInUserAreas(right[0]);
  if (areas.known) {
    std::memcpy(filled.magic, kMagic, sizeof kMagic);
    filled.right = right[0];
    filled.areas = areas.mask;
  }
  std::memcpy(block, &filled, sizeof filled);
  return areas.known ? 1 : 0;
}

int AOJ_Validate(int areaValue, const void* block) {
  if (block == nullptr) return 0;
  AssignmentBlock assignment;
  // Copying avoids any alignment demand on the caller's block.
  std::memcpy(&assignment, block, sizeof assignment);
  yarrick::UserAreas areas;
  areas.known = std::memcmp(assignment.magic, kMagic, sizeof kMagic) == 0;
  areas.mask = assignment.areas;
  // Mask 5 covers value 4 but not 2.
  return yarrick::Covers(areas, areaValue) ? 1 : 0;
}
