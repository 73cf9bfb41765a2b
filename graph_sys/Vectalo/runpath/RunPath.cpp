#include "graph/RunPath.h"

#include <cstring>

#include "compat/diag.h"
#include "compat/gbk.h"
#include "compat/paths.h"

char RUN_ENV_PATH[RUN_ENV_PATH_SIZE] = {};

void SetRunPath(const char* path) {
  const char* root = path != nullptr ? path : "";
  const size_t length = std::strlen(root);
  if (length >= sizeof RUN_ENV_PATH) {
    // A cut root would name some other folder; keep the one that was set.
    TRACE("SetRunPath:路径过长!\n");
    return;
  }
  // The whole buffer is cleared behind the text, so a shorter path leaves no trace of a longer one.
  gbk::CopyToField(RUN_ENV_PATH, sizeof RUN_ENV_PATH, std::string_view(root, length));
}

std::string RunPathFile(const char* folder, const char* name) {
  const char* bareName = name != nullptr ? name : "";
  if (!compat::IsBareName(bareName)) return std::string();
  std::string path(RUN_ENV_PATH, gbk::FieldLength(RUN_ENV_PATH, sizeof RUN_ENV_PATH));
  path += '\\';
  path += folder != nullptr ? folder : "";
  path += '\\';
  path += bareName;
  return path;
}
