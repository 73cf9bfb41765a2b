#include "Yarrick/Aoj.h"

#include <cstdint>
#include <cstring>

#include "Jonquel/Login.h"

namespace {

struct AssignmentBlock {
  char magic[4];
  char right;
  char pad[3];
  std::uint32_t areas;
  char unused[AOJ_BLOCK_SIZE - 12];
};
static_assert(sizeof(AssignmentBlock) == AOJ_BLOCK_SIZE, "an assignment block is 128 bytes");

constexpr char kMagic[4] = {'A', 'O', 'J', '1'};

}  // namespace

int AOJ_GetAssignment(int /*flags*/, void* block, const char* right) {
  if (block == nullptr) return 0;
  AssignmentBlock filled;
  std::memset(&filled, 0, sizeof filled);
  jonquel::ActiveUser active;
  bool known = right != nullptr && right[0] != '\0' && right[1] == '\0' && jonquel::IsRightLetter(right[0]) &&
               jonquel::GetActiveUser(active);
  if (known) {
    std::memcpy(filled.magic, kMagic, sizeof kMagic);
    filled.right = right[0];
    filled.areas = active.Areas(right[0]);
  }
  std::memcpy(block, &filled, sizeof filled);
  return known ? 1 : 0;
}

int AOJ_Validate(int areaValue, const void* block) {
  if (block == nullptr) return 0;
  AssignmentBlock assignment;
  std::memcpy(&assignment, block, sizeof assignment);
  if (std::memcmp(assignment.magic, kMagic, sizeof kMagic) != 0) return 0;
  return (static_cast<std::uint32_t>(areaValue) & assignment.areas) != 0 ? 1 : 0;
}
