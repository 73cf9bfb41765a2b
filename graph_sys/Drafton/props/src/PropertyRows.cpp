// The grid's rows: what each row is called, where its value comes from and how it is worded. The
// values are copied at each reload, so painting and clicks never read the objects.
#include <cstring>
#include <string>

#include "Drafton/PublicEdit.h"
#include "Drafton/ViewWnd.h"
#include "Drafton/props/PropertyView.h"
#include "Drafton/props/PropertyKindRows.h"
#include "Drafton/props/PropertyRowTables.h"
#include "EasyList.h"
#include "compat/gbk.h"
#include "compat/paths.h"
#include "graph/BaseObj.h"
#include "graph/FeatureLayer.h"
#include "graph/TextObj.h"
#include "graph/VGGraph.h"

namespace {

// The position is the index used by the display cases of GetRowValueText, so both must change
// together. Entry 0 keeps the index equal to the grid row.
const char* const kDisplayLabels[] = {"对象类型", "文件名", "图层个数", "工作图层", "可否缩放", "可否移动",
                                      "使用背景色", "画面背景色", "使用背景位图", "背景位图文件", "位图显示方式",
                                      "线宽可变"};
// Positions match the object cases of GetRowValueText. The wording counts too: SampleOfLabel picks
// a row's drawing by this text, so a renamed label loses it unless changed there as well.
const char* const kObjectLabels[] = {"对象类型", "对象名称", "对象可见", "对象锁定", "旋转角度", "属性是否随层",
                                     "边框线型", "边框线宽", "边框颜色", "对象背景色", "是否透明", "背景样式",
                                     "背景位图", "位图文件", "热链接", "脚本链接"};

const char* YesNo(int value) { return value ? "是" : "否"; }

CString Decimal(int value) {
  CString out;
  out.Format("%d", value);
  return out;
}

// Tells LoadCommonValues which shapes have their brush copied; polygons are tested there
// separately. For any other shape m_BrushStyle keeps its earlier content.
bool ReadsRectBrush(int shape) {
  static const int kShapes[] = {SHAPE_RECT,   SHAPE_ROUNDRECT,   SHAPE_ELLIPSE,    SHAPE_ELLIPSEARC, SHAPE_PIE,
                                SHAPE_TEXT,   SHAPE_IMAGE,       SHAPE_CLOCK,      SHAPE_POINT,      SHAPE_LINKNODE,
                                SHAPE_PLUGIN, SHAPE_POINTDEVICE, SHAPE_YAOCE,      SHAPE_CURVE,      SHAPE_BAR,
                                SHAPE_STATUS, SHAPE_SIGN,        SHAPE_REALSTRING, SHAPE_YAOKONG};
  for (int s : kShapes) {
    if (s == shape) return true;
  }
  return false;
}

// Gives null for a missing or an empty list, so callers need a single test.
CBaseObj* FirstObject(CEasyList* list) {
  return list && list->GetListLen() > 0 ? static_cast<CBaseObj*>(list->GetNth(0)) : nullptr;
}

// Compares pointers, not IDs: an equal object at another address doesn't count. A missing layer
// holds nothing.
bool LayerHolds(CFeatureLayer* layer, CBaseObj* obj) {
  const CEasyList* objects = layer ? layer->GetObjects() : nullptr;
  for (int i = 0; objects && i < objects->GetListLen(); ++i) {
    if (objects->GetNth(i) == obj) return true;
  }
  return false;
}

}  // namespace

namespace propview {

// Below the 16 common rows: an empty row, the kind's rows and one more empty row to scroll to.
int KindRowCount(int shape) {
  const int rows = static_cast<int>(KindRowLabels(shape).size());
  // 0 means the shape has no rows of its own; LoadRows then leaves the grid's size alone.
  return rows > 0 ? CPropertyView::kFirstKindIndex + 2 + rows : 0;
}

int KindRowLimit(int shape) {
  const int rows = static_cast<int>(KindRowLabels(shape).size());
  // One less than KindRowCount for a kind with rows, which leaves out the empty row at the end.
  // Without kind rows it is 16 + 1 = 17, the heading and the common rows.
  return rows > 0 ? CPropertyView::kFirstKindIndex + 1 + rows : CPropertyView::kObjectRows + 1;
}

CString ShortDisplayPath(const CString& path, const std::string& root) {
  // With an empty root the head would be just "\graph\", which could match a path that has nothing
  // to do with the root.
  if (root.empty()) return path;
  // The root and its "graph" folder are dropped only when the path really starts with them
  // (letter case aside); any other path is shown whole.
  const std::string full(static_cast<LPCSTR>(path));
  for (const char* graph : {"\\graph\\", "/graph/"}) {
    const std::string head = root + graph;
    // With root "D:\kv", "d:\KV\graph\a\b" becomes "a\b". The strict comparison of sizes keeps a
    // path that is nothing but the head from turning into an empty text.
    if (full.size() > head.size() && gbk::CompareNoCase(std::string_view(full).substr(0, head.size()), head) == 0) {
      return CString(full.substr(head.size()).c_str());
    }
  }
  return path;
}

}  // namespace propview

