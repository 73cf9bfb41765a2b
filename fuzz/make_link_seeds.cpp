// Writes the seeds of the train-link readers with the project's own writers: frames as the link
// simulator sends them (also after a run of garbage, as a failing line gives), and Ats.dat as
// Trakkor records it. fuzz_make_link_seeds <corpus folder>
#include "AtsFile.h"
#include "AtsRecord.h"
#include "SimulatedLine.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <vector>

namespace fs = std::filesystem;

namespace {

void WriteBytes(const fs::path& path, const std::vector<BYTE>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
    return 2;
  }
  const fs::path root = argv[1];
  fs::create_directories(root / "train_frames");
  fs::create_directories(root / "ats_replay");

  atssim::SimulatedLine line{atssim::LineSettings{}};
  std::vector<BYTE> frames;
  std::vector<std::vector<S_TRAIN>> steps;
  for (unsigned sequence = 1; sequence <= 3; ++sequence) {
    steps.push_back(line.Advance());
    std::vector<BYTE> frame = atssim::SimulatedLine::Frame(sequence, steps.back());
    frames.insert(frames.end(), frame.begin(), frame.end());
  }
  WriteBytes(root / "train_frames" / "three-frames.bin", frames);
  // Garbage first, then the frames: the protocol must skip the run and answer every frame after it.
  std::vector<BYTE> garbage(300);
  std::mt19937 random(53);
  for (BYTE& b : garbage) b = static_cast<BYTE>(random());
  garbage.insert(garbage.end(), frames.begin(), frames.end());
  WriteBytes(root / "train_frames" / "garbage-then-frames.bin", garbage);

  const std::string dat = (root / "ats_replay" / "Ats.dat").string();
  fs::remove(dat);
  {
    AtsRecorder recorder;
    if (recorder.Open(dat)) {
      std::int32_t seconds = 1700000000;
      for (const auto& step : steps)
        for (const S_TRAIN& train : step) {
          AtsTableRecord record{};
          ApplyTrainItem(record, train, 1000);
          recorder.Append(record, seconds++, 250000);
        }
    }
  }
  return 0;
}
