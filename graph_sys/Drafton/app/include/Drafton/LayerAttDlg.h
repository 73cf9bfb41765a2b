// The layer table: one row per feature layer of a display (number, name, shown, selectable, pen
// style, colour, width). Each change made in the table is applied to the layer at once; leaving
// with 关闭 or 取消 keeps them. The table's in-place editors reach the layers through the four
// cell operations below.
#pragma once

#include "Drafton/Listctrl/ListCtrlEx.h"
#include "afxcmn.h"
#include "afxdlg.h"
#include "app_ids.h"

class CVGGraph;
class CVGLayer;

class CDialogLayerAtt : public CDialog, public IListCellOwner {
 public:
  CDialogLayerAtt(CVGGraph* graph, CWnd* pParent = nullptr);

  BOOL OnInitDialog() override;
  int GetCellValue(int row, int column) override;
  void SetCellValue(int row, int column, int index, int reserved) override;
  void SetLayerName(int row, const char* name) override;
  void SetLayerColor(int row, COLORREF colour) override;
  CListCtrlEx& List() { return m_List; }

  // The pen style names of the initial fill and of a choice made in the table.
  static const char* StyleName(int style);
  static const char* ChosenStyleName(int style);

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  CVGLayer* Layer(int row);

  CListCtrlEx m_List;
  CImageList m_ImageList;
  CVGGraph* m_pGraph;
};
