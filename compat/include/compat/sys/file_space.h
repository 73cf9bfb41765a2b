// The disk space of a file that is written through a shared mapping, reserved when the file is
// made. A page of a mapping whose space the file system has not given yet gets it only when it is
// first written; on a full disk that write ends the process with SIGBUS, wherever it happens. A file
// made whole here has every byte's space before any mapping of it is written, so a full disk can
// only refuse its making, with ENOSPC, never end a program later.
#pragma once

#include <cstdint>

namespace compat {

// Gives the file open on fd (read and write, just made: empty, or with no hole below its end) the
// length length with the space of every byte reserved. Where the file system reserves no space on request
// (ext2, some network file systems), the missing bytes are written out as zeros and synced instead,
// never left as a hole. False with errno (ENOSPC, EDQUOT when the disk has no room): the file may
// then be longer than before, and is the caller's to discard.
bool ReserveFileSpace(int fd, std::uint64_t length);

}  // namespace compat
