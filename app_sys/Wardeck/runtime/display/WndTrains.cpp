// Trains on the display's train overview: the overview wired to its track edges, nodes and
// platforms, one marker per train of the real-time table "ats" in the layer "TRAIN", and each
// marker moved by its train's descriptor.
#include <cstdlib>
#include <cstring>
#include <string>

#include "Kestane/RdbAdmin.h"
#include "Kestane/RdbSqlAccess.h"
#include "compat/secret_memory.h"
#include "host/DisplayHost.h"
#include "display/GWnd.h"
#include "display/LiveUnits.h"
#include "graph/AtsEdge.h"
#include "graph/AtsObj.h"
#include "graph/AtsTrain.h"
#include "graph/FeatureLayer.h"
#include "graph/ObjectTypes.h"
#include "graph/PowerBase.h"

namespace {

constexpr FT_TYPE kTrainFeatureType = 254;
const char* const kTrainColumns[] = {"TrainNo", "TrainID", "Dir", "ParentEdge", "Offset", "Status", "HeadCode", "TDN"};

}  // namespace

void CGWnd::BuildTrainLayer() {
  CArray<CBaseObj*, CBaseObj*>& overviews = GetObjectsByShape(SHAPE_ATS);
  if (overviews.GetSize() == 0 || !overviews[0]) return;
  auto* overview = static_cast<CAtsObj*>(overviews[0]);

  CEasyList edges;
  CArray<CBaseObj*, CBaseObj*> edgeObjects;
  for (CBaseObj* each : ShapeObjects(this, SHAPE_ATSEDGE)) edgeObjects.Add(each);
  for (INT_PTR i = 0; i < edgeObjects.GetSize(); ++i) {
    auto* edge = static_cast<CAtsEdge*>(edgeObjects[i]);
    if (!edge) continue;
    edges.AddLast(edge);
    LINKINFO_ARRAY* links = edge->Link();
    if (!links || links->GetSize() != 2) continue;
    CEasyList nodes;
    for (INT_PTR l = 0; l < 2; ++l) {
      STRUCT_LINKINFO& link = (*links)[l];
      nodes.AddLast(m_Graph.FindObject(static_cast<short>(link.nFeatureType), link.nObjectID));
    }
    edge->WndNodes(nodes);
  }
  overview->WndEdges(edges);

  CEasyList rectangles;
  CArray<CBaseObj*, CBaseObj*> rectObjects;
  for (CBaseObj* each : ShapeObjects(this, SHAPE_RECT)) rectObjects.Add(each);
  for (INT_PTR i = 0; i < rectObjects.GetSize(); ++i) {
    if (rectObjects[i]) rectangles.AddLast(rectObjects[i]);
  }
  overview->WndPlatForms(rectangles);

  // Read as "guest" with the password of the client settings, like every other real-time read.
  compat::SecretText password;
  rdb::GetClientPassword("guest", password);
  CRdbSqlAccess select;
  select.OptTbl("ats");
  for (const char* column : kTrainColumns) select.SelectCol(column);
  select.SetUserPwd("guest", password.c_str());
  if (select.ExecSelect() != RDB_OK) return;

  // A rebuild after an accident recall starts from an empty layer: markers of the earlier build
  // would otherwise stay there, frozen.
  if (CFeatureLayer* old = m_Graph.GetFeatureLayer(kTrainFeatureType)) {
    const CEasyList* markers = old->GetObjects();
    while (markers->GetListLen() > 0) {
      auto* marker = static_cast<CBaseObj*>(markers->GetNth(markers->GetListLen() - 1));
      old->RemoveObject(marker);
      if (marker == m_pPressedObj) m_pPressedObj = nullptr;
      ForgetKeptHitsOn(marker);
      delete marker;
    }
  }
  m_Graph.AddLayer("TRAIN", LAYER_TYPE_FEATURE, kTrainFeatureType, 1);
  CFeatureLayer* layer = m_Graph.GetFeatureLayer(kTrainFeatureType);
  if (!layer) return;

  for (int row = 0; row < select.GetRcdCount(); ++row) {
    STRUCT_ATSDATA data{};
    std::strncpy(data.TrainNo, select.GetString(row, 0), sizeof data.TrainNo - 1);
    data.TrainID = select.GetUIntVal(row, 1);
    data.Dir = static_cast<BYTE>(select.GetIntVal(row, 2));
    data.ParentEdge = static_cast<DWORD>(select.GetIntVal(row, 3));
    data.Offset = select.GetFloatVal(row, 4);
    data.State = static_cast<BYTE>(select.GetIntVal(row, 5));
    data.HeadCode = static_cast<BYTE>(select.GetIntVal(row, 6));
    data.TDN = select.GetUIntVal(row, 7);
    // The previous values start as the current ones.
    std::memcpy(data.reserved3, &data, 48);
    auto* marker = new CAtsTrain(overview, data);
    if (!layer->AddAObject(marker)) {
      delete marker;
      continue;
    }
    AppendLiveUnit(this, marker, "ats", data.TrainNo, "ATS", RDB_TYPE_STRING, LiveKind::Train, TRAIN_DESCRIPTOR);
  }
}

void CGWnd::ApplyTrain(CBaseObj* obj, const SREALDB_VAR& value, int index) {
  if (!obj || obj->GetObjectShape() != SHAPE_ATSTRAIN) return;
  if (index < 0 || index >= m_ObjTable.GetUnitCount() || !m_ValueCache.GetUnit(index)) return;
  auto* marker = static_cast<CAtsTrain*>(obj);
  const int selected = DisplayHost().SelectedTrain();
  const int flag = selected >= 0 && selected == std::atoi(marker->GetTrianNo()) ? 1 : 0;
  if (marker->GetFlag() != flag) marker->SetFlag(flag);
  marker->SetValue(TRAIN_DESCRIPTOR, value);
  unsigned long colour = 0;
  if (CBaseObj* platform = marker->CheckArrivalPlatForm(colour)) {
    CLineStyle style = platform->GetLineStyle();
    style.m_color = static_cast<COLORREF>(colour);
    platform->SetLineStyle(style);
    CFRect rect = platform->GetObjectRect();
    InvalidateMapRect(&rect);
  }
  // The marker learns where it now stands only when it is drawn: redrawing the rectangle it had
  // places it anew, and the rectangle it has then (which the first redraw clipped it to, if it
  // moved) is redrawn as well, so the whole marker shows where the train is.
  const CFRect before = marker->GetObjectRect();
  CFRect rect = before;
  InvalidateMapRect(&rect);
  CFRect now = marker->GetObjectRect();
  if (now.left != before.left || now.right != before.right || now.top != before.top || now.bottom != before.bottom) {
    InvalidateMapRect(&now);
  }
}
