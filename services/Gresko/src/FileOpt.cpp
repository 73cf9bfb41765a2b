// CFileOpt: one saved file written to every publishing target.
#include "Gresko/FileOpt.h"

#include <string>

#include "Cadwin.h"
#include "Gresko/PublishTargets.h"
#include "compat/gbk.h"
#include "compat/paths.h"

namespace {

// Log module and channel of the publishing lines.
constexpr int kLogModule = 0;
constexpr int kLogChannel = 0;
constexpr int kLogInfo = 1;
constexpr int kLogError = 3;

// Cuts at whichever separator comes last, since a target may use '/' while the relative part uses
// '\\': "/mnt/a\cfg\x.ini" gives "/mnt/a\cfg". A path with no separator, or with its only one at
// index 0, gives an empty string.
std::string ParentOf(const std::string& path) {
  long separator = gbk::ReverseFindChar(path, '\\');
  long slash = gbk::ReverseFindChar(path, '/');
  if (slash > separator) separator = slash;
  return separator <= 0 ? std::string() : path.substr(0, static_cast<size_t>(separator));
}

}  // namespace

CFileOpt::CFileOpt() = default;
CFileOpt::~CFileOpt() = default;

int CFileOpt::SaveFile(const char* localPath, const void* bytes, long length, int /*flags*/) {
  std::string shown = localPath ? localPath : "";
  // A null buffer is accepted when length is 0, which publishes an empty file.
  if (localPath == nullptr || length < 0 || (bytes == nullptr && length > 0)) {
    kprintf(kLogModule, kLogChannel, kLogError, "publish refused: no file given");
    return 0;
  }
  // One empty result covers each ground for refusal, so the log line is the same for a path
  // outside KVROOT and for a part that is not a bare name.
  std::string relative = gresko::RelativeToRoot(localPath);
  if (relative.empty()) {
    kprintf(kLogModule, kLogChannel, kLogError, "publish refused: %s does not lie under KVROOT", shown.c_str());
    return 0;
  }
  std::vector<std::string> targets = gresko::PublishTargets();
  if (targets.empty()) {
    kprintf(kLogModule, kLogChannel, kLogError, "publish of %s failed: no target in cfg/gresko.ini", shown.c_str());
    return 0;
  }
  std::string_view content(static_cast<const char*>(bytes), static_cast<size_t>(length));
  int failures = 0;
  // A failed target does not end the loop; the targets after it are still written.
  for (const std::string& target : targets) {
    std::string destination = target + "\\" + relative;
    const std::string& shownDestination = destination;
    // Taken from the whole destination, so folders inside relative are made too: cfg\a.ini needs
    // <target>\cfg.
    std::string folder = ParentOf(destination);
    // The target itself must be there: an unmounted share is not quietly filled on this host.
    bool written = compat::DirectoryExists(target) && (folder.empty() || compat::MakeDirectories(folder)) &&
                   compat::WriteFileAtomically(destination, content);
    if (written) {
      kprintf(kLogModule, kLogChannel, kLogInfo, "published %s to %s (%ld bytes)", shown.c_str(),
              shownDestination.c_str(), length);
    } else {
      ++failures;
      kprintf(kLogModule, kLogChannel, kLogError, "publish of %s to %s failed", shown.c_str(),
              shownDestination.c_str());
    }
  }
  // With three targets and one failure the result is 0, although the other two already hold the
  // new file.
  return failures == 0 ? 1 : 0;
}
