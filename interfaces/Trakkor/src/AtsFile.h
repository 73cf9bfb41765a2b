// Ats.dat, the recording of written ats records: a 20-byte header, then 60-byte records.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "AtsRecord.h"

struct AtsFileHeader {
  char magic[4];  // "ATS\0"
  std::uint32_t headerSize;
  std::uint16_t version;
  std::uint16_t reserved1;
  std::uint32_t reserved2;
  std::uint32_t recordSize;
};

struct AtsFileRecord {
  std::uint8_t record[kAtsRecordedBytes];
  std::int32_t seconds;
  std::int32_t microseconds;
  std::uint8_t flag;
  std::uint8_t padding[3];
};

static_assert(sizeof(AtsFileHeader) == 20 && offsetof(AtsFileHeader, recordSize) == 16, "Ats.dat header");
static_assert(sizeof(AtsFileRecord) == 60 && offsetof(AtsFileRecord, seconds) == 48 &&
                  offsetof(AtsFileRecord, flag) == 56,
              "Ats.dat record");

AtsFileHeader MakeAtsFileHeader();
bool IsValidAtsFileHeader(const AtsFileHeader& header);

// Appends records to Ats.dat. An existing file with a valid header is kept and appended to (a
// record cut short by an earlier crash is dropped first); a missing or invalid file is created anew.
class AtsRecorder {
 public:
  ~AtsRecorder();
  bool Open(const std::string& systemPath);
  bool Append(const AtsTableRecord& record, std::int32_t seconds, std::int32_t microseconds);
  bool IsOpen() const { return file_ != nullptr; }

 private:
  std::FILE* file_ = nullptr;
};

// Reads records of Ats.dat in order. Open refuses a file whose header is not valid.
class AtsReader {
 public:
  ~AtsReader();
  bool Open(const std::string& systemPath, bool checkHeader);
  // The next whole record; false at the end of the file. A later call tries again, so records
  // appended meanwhile are read.
  bool Next(AtsFileRecord& record);
  bool IsOpen() const { return file_ != nullptr; }

 private:
  std::FILE* file_ = nullptr;
  long position_ = 0;
};

// Writes one text line per record of Ats.dat into Ats.txt. A missing Ats.dat gives an empty Ats.txt.
bool DumpAtsFile(const std::string& datPath, const std::string& txtPath);
