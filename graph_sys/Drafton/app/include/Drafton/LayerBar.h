// The layer bar "图层管理": a docking bar with two tabs at its bottom, "属性管理" (the property
// page of the current selection) and "图层管理" (the layer tree). It is bound to the canvas of the
// current display window; the tree's context menu carries the layer commands (new layer or group,
// delete layer or group, visibility, current layer, the layer table, a layer's display sheet).
// Unbound, every command and click does nothing.
//
// The property page comes from a library that links after this one: it is made through the hooks
// of SetPropertyViewFactory, and an empty page stands in until they are set.
#pragma once

#include <functional>
#include <memory>

#include "Drafton/LayerTree.h"
#include "afxcmn.h"
#include "afxframe.h"
#include "compat/kits/SizingControlBar.h"

class CViewWnd;
class CVGLayer;

namespace drafton {

// What the layer bar asks of the property page it hosts. create makes the page's window as a
// child of parent with the given id (null when it cannot); the page deletes itself with its window.
struct PropertyViewFactory {
  std::function<CWnd*(CWnd* parent, UINT id)> create;
  std::function<void(CWnd* page, CViewWnd* canvas)> attach;
  std::function<void(CWnd* page)> detach;
  std::function<BOOL(CWnd* page)> isAttached;
};
void SetPropertyViewFactory(PropertyViewFactory factory);
const PropertyViewFactory& GetPropertyViewFactory();

}  // namespace drafton

// The tab control passes its pages' notifications and commands on to the bar.
class CLayerBarTabs : public CTabCtrl {
 protected:
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
};

class CQueryThemeBar : public CSizingControlBarG {
 public:
  static constexpr UINT kTabId = 103;
  static constexpr UINT kTreeId = 104;
  static constexpr UINT kEditId = 123;

  CQueryThemeBar() = default;
  ~CQueryThemeBar() override;

  int AttachView(CViewWnd* canvas);
  void Detach();
  int IsPropertyViewAttached();
  void RedrawCanvas();
  // 1 when the layer may go without taking the current layer with it.
  int CanDeleteLayer(CVGLayer* layer);

  CLayerTreeCtrl& Tree() { return m_wndTree; }
  CTabCtrl& Tabs() { return m_wndTabs; }
  CWnd* GetPropertyView() { return m_pPropertyView; }
  CViewWnd* GetCanvas() { return m_pCanvas; }
  // Shows the page of the current tab and hides the other.
  void ShowCurrentPage();
  // Names the page shown in the caption: "属性管理" until the layer tab is chosen.
  void ShowPageCaption();
  void ShowLayerMenu(CTreeCtrl* tree, HTREEITEM item, int x, int y);

  // The commands of the tree's context menu, on the tree's selected item.
  void OnToggleVisible();
  void OnLayerTable();
  // "图层属性...": the layer display sheet on a feature layer, one undo step (LayerDispApply.h).
  void OnLayerDisplaySheet();
  void OnSetWorkLayer();
  void OnDeleteLayer();
  void OnNewLayer();
  void OnDeleteLayerGroup();

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  // The bar's controls carry no commands: the frame's idle command update leaves them alone.
  void OnUpdateCmdUI(CFrameWnd* target, BOOL disableIfNoHandler) override;
  afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg LRESULT OnTreeChanged(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

 private:
  void OnTreeClick();
  void OnTreeRightClick();
  void SetItemVisible(HTREEITEM item, BOOL show);
  // The item under the cursor, selected; null when none (or unbound).
  HTREEITEM ItemUnderCursor(UINT* flags);

  CViewWnd* m_pCanvas = nullptr;
  CLayerTreeCtrl m_wndTree;
  CImageList m_ilTabs;
  CImageList m_ilTree;
  CWnd* m_pPropertyView = nullptr;
  // The stand-in page while no property view can be made.
  std::unique_ptr<CWnd> m_pEmptyPage;
  CLayerBarTabs m_wndTabs;
  CFont m_Font;
  CBitmap m_bmpMarkSet;
  CBitmap m_bmpMarkClear;
};
