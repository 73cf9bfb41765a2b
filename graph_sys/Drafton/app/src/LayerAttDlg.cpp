// The layer table dialog.
#include "Drafton/LayerAttDlg.h"

#include <cstdio>

#include "EasyList.h"
#include "graph/LineStyle.h"
#include "graph/VGGraph.h"
#include "graph/VGLayer.h"

namespace {

// Shows the feature layers of a graph as rows of a list and lets single cells be read and changed.
// A row number is a position in the graph's feature layer list, and Layer() looks it up afresh on
// each call, so rows and list must keep the same order. The setters write to the layer at once
// rather than waiting for the dialog to be closed.
constexpr int kStyleCount = 5;
const char* const kStyleNames[kStyleCount] = {"实线", "虚线", "点线", "点画线", "双点画线"};
// Same index order as kStyleNames, but the last two names are spelled differently: a row filled at
// the start takes its name from kStyleNames, a row whose style was just chosen takes it from here.
const char* const kChosenStyleNames[kStyleCount] = {"实线", "虚线", "点线", "点划线", "双点划线"};

std::string Number(int value) {
  // Room for the longest 32-bit value, "-2147483648", which needs 12 bytes with its terminator.
  char text[16];
  std::snprintf(text, sizeof text, "%d", value);
  return text;
}

}  // namespace

const char* CDialogLayerAtt::StyleName(int style) {
  return style >= 0 && style < kStyleCount ? kStyleNames[style] : nullptr;
}

const char* CDialogLayerAtt::ChosenStyleName(int style) {
  return style >= 0 && style < kStyleCount ? kChosenStyleNames[style] : nullptr;
}

CDialogLayerAtt::CDialogLayerAtt(CVGGraph* graph, CWnd* pParent)
    : CDialog(IDD_LAYER_ATT, pParent), m_pGraph(graph) {}

void CDialogLayerAtt::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_LAYER_ATT_LIST, m_List);
}

// Gives null for a missing graph or list and for a row outside it, so callers test the result
// instead of checking the row themselves.
CVGLayer* CDialogLayerAtt::Layer(int row) {
  if (m_pGraph == nullptr || row < 0) return nullptr;
  CEasyList* layers = m_pGraph->GetAllFeatureLayers();
  if (layers == nullptr || row >= layers->GetListLen()) return nullptr;
  return static_cast<CVGLayer*>(layers->GetNth(row));
}

BOOL CDialogLayerAtt::OnInitDialog() {
  CDialog::OnInitDialog();
  m_ImageList.Create(16, 16, ILC_COLOR | ILC_MASK, 2, 2);
  m_List.SetImageList(&m_ImageList, LVSIL_SMALL);
  const struct {
    const char* heading;
    int width;
  } columns[] = {{"序号", 50}, {"名称", 80}, {"显示", 50}, {"可选", 60}, {"线型", 100}, {"颜色", 80}, {"线宽", 80}};
  // These column numbers are also the cases of GetCellValue and SetCellValue; a column moved here
  // must be moved there too.
  for (int c = 0; c < 7; ++c) m_List.InsertColumn(c, columns[c].heading, LVCFMT_LEFT, columns[c].width);
  CEasyList* layers = m_pGraph != nullptr ? m_pGraph->GetAllFeatureLayers() : nullptr;
  const int count = layers != nullptr ? layers->GetListLen() : 0;
  // An unknown pen style repeats the previous row's name.
  const char* styleText = "";
  for (int row = 0; row < count; ++row) {
    CVGLayer* layer = Layer(row);
    const CLineStyle style = layer->GetLineStyle();
    m_List.InsertItem(row, Number(row + 1).c_str());
    m_List.SetItemText(row, 1, layer->GetLayerName());
    m_List.SetItemText(row, 2, layer->IsClosed() ? "隐藏" : "显示");
    m_List.SetItemText(row, 3, layer->IsSelectable() ? "可选" : "不可选");
    // Styles 1, 9, 2 in three rows show 虚线, 虚线, 点线; an unknown style in the first row leaves its
    // cell empty.
    if (const char* name = StyleName(style.m_style)) styleText = name;
    m_List.SetItemText(row, 4, styleText);
    // Column 5 gets no text: the colour travels as the row's item data, which SetLayerColor
    // renews.
    m_List.SetItemData(row, style.m_color);
    m_List.SetItemText(row, 6, Number(style.m_width).c_str());
  }
  return TRUE;
}

// Columns 2 and 3 give the choice index that SetCellValue takes, 0 for shown or selectable. Column
// 6 gives the width itself, so a width of 3 reads as 3 but is set with index 2.
int CDialogLayerAtt::GetCellValue(int row, int column) {
  CVGLayer* layer = Layer(row);
  if (layer == nullptr) return 1;
  switch (column) {
    case 2: return layer->IsClosed() ? 1 : 0;
    case 3: return layer->IsSelectable() ? 0 : 1;
    case 4: return layer->GetLineStyle().m_style;
    case 5: return static_cast<int>(layer->GetLineStyle().m_color);
    case 6: return layer->GetLineStyle().m_width;
    default: return 1;
  }
}

void CDialogLayerAtt::SetCellValue(int row, int column, int index, int) {
  CVGLayer* layer = Layer(row);
  if (layer == nullptr) return;
  // The layer is changed even when the list window does not exist or lacks this row; only the cell
  // text is then skipped.
  const bool shown = m_List.GetSafeHwnd() != nullptr && row < m_List.GetItemCount();
  auto text = [&](const char* value) {
    if (shown) m_List.SetItemText(row, column, value);
  };
  switch (column) {
    case 2:
      if (index == 0) {
        text("显示");
        layer->OpenLayer();
      } else if (index == 1) {
        text("隐藏");
        layer->CloseLayer();
      }
      break;
    case 3:
      if (index == 0 || index == 1) {
        text(index == 0 ? "可选" : "不可选");
        layer->SetSelectable(index == 0 ? 1 : 0);
      }
      break;
    case 4:
      if (const char* name = ChosenStyleName(index)) {
        text(name);
        // The whole pen is read, one field changed and the pen written back, so colour and width
        // survive.
        CLineStyle style = layer->GetLineStyle();
        style.m_style = index;
        layer->SetLineStyle(style);
      }
      break;
    case 6:
      // Widths offered are 1 to 5; anything else is not a width.
      if (index >= 0 && index < 5) {
        text(Number(index + 1).c_str());
        CLineStyle style = layer->GetLineStyle();
        style.m_width = static_cast<short>(index + 1);
        layer->SetLineStyle(style);
      }
      break;
    default:
      break;
  }
}

void CDialogLayerAtt::SetLayerName(int row, const char* name) {
  // The layer keeps at most 39 bytes, cut at a character boundary.
  if (CVGLayer* layer = Layer(row)) layer->SetLayerName(name != nullptr ? name : "");
}

void CDialogLayerAtt::SetLayerColor(int row, COLORREF colour) {
  CVGLayer* layer = Layer(row);
  if (layer == nullptr) return;
  CLineStyle style = layer->GetLineStyle();
  style.m_color = colour;
  layer->SetLineStyle(style);
  if (m_List.GetSafeHwnd() != nullptr && row < m_List.GetItemCount()) m_List.SetItemData(row, colour);
}
