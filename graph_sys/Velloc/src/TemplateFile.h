// The *.svt file form (see Velloc/KVSVMTemplate.h): writing objects with an area, reading them back.
#pragma once

#include <string>
#include <vector>

#include "compat/geometry.h"

class CBaseObj;

namespace velloc {

constexpr char kMagic[8] = {'K', 'V', 'S', 'V', 'T', 0, 0, 0};
constexpr unsigned kVersion = 1;
constexpr unsigned kMaxObjects = 1u << 20;

// The whole file in memory; false when an object could not be written.
bool BuildTemplate(const CRect& area, const std::vector<CBaseObj*>& objects, std::string& bytes);
// Reads a template; on success objects holds new objects (the caller owns them) and skipped the
// count of unknown shapes passed over. On failure nothing is returned and nothing is kept.
bool ReadTemplate(const char* path, CRect& area, std::vector<CBaseObj*>& objects, int& skipped);

}  // namespace velloc