// The shape fetched here goes unused, but the call has an effect: it refreshes m_bHasScript and
// m_bHasHotLink, which GetRowValueText words at 14 and 15. PaintGrid asks for the label before the
// value, so those two rows show the fresh flags.
CString CPropertyView::GetRowLabel(int index) {
  int shape = 0;
  GetSelectedShape(&shape);
  if (index < 0) return CString();
  if (IsDisplayMode()) {
    // The limit is inclusive, as display indices count from the unpainted entry 0.
    return index <= kDisplayRows ? CString(kDisplayLabels[index]) : CString();
  }
  if (index < kObjectRows) return kObjectLabels[index];
  // Below kFirstKindIndex the subtraction wraps to a huge number; the test of index comes first
  // and turns the gap between common and kind rows into an empty label.
  const size_t kind = static_cast<size_t>(index - kFirstKindIndex);
  return index >= kFirstKindIndex && kind < m_KindLabels.size() ? CString(m_KindLabels[kind]) : CString();
}

// Words one value by the same index as GetRowLabel. Indices without a case, the empty row among
// them, give an empty text.
CString CPropertyView::GetRowValueText(int index) {
  if (IsDisplayMode()) {
    switch (index) {
      case 1: return m_strFileName;
      case 2: return Decimal(m_nLayerCount);
      case 3: return m_strWorkLayer;
      case 4: return YesNo(m_bZoomable);
      case 5: return YesNo(m_bMovable);
      case 6: return YesNo(m_bUseBackColor);
      case 7: return GetColorName(m_crBackColor);
      case 8: return YesNo(m_bUseBackBitmap);
      case 9: return m_strBackBitmap;
      case 10:
        switch (m_nBitmapMode) {
          case 0: return "居中";
          case 1: return "平铺";
          case 2: return "拉伸";
          default: return CString();
        }
      case 11: return YesNo(m_bLineWidthVar);
      default: return CString();
    }
  }
  switch (index) {
    case 0: {
      int shape = 0;
      // A selection of mixed shapes makes GetSelectedShape return 0, which leaves the type empty.
      return GetObjectTypeText(GetSelectedShape(&shape));
    }
    case 1: return m_strObjectName;
    case 2: return YesNo(m_bVisible);
    case 3: return YesNo(m_bLocked);
    case 4: return Decimal(m_nRotateAngle);
    // The flag is the reverse of the label: 0, no display mode of its own, means that the object
    // follows its layer and reads "是".
    case 5: return m_bSelfDispMode == 0 ? "是" : "否";
    case 6: return GetLineStyleName(m_LineStyle.m_style);
    // -1 marks a missing width and is worded; PaintGrid turns that wording back into 0 for its
    // bar.
    case 7: return m_LineStyle.m_width == -1 ? CString("无线宽") : Decimal(m_LineStyle.m_width);
    case 8: return GetColorName(m_LineStyle.m_color);
    case 9: return GetColorName(m_BrushStyle.m_color);
    case 10: return YesNo(m_BrushStyle.m_hollowFlag);
    case 11: return GetHatchStyleName(m_BrushStyle.m_style);
    case 12: return YesNo(m_BrushStyle.m_backImageFlag);
    case 13: return m_BrushStyle.m_backImageFlag ? CString(m_BrushStyle.GetBackImageName()) : CString();
    case 14: return m_bHasHotLink ? "热链接已设置√" : "热链接未设置╳";
    case 15: return m_bHasScript ? "脚本已设置√" : "脚本未设置╳";
    default: {
      // Checked against the texts' own size, so a kind with fewer texts than labels shows empty
      // cells.
      const size_t kind = static_cast<size_t>(index - kFirstKindIndex);
      return index >= kFirstKindIndex && kind < m_KindTexts.size() ? m_KindTexts[kind] : CString();
    }
  }
}

