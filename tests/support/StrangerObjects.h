// What another OS user can do to the system's named objects in a test: take their names first, as a
// program of the system would, or, where a root's data folder once let anyone in, make the folder
// of named objects itself (KVROOT/data/shm) and put its own objects there. The steps run in the other
// user's process (OtherUser.h).
#pragma once

#include <sys/stat.h>

#include <functional>
#include <string>
#include <vector>

#include "OtherUser.h"
#include "compat/sys/all.h"

// Takes the mutexes and the mappings (of bytes each, published at once) under their names and keeps
// them while the process lives. One bit for each name got, the mutexes' first, in order.
inline int TakeObjectNames(const std::vector<const char*>& mutexes, const std::vector<const char*>& mappings,
                           size_t bytes = 312) {
  int got = 0, bit = 1;
  for (const char* name : mutexes) {
    if (CreateMutex(nullptr, TRUE, name) != nullptr) got |= bit;
    bit <<= 1;
  }
  for (const char* name : mappings) {
    compat::SharedMappingResult result;
    if (HANDLE mapping = compat::CreateSharedMapping(name, bytes, 1000, &result)) {
      if (result == compat::SharedMappingResult::Created) compat::MarkSharedMappingReady(mapping);
      got |= bit;
    }
    bit <<= 1;
  }
  return got;
}

// Lets anyone write a root's data folder, making it when missing, as a careless installation might.
inline bool OpenDataFolderToAll(const std::string& root) {
  const std::string data = root + "/data";
  mkdir(data.c_str(), 0777);
  return chmod(data.c_str(), 0777) == 0;
}

// The whole of it as a test sets it up: a root open to others to look in, its data folder open to
// all to write for a while, in which the other user makes the folder of named objects
// (KVROOT/data/shm); the data folder closed again, as once the mistake is seen, with the other
// user's folder left in it; then fill puts the other user's objects there (true when all went) and
// the folder is let open to anyone. While the data folder stays open to all, the door refuses it,
// to the other user's programs too. 0 when all went, else the step that failed (1..4).
inline int PlantObjectFolderAs(const OtherUser& stranger, const std::string& root, const std::function<bool()>& fill) {
  if (!OpenToOtherUsers(root) || !OpenDataFolderToAll(root)) return 4;
  const std::string folder = root + "/data/shm";
  OtherUserProcess process(stranger, {[&] { return mkdir(folder.c_str(), 0700) == 0 ? 0 : 1; },
                                      [&] {
                                        if (!fill()) return 2;
                                        return chmod(folder.c_str(), 0777) == 0 ? 0 : 3;
                                      }});
  const int made = process.Run(0);
  if (made != 0) return made;
  if (chmod((root + "/data").c_str(), 0755) != 0) return 4;
  return process.Run(1);
}

// The other user's try at a root open to others to look in, as an installation usually is: what
// step returned.
inline int TryAs(const OtherUser& stranger, const std::string& root, const std::function<int()>& step) {
  if (!OpenToOtherUsers(root)) return -1;
  OtherUserProcess process(stranger, {step});
  return process.Run(0);
}
