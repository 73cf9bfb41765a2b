// Whether a refusal is for want of room on the disk, so that its words can say so.
#pragma once

#include <string>

namespace fennick {

// The words of a model database that cannot be opened: "模型库不可用", with the disk named when the
// disk of KVROOT's data folder is full ("模型库不可用：磁盘已满（FOLDER）"), then the database's
// own reason when it gave one (GBK).
std::string ModelUnavailableWords(const std::string& why);

}  // namespace fennick
