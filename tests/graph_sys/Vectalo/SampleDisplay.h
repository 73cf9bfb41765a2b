// The sample display of the document tests (and of the view tests): every basic shape the object factory makes, a nested
// group, two feature layers and a group layer holding a third, hot links and script links,
// scripts, view marks, a nominal scale, no vertical panning and the work layer "x".
#pragma once

#include <cstring>
#include <memory>
#include <type_traits>

#include "graph/Ellipse.h"
#include "graph/EllipseArc.h"
#include "graph/FeatureLayer.h"
#include "graph/GroupLayer.h"
#include "graph/ObjContainer.h"
#include "graph/Pie.h"
#include "graph/PolyLine.h"
#include "graph/Polygon.h"
#include "graph/RectObj.h"
#include "graph/RoundRect.h"
#include "graph/ScriptLink.h"
#include "graph/TextObj.h"
#include "graph/VGGraph.h"

// The objects of the sample keep their own styles, so that the layer defaults do not hide them.
template <class T>
T* Styled(T* obj, COLORREF line, COLORREF fill) {
  // Status, display mode 1 and the line style are set for each object, whatever its type; only the
  // brush depends on T.
  obj->SetObjectStatus(OBJECT_STATUS_NORMAL);
  obj->SetDispMode(1);
  obj->GetLineStyle().m_color = line;
  obj->GetLineStyle().m_width = 2;
  // For a T derived from CBaseLine the brush branch is discarded at compile time, so such a type
  // need not offer a GetBrushStyle() without arguments, and fill is ignored.
  if constexpr (!std::is_base_of_v<CBaseLine, T>) {
    obj->GetBrushStyle().m_color = fill;
    obj->GetBrushStyle().m_hollowFlag = 0;
  } else {
    (void)fill;
  }
  return obj;
}

// Feature type of the second feature layer and of the layer inside the group.
constexpr FT_TYPE kSampleTypedFeature = 300;
constexpr FT_TYPE kSampleGroupFeature = 301;

