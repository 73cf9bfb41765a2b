// The publishing settings: KVROOT\cfg\gresko.ini, section [Publish], Count=N and Target1..TargetN,
// each a folder (a system path, absolute, e.g. a mounted share). Empty entries are skipped.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace gresko {

// The target folders of the current KVROOT, in order.
std::vector<std::string> PublishTargets();

// The path of localPath relative to KVROOT, with '\\' separators, when localPath lies under
// KVROOT and every part below it is a bare name; empty otherwise.
std::string RelativeToRoot(std::string_view localPath);

}  // namespace gresko
