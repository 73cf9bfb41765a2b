// Writes the seed corpus of the template reader with the template writer itself:
// fuzz_make_template_seeds <corpus folder>. Run again when the template format changes.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Velloc/KVSVMTemplate.h"
#include "graph/Ellipse.h"
#include "graph/ObjContainer.h"
#include "graph/PolyLine.h"
#include "graph/RectObj.h"
#include "graph/TextObj.h"

namespace {

// Takes ownership of the objects: each must come from new, and the caller must not use it after
// the call, since it is deleted once the document is saved.
void Seed(const std::filesystem::path& path, std::vector<CBaseObj*> objects) {
  CObList list(10);
  for (CBaseObj* obj : objects) list.AddTail(CKVSVMTemplate::ElementOf(obj));
  CKVSVMTemplate templ;
  // The shapes passed by main all fit this 200 by 100 area; the group's ellipse reaches furthest,
  // to (195, 95).
  templ.SetTemplatePara(CRect(0, 0, 200, 100), nullptr, 0);
  templ.SaveDocument(path.string().c_str(), &list);
  for (CBaseObj* obj : objects) delete obj;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  std::filesystem::path dir = std::filesystem::path(argv[1]) / "svt_template";
  std::filesystem::create_directories(dir);
  // No objects: the list handed to SaveDocument is empty, so the corpus also holds a template
  // without elements.
  Seed(dir / "empty.svt", {});
  auto* line = new CPolyLine(CFRect(0, 0, 0, 0));
  FPOINT points[] = {{130, 10}, {160, 50}, {190, 20}};
  line->SetLineData(points, 3);
  auto* text = new CTextObj(CFRect(20, 60, 180, 90));
  text->SetText("一号主变");
  auto* group = new CObjContainer(CFRect(0, 0, 0, 0));
  group->AddObj(new CRectObj(FRECT{150, 60, 170, 70}), "");
  group->AddObj(new CEllipse(CFRect(175, 75, 195, 95)), "");
  // Closes the group after its last AddObj and before Seed saves it.
  group->FinishAdd();
  Seed(dir / "shapes.svt", {new CRectObj(FRECT{10, 10, 60, 40}), new CEllipse(CFRect(80, 20, 120, 60)), line, text, group});
  return 0;
}