// The caller owns the returned graph. Layers come first, then objects, then links, because the
// objects carry feature types of existing layers and the links refer to objects already added.
inline std::unique_ptr<CVGGraph> BuildSampleDisplay() {
  auto graph = std::make_unique<CVGGraph>();
  graph->NewPic(99, "sample");
  graph->AddLayer("x", LAYER_TYPE_FEATURE, 0, 0);
  graph->AddLayer("设备", LAYER_TYPE_FEATURE, kSampleTypedFeature, 0);
  graph->AddLayer("组", LAYER_TYPE_GROUP, 0, 0);
  // The cast relies on the layer named "组" having just been added as LAYER_TYPE_GROUP.
  auto* group = static_cast<CGroupLayer*>(graph->GetLayer("组"));
  auto* inner = new CFeatureLayer("组内", kSampleGroupFeature);
  inner->Set(0, "组内", 0, 0.1, 5.0);
  // The inner layer joins the group before the group is attached to the graph and given its id, so
  // both calls already find it there.
  group->AddLayer(inner);
  group->AttachMap(graph.get());
  group->SetLayerId(group->GetLayerId());
  graph->SetWorkLayer("x");

  // The links below take object 0 of the work layer, so a new object put ahead of this one can
  // change what they attach to.
  graph->AddAObject(Styled(new CRectObj(FRECT{20, 20, 120, 80}), RGB(200, 0, 0), RGB(255, 200, 200)));
  graph->AddAObject(Styled(new CRoundRect(CFRect(140, 20, 240, 80)), RGB(0, 120, 0), RGB(200, 255, 200)));
  graph->AddAObject(Styled(new CEllipse(CFRect(260, 20, 360, 80)), RGB(0, 0, 200), RGB(200, 200, 255)));
  graph->AddAObject(Styled(new CEllipseArc(CFRect(380, 20, 480, 80)), RGB(120, 0, 120), RGB(255, 255, 255)));
  graph->AddAObject(Styled(new CPie(CFRect(500, 20, 600, 80)), RGB(0, 120, 120), RGB(200, 255, 255)));
  auto* line = Styled(new CPolyLine(), RGB(0, 0, 0), RGB(255, 255, 255));
  FPOINT linePoints[3] = {{20, 120}, {80, 180}, {140, 120}};
  // The count must match the array, here 3 points; the polygon below passes 4 in the same way.
  line->SetLineData(linePoints, 3);
  graph->AddAObject(line);
  auto* polygon = Styled(new CPolygon(), RGB(90, 60, 0), RGB(250, 220, 150));
  FPOINT polygonPoints[4] = {{160, 120}, {240, 120}, {260, 180}, {170, 190}};
  polygon->SetLineData(polygonPoints, 4);
  graph->AddAObject(polygon);
  auto* text = Styled(new CTextObj(CFRect(420, 120, 600, 160)), RGB(0, 0, 0), RGB(255, 255, 255));
  text->SetText("主接线图");
  text->SetObjectName("标题");
  graph->AddAObject(text);
  // The group starts with an empty rectangle. Its children span (20, 220) to (110, 260), and
  // FinishAdd comes after the last of them.
  auto* nest = new CObjContainer(CFRect(0, 0, 0, 0));
  nest->AddObj(Styled(new CRectObj(FRECT{20, 220, 60, 260}), RGB(200, 100, 0), RGB(255, 230, 200)), "");
  nest->AddObj(Styled(new CEllipse(CFRect(70, 220, 110, 260)), RGB(0, 100, 200), RGB(200, 230, 255)), "");
  nest->FinishAdd();
  // The group does not go through Styled: only its status is set, while its children carry the
  // styles.
  nest->SetObjectStatus(OBJECT_STATUS_NORMAL);
  graph->AddAObject(nest);

  auto* device = Styled(new CRectObj(FRECT{300, 220, 400, 300}), RGB(0, 0, 0), RGB(255, 255, 0));
  // The feature type is set before the object is added: 300 matches the layer "设备", and 301
  // further down matches the layer nested in "组".
  device->SetFeatureType(kSampleTypedFeature);
  graph->AddAObject(device);
  auto* grouped = Styled(new CEllipse(CFRect(420, 220, 520, 300)), RGB(0, 0, 0), RGB(0, 200, 0));
  grouped->SetFeatureType(kSampleGroupFeature);
  graph->AddAObject(grouped);

  // This is the layer "x", made the work layer before any object was added.
  CFeatureLayer* work = graph->GetWorkLayer();
  CBaseObj* first = static_cast<CBaseObj*>(work->GetObjects()->GetNth(0));
  // One hot link has no fourth argument and the other has one, so the sample holds both forms.
  graph->AddHotLink(first, 1, const_cast<char*>("供电分区.svm"), nullptr);
  graph->AddHotLink(device, 2, const_cast<char*>("设备详情"), const_cast<char*>("说明"));
  CScriptLink script;
  // The script link names its object by feature type and object id, not by pointer, so it is
  // filled in after the object has been added.
  script.AttachObject(first->GetFeatureType(), first->GetObjectID());
  // Zeroing the record first leaves the fields not copied below at zero.
  STRUCT_RTPINFO point = {};
  std::strcpy(point.szTable, "yc");
  std::strcpy(point.szField, "value");
  std::strcpy(point.szCode, "P001");
  script.AppendRTPoint(point);
  graph->AddScriptLink(script);

  CFRect whole(0, 0, 640, 480);
  CFRect detail(100, 100, 300, 250);
  graph->AddVWMark("全图", whole);
  graph->AddVWMark("细节", detail);
  const char load[] = "print('load')";
  // sizeof counts the closing zero: 13 characters give a length of 14, and "tick()" below gives 7.
  // Each length is set before its data.
  graph->SetScriptLenload(sizeof load);
  graph->SetScriptDataload(load);
  const char run[] = "tick()";
  graph->SetScriptLenrun(sizeof run);
  graph->SetScriptDatarun(run);
  graph->SetNominalScale(2.5);
  graph->SetNoVertPan(1);
  graph->SetBKGColor(RGB(240, 240, 255));
  // Slots 0 and 5 are filled and the ones between are not touched, so the linked names are not one
  // unbroken run.
  graph->SetLinkedPicName(0, "上一幅.svm");
  graph->SetLinkedPicName(5, "下一幅.svm");
  return graph;
}
