// The second process of the tests: it takes named objects, reports what it saw in files, and
// writes down the arguments it received, so the tests can look at all of it from outside.
//
//   sys_child echo-args OUTPUT ARGS...       writes ARGS (as received, UTF-8), each NUL-ended
//   sys_child exit CODE                      ends with CODE
//   sys_child hold-mutex NAME OWNED MARKER   creates the mutex, reports, then waits to be killed
//   sys_child fill-mapping NAME SIZE MARKER  creates and fills a mapping, reports, answers the
//                                            parent's note in the last byte, then ends with 0
//   sys_child die-filling NAME SIZE MARKER   creates a mapping exclusively, fills half of it,
//                                            reports, then waits to be killed before marking it
//   sys_child drop-descriptors NAME MARKER   creates the mutex, closes every descriptor past the
//                                            standard ones (its memory still maps the mutex's
//                                            block), reports, then waits to be killed
// With SYS_CHILD_RECORD set in the environment, any other call writes its arguments to that file.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "compat/gbk.h"
#include "compat/sys/all.h"

namespace {

// Writes the text to path through a temporary file, so that the reader never sees half of it.
bool Report(const std::string& path, const std::string& text) {
  std::string temporary = path + ".part";
  std::FILE* file = std::fopen(temporary.c_str(), "wb");
  if (file == nullptr) return false;
  bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
  written = std::fclose(file) == 0 && written;
  return written && std::rename(temporary.c_str(), path.c_str()) == 0;
}

std::string GbkName(const char* utf8) {
  std::string name;
  if (!gbk::FromUtf8(utf8, name)) std::exit(90);
  return name;
}

int WaitToBeKilled() {
  for (;;) pause();
}

int EchoArgs(int argc, char** argv, int first, const char* output) {
  std::string text;
  for (int i = first; i < argc; ++i) {
    text += argv[i];
    text += '\0';
  }
  return Report(output, text) ? 0 : 91;
}

int HoldMutex(const char* name, const char* owned, const char* marker) {
  HANDLE mutex = CreateMutex(nullptr, std::strcmp(owned, "1") == 0, GbkName(name).c_str());
  std::string state = mutex == nullptr ? "failed" : GetLastError() == ERROR_ALREADY_EXISTS ? "existed" : "created";
  if (!Report(marker, state)) return 92;
  return WaitToBeKilled();
}

int FillMapping(const char* name, size_t size, const char* marker) {
  HANDLE mapping = CreateFileMapping(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, static_cast<DWORD>(size),
                                     GbkName(name).c_str());
  if (mapping == nullptr || GetLastError() == ERROR_ALREADY_EXISTS) return 93;
  auto* bytes = static_cast<volatile unsigned char*>(MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, 0));
  if (bytes == nullptr) return 94;
  for (size_t i = 0; i + 1 < size; ++i) bytes[i] = static_cast<unsigned char>(i * 7 + 1);
  if (!Report(marker, "filled")) return 95;
  // The parent writes 1 into the last byte once it has seen the content; the answer is 2.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (bytes[size - 1] != 1) {
    if (std::chrono::steady_clock::now() > deadline) return 96;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  bytes[size - 1] = 2;
  UnmapViewOfFile(const_cast<unsigned char*>(bytes));
  CloseHandle(mapping);
  return 0;
}

int DieFilling(const char* name, size_t size, const char* marker) {
  compat::SharedMappingResult result;
  HANDLE mapping = compat::CreateSharedMapping(GbkName(name).c_str(), size, 0, &result);
  if (mapping == nullptr || result != compat::SharedMappingResult::Created) return 97;
  auto* bytes = static_cast<unsigned char*>(MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, 0));
  if (bytes == nullptr) return 98;
  std::memset(bytes, 0xEE, size / 2);
  if (!Report(marker, "half")) return 99;
  return WaitToBeKilled();
}

// As a process is taken down, the kernel closes its descriptors at once but may release its
// memory later, after the process has been reaped.
int DropDescriptors(const char* name, const char* marker) {
  HANDLE mutex = CreateMutex(nullptr, FALSE, GbkName(name).c_str());
  if (mutex == nullptr || GetLastError() == ERROR_ALREADY_EXISTS) return 100;
  if (close_range(3, ~0U, 0) != 0) return 101;
  if (!Report(marker, "dropped")) return 102;
  return WaitToBeKilled();
}

}  // namespace

int main(int argc, char** argv) {
  std::string command = argc > 1 ? argv[1] : "";
  if (command == "echo-args" && argc >= 3) return EchoArgs(argc, argv, 3, argv[2]);
  if (command == "exit" && argc == 3) return std::atoi(argv[2]);
  if (command == "hold-mutex" && argc == 5) return HoldMutex(argv[2], argv[3], argv[4]);
  if (command == "fill-mapping" && argc == 5) return FillMapping(argv[2], std::strtoul(argv[3], nullptr, 10), argv[4]);
  if (command == "drop-descriptors" && argc == 4) return DropDescriptors(argv[2], argv[3]);
  if (command == "die-filling" && argc == 5) return DieFilling(argv[2], std::strtoul(argv[3], nullptr, 10), argv[4]);
  if (const char* record = std::getenv("SYS_CHILD_RECORD")) return EchoArgs(argc, argv, 1, record);
  return 2;
}