// Returns 1 when all selected objects have the first one's shape. The shape is stored even when
// the result is 0 for a mixed selection, but stays untouched when the view is detached or nothing
// is selected; LoadRows tells these cases apart by that. Also sets the script and hot link flags
// from the first object.
int CPropertyView::GetSelectedShape(int* shape) {
  CBaseObj* first = FirstObject(m_pSelList);
  if (!m_bAttached || !first) return 0;
  if (shape) *shape = first->GetObjectShape();
  m_bHasScript = first->GetScriptLen() >= 1 || first->GetScriptLenRun() > 0;
  // A hot link may lie in any layer, so each one is asked for links to the object's feature type
  // and ID, and a single hit is enough.
  if (m_pGraph) {
    int links = 0;
    CEasyList* layers = m_pGraph->GetAllFeatureLayers();
    for (int i = 0; layers && i < layers->GetListLen(); ++i) {
      CEasyList found;
      auto* layer = static_cast<CFeatureLayer*>(layers->GetNth(i));
      if (layer) layer->GetObjHotLinks(first->GetFeatureType(), first->GetObjectID(), found);
      links += found.GetListLen();
      found.DelAll(nullptr);
    }
    m_bHasHotLink = links > 0;
  }
  for (int i = 1; i < m_pSelList->GetListLen(); ++i) {
    auto* obj = static_cast<CBaseObj*>(m_pSelList->GetNth(i));
    // An empty entry counts as a different shape. A single selected object never enters this loop
    // and so gives 1.
    if (!obj || obj->GetObjectShape() != first->GetObjectShape()) return 0;
  }
  return 1;
}

CString CPropertyView::GetObjectTypeText(int allOneKind) {
  CBaseObj* first = FirstObject(m_pSelList);
  if (!allOneKind || IsDisplayMode() || !first) return CString();
  return GetObjectLayerName(first);
}

// Appends each layer's name and a comma to the list, so layers A and B give "A,B," with a comma at
// the end. The work layer's name replaces the old content of work; both stay unchanged when there
// is no graph.
void CPropertyView::GetWorkLayerChoices(CString& list, CString& work) {
  if (!m_bAttached || !m_pGraph) return;
  CFeatureLayer* workLayer = m_pGraph->GetWorkLayer();
  work.Format("%s", workLayer ? workLayer->GetLayerName() : "");
  CEasyList* layers = m_pGraph->GetAllFeatureLayers();
  for (int i = 0; layers && i < layers->GetListLen(); ++i) {
    auto* layer = static_cast<CFeatureLayer*>(layers->GetNth(i));
    if (!layer) continue;
    list += layer->GetLayerName();
    list += ",";
  }
}

CFeatureLayer* CPropertyView::FindObjectLayer(CBaseObj* obj) {
  if (!obj || !m_pGraph) return nullptr;
  // Feature type 0 points to the work layer. Membership is checked only if that layer's type is 0
  // too; a work layer of another type is returned as it is.
  if (obj->GetFeatureType() == 0) {
    CFeatureLayer* work = m_pGraph->GetWorkLayer();
    if (!work) return nullptr;
    if (work->GetFeatureType() == 0 && !LayerHolds(work, obj)) return nullptr;
    return work;
  }
  CEasyList* layers = m_pGraph->GetAllFeatureLayers();
  for (int i = 0; layers && i < layers->GetListLen(); ++i) {
    auto* layer = static_cast<CFeatureLayer*>(layers->GetNth(i));
    // The first layer of the object's type decides: if it doesn't hold the object, the search ends
    // with null and later layers aren't tried.
    if (layer && layer->GetFeatureType() == obj->GetFeatureType()) return LayerHolds(layer, obj) ? layer : nullptr;
  }
  return nullptr;
}

