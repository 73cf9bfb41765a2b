// Display objects from a data block (a paste buffer, an undo store): a 4-byte shape code, then the
// block. An object the block yields must give back a block of its own that reads whole again, take
// the same block through the bounded entry point, and draw once on a small canvas.
#include "display_canvas.h"
#include "graph/BaseObj.h"
#include "graph/ObjectBlock.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

[[noreturn]] void Fail(const char* what, int shape) {
  std::fprintf(stderr, "object_block: %s (shape %d)\n", what, shape);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::DisplayCanvas* canvas = &fuzz::DisplayCanvas::Get();
  std::int32_t shape = 0;
  if (size < sizeof shape) return 0;
  std::memcpy(&shape, data, sizeof shape);
  const char* block = reinterpret_cast<const char*>(data) + sizeof shape;
  const std::size_t length = size - sizeof shape;

  int used = 0;
  std::unique_ptr<CBaseObj> object(vectalo::NewObjectFromBlock(shape, block, length, used));
  if (!object) return 0;
  if (used < 0 || static_cast<std::size_t>(used) > length) Fail("took more than the block", shape);

  // The object's own block, in a buffer of exactly its length, must read back whole.
  const int ownLength = object->GetObjLength();
  if (ownLength <= 0) Fail("no block of its own", shape);
  std::vector<char> own(static_cast<std::size_t>(ownLength));
  char* at = own.data();
  object->GetObjectData(&at);
  int ownUsed = 0;
  std::unique_ptr<CBaseObj> again(vectalo::NewObjectFromBlock(shape, own.data(), own.size(), ownUsed));
  if (!again || ownUsed != ownLength) Fail("its own block does not read back whole", shape);

  int takenAgain = 0;
  if (vectalo::SetObjectDataBounded(*again, block, length, takenAgain) != 1 || takenAgain != used) {
    Fail("the same block read differently into an existing object", shape);
  }
  if (canvas->ready) object->Draw(&canvas->dc, &canvas->driver);
  return 0;
}
