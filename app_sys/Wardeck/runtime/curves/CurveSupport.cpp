#include "curves/CurveSupport.h"

#include <cstdarg>
#include <cstdio>

#include "../../WardeckLog.h"
#include "Cadwin.h"
#include "compat/gbk.h"

namespace wardeck_curves {

std::string QualifiedTable(const char* schema, const char* table) {
  char name[148] = {};
  std::snprintf(name, sizeof name, "%s.dbo.%s", schema, table);
  return name;
}

SCV_Data CurveRecord(float step, const char* name, const char* description, float xOrigin) {
  SCV_Data data;
  data.fStep = step;
  data.bVisible = 1;
  data.nLineStyle = 0;
  CopyField(data.szName, name);
  CopyField(data.szDesc, description);
  data.bEditable = 0;
  data.fXOrigin = xOrigin;
  return data;
}

void CopyField(char* field, size_t size, const char* text) {
  if (size == 0) return;
  gbk::CopyToField(field, size, text != nullptr ? text : "");
}

void LogLine(int level, const char* format, ...) {
  char text[512];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  kprintf(wardeck::kWardeckLogModule, 0, level, "%s", text);
}

}  // namespace wardeck_curves
