// Objects of several kinds for templates, and their records as the objects write them.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "graph/BaseObj.h"
#include "graph/ClassVersion.h"
#include "graph/Ellipse.h"
#include "graph/Global.h"
#include "graph/ObjContainer.h"
#include "graph/PolyLine.h"
#include "graph/RectObj.h"
#include "graph/TextObj.h"

// An object's own record, as it writes itself into display files (layout 3.10).
inline std::string RecordOf(CBaseObj* obj) {
  CGlobal::MajorVersion = 3;
  CGlobal::MinorVersion = 10;
  char* bytes = nullptr;
  size_t size = 0;
  FILE* memory = open_memstream(&bytes, &size);
  int ok = obj->RWPicFile(memory, 1);
  std::fclose(memory);
  std::string record(bytes, size);
  std::free(bytes);
  return ok ? record : std::string();
}

inline std::string ClassBlock() {
  char* bytes = nullptr;
  size_t size = 0;
  FILE* memory = open_memstream(&bytes, &size);
  RWClassVersionInfo(memory, 1);
  std::fclose(memory);
  FreeClassVersionInfo();
  std::string block(bytes, size);
  std::free(bytes);
  return block;
}

inline void PutLE32(std::string& out, unsigned v) {
  for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

// A box, an ellipse, a polyline, a text and a group of two boxes inside the world area
// (0, 0)-(200, 100).
inline std::vector<std::unique_ptr<CBaseObj>> SampleObjects() {
  std::vector<std::unique_ptr<CBaseObj>> objects;
  auto box = std::make_unique<CRectObj>(FRECT{10, 10, 60, 40});
  box->SetObjectName("进线柜");
  box->SetScriptLen(5);
  box->SetScriptData("a=1;x");
  objects.push_back(std::move(box));
  auto ellipse = std::make_unique<CEllipse>(CFRect(80, 20, 120, 60));
  ellipse->SetLock(1);
  objects.push_back(std::move(ellipse));
  auto line = std::make_unique<CPolyLine>(CFRect(0, 0, 0, 0));
  FPOINT points[] = {{130, 10}, {160, 50}, {190, 20}};
  line->SetLineData(points, 3);
  objects.push_back(std::move(line));
  auto text = std::make_unique<CTextObj>(CFRect(20, 60, 180, 90));
  text->SetText("一号主变");
  objects.push_back(std::move(text));
  auto group = std::make_unique<CObjContainer>(CFRect(0, 0, 0, 0));
  group->AddObj(new CRectObj(FRECT{150, 60, 170, 70}), "");
  group->AddObj(new CRectObj(FRECT{175, 75, 195, 95}), "");
  group->FinishAdd();
  objects.push_back(std::move(group));
  return objects;
}
