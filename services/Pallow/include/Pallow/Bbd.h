// The alarm bulletin board of a workstation: records of 512 bytes posted by any process and read
// by every process that listens, each reader getting the records posted since it last read. The
// board is the file KVROOT/data/bbd.dat, a ring of the latest 256 records under a file lock.
//
// A reader hands out only records whose area mask (offset 64) an assignment it listens to covers
// (Yarrick's AOJ_Validate); a reader that listens to nothing gets nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#pragma pack(push, 1)
struct SBBD {
  std::uint32_t dwSeq;       // 0: numbered by the board when posted
  std::uint32_t dwTime;      // 4: seconds since 1970 when posted
  char szHost[24];           // 8: posting host
  std::uint16_t wType;       // 32
  std::uint8_t reserve1[4];  // 34
  char szKind[20];           // 38: record kind; "Tag" for a tag change
  std::uint8_t bValid;       // 58: 1 = to be handled
  std::uint8_t bTagAction;   // 59: 1 tag added, 2 tag removed
  std::uint8_t reserve2[4];  // 60
  std::uint32_t dwAoj;       // 64: area mask
  std::uint16_t wFlags;      // 68: bit 3 asks for pop-up displays
  std::uint16_t reserve3;    // 70
  char szUser[24];           // 72: who caused the record
  std::uint8_t reserve4[12]; // 96
  char szGroup[8];           // 108: pop-up section
  char szKey[40];            // 116: pop-up key text
  char szDevCode[32];        // 156: device of a tag change
  char szDesc[40];           // 188
  char szTagType[24];        // 228: tag type as a decimal mask with one bit set
  char szTagValue[24];       // 252: value (orientation) of an added tag
  char szText[236];          // 276: free text
};
#pragma pack(pop)
static_assert(sizeof(SBBD) == 512, "SBBD is 512 bytes");
static_assert(offsetof(SBBD, szKind) == 38 && offsetof(SBBD, bValid) == 58 && offsetof(SBBD, bTagAction) == 59 &&
                  offsetof(SBBD, dwAoj) == 64 && offsetof(SBBD, wFlags) == 68 && offsetof(SBBD, szGroup) == 108 &&
                  offsetof(SBBD, szKey) == 116 && offsetof(SBBD, szDevCode) == 156 &&
                  offsetof(SBBD, szTagType) == 228 && offsetof(SBBD, szTagValue) == 252,
              "SBBD offsets the readers rely on");

namespace pallow {
// Empty when every text field of the record ends within its field; otherwise the field's name.
std::string CheckBbdTexts(const SBBD& record);
}  // namespace pallow

class CBbdCtrl {
 public:
  // A reader starts after the records already on the board.
  CBbdCtrl();
  ~CBbdCtrl();
  CBbdCtrl(const CBbdCtrl&) = delete;
  CBbdCtrl& operator=(const CBbdCtrl&) = delete;

  // Listens also to an assignment block (AOJ_BLOCK_SIZE bytes, from AOJ_GetAssignment).
  void AddListenAoj(const void* block);
  void ClearListenAoj();
  // Copies up to max records posted since this reader last read, that a listened assignment
  // covers, into records; returns how many (none while another process keeps the board locked
  // past a short wait: they come at a later call). Records the ring overwrote before they were read
  // are counted and logged, never handed out half.
  int GetBbd(SBBD* records, int max);
  // Posts a record: the board numbers and times it. 1 when posted; 0 when a text field does not
  // end within its field (nothing is posted, a log line names the field) or the board cannot be
  // written, also when another process keeps its lock past a short wait (the log line names it).
  int PostBbd(const SBBD& record);
  // Records that were overwritten before this reader read them.
  std::uint64_t LostCount() const { return lost_; }

 private:
  std::uint64_t next_ = 0;  // sequence of the next record this reader reads
  std::uint64_t lost_ = 0;
  std::vector<std::vector<std::uint8_t>> listen_;
  std::int64_t unreadableSaidMs_ = -1;  // when a board that could not be read was last logged
};
