// The layer tree of the layer bar: the layers of the bound canvas's display under the root
// "图层控制" (groups in 【】, the current layer in [ ]), a check box per item for the layer's
// visibility, drag and drop that moves layers into, out of and between groups, and the removal
// of layers for the bar's delete commands. Every change to the tree is made to the display's
// layer lists at once, so the two always agree; a drop that breaks a rule changes neither.
#pragma once

#include <cstdint>

#include "afxcmn.h"

class CViewWnd;
class CVGGraph;
class CVGLayer;
class CGroupLayer;
class CFeatureLayer;
class CEasyList;

#define WM_LAYER_TREE_CHANGED (WM_USER + 101)

class CLayerTreeCtrl : public CTreeCtrl {
 public:
  static constexpr UINT kHoverTimer = 1;
  static constexpr UINT kScrollTimer = 2;
  static constexpr UINT kScrollPeriod = 40;
  static constexpr UINT kHoverPeriod = 800;
  // A drag notification sooner than this after the press is taken for a shaky click.
  static constexpr unsigned kMinPressToDrag = 60;

  CLayerTreeCtrl() = default;
  ~CLayerTreeCtrl() override;

  void SetOwnerBar(CWnd* bar) {
    if (bar != nullptr) m_pOwnerBar = bar;
  }
  void AttachView(CViewWnd* canvas);
  void Detach();
  int IsAttached() const { return m_bAttached; }
  void FillTree();
  void SetLayerVisible(CVGLayer* layer, int show);
  // 1 when a feature layer was removed; 0 otherwise (a group is removed all the same).
  int DeleteLayer(CVGLayer* layer, CGroupLayer* group);
  // The bound display changed in what its file stores (layers, their order, flags or styles).
  void MarkModified();

  CViewWnd* GetCanvas() const { return m_pCanvas; }
  CVGGraph* GetGraph() const { return m_pGraph; }
  HTREEITEM GetWorkLayerItem() const { return m_hWorkLayerItem; }
  void SetWorkLayerItem(HTREEITEM item) { m_hWorkLayerItem = item; }
  BOOL IsDragging() const { return m_bDragging; }
  unsigned GetScrollTicks() const { return m_nScrollTicks; }
  UINT GetScrollTimer() const { return m_nScrollTimer; }

  // The layer an item stands for: null for the root and for items without data.
  CVGLayer* ItemLayer(HTREEITEM item) const;
  BOOL IsRootItem(HTREEITEM item) const;
  // Index of the first layer of list whose name equals name; -1 when none.
  static int FindLayerByName(CEasyList* list, const char* name);

 protected:
  afx_msg void OnBeginDrag(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
  afx_msg void OnMouseMove(UINT nFlags, CPoint point);
  afx_msg void OnTimer(UINT_PTR nIDEvent);
  DECLARE_MESSAGE_MAP()

 private:
  CFeatureLayer* PrepareWorkLayer();
  void AddGroupItems(HTREEITEM parent, CGroupLayer* group, CVGLayer* workLayer);
  HTREEITEM AddLayerItem(HTREEITEM parent, CVGLayer* layer, CVGLayer* workLayer);
  // After the work layer went (the display's cleared): the feature layer now at its position, or
  // the last, becomes the work layer.
  void PickWorkLayer(int position);
  // Objects of the layers leave the canvas's selection; nothing is deleted.
  void Unselect(CEasyList* featureLayers);
  void EndDrag();
  bool DropBreaksRule(HTREEITEM target);
  HTREEITEM CopyItem(HTREEITEM item, HTREEITEM parent, HTREEITEM after);
  HTREEITEM CopyBranch(HTREEITEM item, HTREEITEM parent, HTREEITEM after);
  // false when the lists cannot make the move (nothing changed).
  bool MoveLayer(HTREEITEM dragged, HTREEITEM drop);
  void ScrollTick();

  CWnd* m_pOwnerBar = nullptr;
  CViewWnd* m_pCanvas = nullptr;
  CVGGraph* m_pGraph = nullptr;
  HTREEITEM m_hWorkLayerItem = nullptr;
  int m_bAttached = 0;
  unsigned m_nScrollTicks = 0;
  UINT m_nScrollTimer = 0;
  CPoint m_LastPoint{0, 0};
  UINT m_nHoverTimer = 0;
  std::uint64_t m_PressTime = 0;
  BOOL m_bDragging = FALSE;
  CImageList* m_pDragImage = nullptr;
  HTREEITEM m_hDragItem = nullptr;
  HTREEITEM m_hDropTarget = nullptr;
};