// Returns 0 and leaves the object as it was when no layer is found for it. The pen is a local
// copy, so clearing its width for texts doesn't touch the layer's style.
int CPropertyView::ApplyLayerStyles(CBaseObj* obj) {
  CFeatureLayer* layer = obj ? FindObjectLayer(obj) : nullptr;
  if (!layer) return 0;
  CLineStyle pen = layer->GetLineStyle();
  // A display file keeps a text's frame only with the text's own style: a text following its
  // layer has none, in memory as after opening the display again.
  if (dynamic_cast<CTextObj*>(obj)) pen.m_width = 0;
  obj->SetLineStyle(pen);
  obj->SetBrushStyle(layer->GetBrushStyle());
  return 1;
}

// Copies from the first selected object even if the selection is mixed. With nothing selected it
// returns early, and the line style that LoadRows took from the work layer stays in place.
void CPropertyView::LoadCommonValues() {
  CBaseObj* first = FirstObject(m_pSelList);
  if (!first || first->GetObjectShape() == SHAPE_NONE) return;
  m_nShape = first->GetObjectShape();
  m_bVisible = first->IsObjectVisible();
  m_bLocked = first->IsLock();
  m_nRotateAngle = static_cast<short>(first->GetRotateAngle());
  m_LineStyle = first->GetLineStyle();
  m_bSelfDispMode = first->IsSelfDispMode();
  m_strObjectName = first->GetObjectName();
  if (m_nShape == SHAPE_POLYGON || ReadsRectBrush(m_nShape)) {
    // A fresh style first: assignment keeps the target's picture name when the source has none.
    CBrushStyle fill;
    first->GetBrushStyle(fill);
    m_BrushStyle = CBrushStyle();
    m_BrushStyle = fill;
  }
}

CBaseObj* CPropertyView::FirstSelected() const { return FirstObject(m_pSelList); }

// Both lists are emptied first, so a mixed or empty selection leaves no rows of an earlier kind
// behind. Labels and texts are paired by position.
void CPropertyView::LoadKindRows() {
  m_KindLabels.clear();
  m_KindTexts.clear();
  int shape = 0;
  if (!GetSelectedShape(&shape)) return;
  m_KindLabels = propview::KindRowLabels(shape);
  m_KindTexts = propview::KindRowTexts(FirstSelected());
}

// Reloads all copied values. The current row is cleared and the editors hidden before the test for
// a graph, so this happens for a detached view too.
void CPropertyView::LoadRows() {
  ClearCurrentRow();
  HideEditors();
  if (!m_bAttached || !m_pGraph) return;
  // Must run before LoadCommonValues, which replaces the layer's line style with the object's own
  // if there is one.
  if (CFeatureLayer* work = m_pGraph->GetWorkLayer()) {
    m_LayerBrush = work->GetBrushStyle();
    m_LineStyle = work->GetLineStyle();
  }
  m_strFileName = propview::ShortDisplayPath(m_pGraph->GetFileName(), compat::KvRoot());
  CEasyList* layers = m_pGraph->GetAllFeatureLayers();
  m_nLayerCount = static_cast<short>(layers ? layers->GetListLen() : 0);
  CFeatureLayer* work = m_pGraph->GetWorkLayer();
  m_strWorkLayer.Format("%s", work ? work->GetLayerName() : "");
  const _mappara* head = m_pGraph->GetMapPara();
  m_bZoomable = head->bZoomable;
  m_bMovable = head->bMovable;
  m_bUseBackColor = head->bShowBkColor;
  m_crBackColor = head->crBkColor;
  m_bUseBackBitmap = head->bShowBkBmp;
  m_nBitmapMode = head->nBkBmpMode;
  m_bLineWidthVar = head->bLineWidthVar;
  // One byte longer than the header's field and zeroed: a name that fills the whole field has no
  // terminator, and the extra byte supplies it.
  char name[sizeof head->szBkBmpName + 1] = {};
  std::memcpy(name, head->szBkBmpName, sizeof head->szBkBmpName);
  m_strBackBitmap.Format("%s", name);
  LoadCommonValues();
  LoadKindRows();
  // The starting value shows afterwards whether any object was found. A mixed selection changes it
  // yet returns 0, so neither branch runs and the grid keeps its size.
  int shape = SHAPE_NONE;
  if (GetSelectedShape(&shape)) {
    if (const int rows = propview::KindRowCount(shape)) SetGridRows(rows);
  } else if (shape == SHAPE_NONE) {
    SetGridRows(18);
  }
  // Values may be loaded before the window exists; there is nothing to repaint then.
  if (m_hWnd) Invalidate(TRUE);
}
