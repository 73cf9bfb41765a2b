/*
 * Keeps a recording of train records, reads it back and prints it as text. The recorder flushes
 * each record it appends, while the reader goes by its own byte position, so it can follow a file
 * that is still growing. Only whole 60-byte records count, both when a recording is reopened and
 * when it is read. Until Open has succeeded, Append and Next just return false.
 */
#include "AtsFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "Pellix.h"
#include "compat/paths.h"

AtsFileHeader MakeAtsFileHeader() {
  AtsFileHeader header{};
  // Copies four bytes: the three letters and the literal's closing null, which the header check
  // compares as well.
  std::memcpy(header.magic, "ATS", 4);
  header.headerSize = sizeof(AtsFileHeader);
  header.version = 1;
  header.recordSize = sizeof(AtsFileRecord);
  return header;
}

bool IsValidAtsFileHeader(const AtsFileHeader& header) {
  return std::memcmp(header.magic, "ATS", 4) == 0 && header.headerSize == sizeof(AtsFileHeader) &&
         header.version == 1 && header.recordSize == sizeof(AtsFileRecord);
}

AtsRecorder::~AtsRecorder() {
  if (file_ != nullptr) std::fclose(file_);
}

bool AtsRecorder::Open(const std::string& systemPath) {
  if (file_ != nullptr) return true;
  std::string path = compat::ResolvePath(systemPath);
  // Update mode fails on a missing file and leaves the content of an existing one alone, unlike
  // the "wb" used further down.
  std::FILE* f = std::fopen(path.c_str(), "r+b");
  AtsFileHeader header{};
  bool keep = f != nullptr && std::fread(&header, sizeof header, 1, f) == 1 && IsValidAtsFileHeader(header);
  if (keep) {
    // Drop a record cut short by an earlier end, so that appended records stay aligned.
    struct stat st;
    if (fstat(fileno(f), &st) != 0) keep = false;
    // The division drops the remainder: a file of 165 bytes gives (165 - 20) / 60 = 2 records, so
    // whole is 140 and the 25 odd bytes are cut off.
    long records = keep ? (st.st_size - static_cast<long>(sizeof header)) / static_cast<long>(sizeof(AtsFileRecord)) : 0;
    long whole = static_cast<long>(sizeof header) + records * static_cast<long>(sizeof(AtsFileRecord));
    if (keep && whole != st.st_size && ftruncate(fileno(f), whole) != 0) keep = false;
    // A stream that has just been read needs a seek before it may be written; this one also puts
    // the first append behind the last whole record.
    if (keep && std::fseek(f, 0, SEEK_END) != 0) keep = false;
  }
  if (!keep) {
    if (f != nullptr) std::fclose(f);
    f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) return false;
    AtsFileHeader fresh = MakeAtsFileHeader();
    if (std::fwrite(&fresh, sizeof fresh, 1, f) != 1 || std::fflush(f) != 0) {
      std::fclose(f);
      return false;
    }
  }
  file_ = f;
  return true;
}

bool AtsRecorder::Append(const AtsTableRecord& record, std::int32_t seconds, std::int32_t microseconds) {
  if (file_ == nullptr) return false;
  AtsFileRecord out{};
  std::memcpy(out.record, &record, kAtsRecordedBytes);
  out.seconds = seconds;
  out.microseconds = microseconds;
  out.flag = 0;
  return std::fwrite(&out, sizeof out, 1, file_) == 1 && std::fflush(file_) == 0;
}

AtsReader::~AtsReader() {
  if (file_ != nullptr) std::fclose(file_);
}

bool AtsReader::Open(const std::string& systemPath, bool checkHeader) {
  std::FILE* f = compat::OpenFile(systemPath, "rb");
  if (f == nullptr) return false;
  AtsFileHeader header{};
  // Without checkHeader the 20 bytes must still be present, but their content is not looked at.
  if (std::fread(&header, sizeof header, 1, f) != 1 || (checkHeader && !IsValidAtsFileHeader(header))) {
    std::fclose(f);
    return false;
  }
  file_ = f;
  position_ = sizeof header;
  return true;
}

bool AtsReader::Next(AtsFileRecord& record) {
  if (file_ == nullptr) return false;
  // Seek back to the last whole record each time: a record still being appended is read later.
  if (std::fseek(file_, position_, SEEK_SET) != 0) return false;
  // A short read may already have overwritten part of record, so its content counts only when true
  // is returned; position_ stays where it was for the retry.
  if (std::fread(&record, sizeof record, 1, file_) != 1) {
    std::clearerr(file_);
    return false;
  }
  position_ += sizeof record;
  record.record[sizeof(AtsTableRecord::key) - 1] = '\0';  // the key always ends within its field
  return true;
}

bool DumpAtsFile(const std::string& datPath, const std::string& txtPath) {
  std::FILE* out = compat::OpenFile(txtPath, "wb");
  if (out == nullptr) return false;
  AtsReader reader;
  bool ok = true;
  if (reader.Open(datPath, false)) {
    AtsFileRecord rec;
    while (reader.Next(rec)) {
      AtsTableRecord fields{};
      std::memcpy(&fields, rec.record, kAtsRecordedBytes);
      UTL_TM tm{};
      UTL_Time_tToTm(rec.seconds, &tm);
      if (std::fprintf(out, "%04d年%02d月%02d日 %02d:%02d:%02d:%03d %04d %04d %d %02d %02d %0.3f\n", tm.tm_year,
                       tm.tm_mon, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, rec.microseconds / 1000,
                       fields.TrainID, fields.TDN, fields.Dir, fields.HeadCode, fields.ParentEdge,
                       static_cast<double>(fields.Offset)) < 0) {
        ok = false;
        break;
      }
    }
  }
  // Buffered text may be written out only here, so a full disk can first show up at the close.
  if (std::fclose(out) != 0) ok = false;
  return ok;
}
