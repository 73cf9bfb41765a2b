// "热链接..." of an object's menu in the running editor program, driven by an input script: a link
// set on a device drawn in the general layer and on a box drawn in the devices' layer (each in a
// layer of another feature type than its own, the box sharing its id with an object of the general
// layer) is in the saved display, attached to its own object, and found at that object's place.
#include <string>

#include "LayerFixture.h"
#include "canvas_ids.h"
#include "graph/FeatureLayer.h"
#include "graph/HotLink.h"
#include "graph/RectObj.h"
#include "scripting_ids.h"

namespace editortest {
namespace {

class HotLinkSettingsTest : public LayerTest {};

TEST_F(HotLinkSettingsTest, TheProgramKeepsHotLinksOfObjectsInLayersOfAnotherType) {
  ForeignLayerObjects made;
  ASSERT_NO_FATAL_FAILURE(OpenSampleWithObjectsInLayersOfAnotherType(made));
  CRectObj* device = made.device;
  CRectObj* box = made.box;
  CBaseObj* sharing = graph_->GetWorkLayer()->FindObject(box->GetObjectID());
  ASSERT_NE(sharing, nullptr) << "an object of the general layer has the box's id";
  ASSERT_EQ(sharing->GetFeatureType(), box->GetFeatureType());
  const CFPoint sharingAt = sharing->GetPosition(0).CenterPoint();
  canvas_->RedrawAll();
  Command(IDM_SAVE_PROJECT);
  struct Held {
    CFPoint place;
    short type;
    const char* layer;
    POINT at;
    const char* target;
  };
  const Held held[] = {
      {device->GetPosition(0).CenterPoint(), kBreakerType, "基本层", OnObject(device), "bays\\a.svm"},
      {box->GetPosition(0).CenterPoint(), 0, "开关层", OnObject(box), "bays\\b.svm"},
  };
  const POINT save = ToolbarButton(IDM_SAVE_PROJECT_TB);
  Stop();
  // The script's texts are plain ASCII: the program reads its input script as UTF-8.
  std::string script;
  for (const Held& h : held) {
    script += ScriptLine("click", h.at) + "wait 600\n" + "answer " + std::to_string(ID_OBJ_HOT_LINK) + "\n" +
              "modal select " + std::to_string(IDC_HL_TYPE) + " 1\n" + "modal set " + std::to_string(IDC_HL_TARGET) +
              " " + h.target + "\n" + "modal set " + std::to_string(IDC_HL_NOTE) + " enter\n" + "modal press 1\n" +
              ScriptLine("rclick", h.at) + "wait 600\n";
  }
  script += ScriptLine("click", save) + "quit 0\n";
  const ToolRun run = RunEditorWithScript("hotlinks.script", script);
  ASSERT_EQ(0, run.exitCode) << run.out;
  CVGGraph saved;
  ASSERT_EQ(saved.OpenPic(root_->Join("graph/Sample/Sample_1.SVM").c_str()), 1);
  for (const Held& h : held) {
    SCOPED_TRACE(h.target);
    CHotLink* link = saved.GetHotLink(h.place);
    ASSERT_NE(link, nullptr) << "the link was kept and is found at its object";
    EXPECT_EQ(link->LinkType(), 1);
    EXPECT_STREQ(link->LinkString(), h.target);
    EXPECT_STREQ(link->LinkNote(), "enter");
    CBaseObj* obj = link->GetAttachObj();
    ASSERT_NE(obj, nullptr);
    EXPECT_EQ(obj->GetFeatureType(), h.type);
    EXPECT_EQ(std::string(saved.FindObjectLayer(obj)->GetLayerName()), h.layer);
  }
  // The general layer's object of the box's type and id has no link of the box.
  CHotLink* other = saved.GetHotLink(sharingAt);
  EXPECT_TRUE(other == nullptr || std::string(other->LinkString()) != held[1].target);
}

}  // namespace
}  // namespace editortest
