// Ats.dat replays: the recording read record by record through a replay that applies each due
// record (its bytes read back as an ats record), and the text dump of the same file.
#include "AtsFile.h"
#include "AtsReplay.h"
#include "fuzz_support.h"

#include <cstdint>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::InputFile file(data, size, ".dat");
  for (bool checkHeader : {true, false}) {
    AtsReader reader;
    if (!reader.Open(file.Path(), checkHeader)) continue;
    AtsReplay replay(reader);
    std::uint32_t sum = 0;
    // The whole day in a few passes: every record is due at the last one.
    for (long now : {0L, 12L * 3600 * 1000, 24L * 3600 * 1000 - 1})
      replay.Pass(now, [&](const AtsFileRecord& record) {
        for (std::uint8_t b : record.record) sum += b;
      });
    (void)sum;
  }
  fuzz::InputFile text(nullptr, 0, ".txt");
  DumpAtsFile(file.Path(), text.Path());
  return 0;
}
