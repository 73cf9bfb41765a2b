// Carries out the set points that operators write to virtual status points: each value taken
// from the front end's set-point buffer goes into the "digital_vp" record with its RTU and point
// number, as the acquisition would report it back. The command service put it there when it
// carried the write out (its interlock run again in the carry turn, the outcome in the command log,
// Fennick/ScdCsi.h VirtualPointWrite); no interlock reads "digital_vp", so this write takes no turn.
#pragma once

#include <condition_variable>
#include <mutex>
#include <thread>

#include "Wimbrel/Wimbrel.h"

namespace gastrel {

class SetPointWriter {
 public:
  static constexpr int kPollMilliseconds = 50;

  ~SetPointWriter() { Stop(); }
  void Start(CDataWrapperFT* buffer);
  void Stop();

  // Writes one set point; false (and a log line) when no record has that RTU and point number
  // or the database refuses it.
  static bool Apply(WORD rtu, WORD point, BYTE value);

 private:
  void Run();

  CDataWrapperFT* buffer_ = nullptr;
  std::thread thread_;
  std::mutex lock_;
  std::condition_variable wake_;
  bool stopping_ = false;
};

}  // namespace gastrel
