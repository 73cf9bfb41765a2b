// The layer bar: its tabs and pages, binding to a canvas, clicks on the tree and the context menu.
#include "Drafton/LayerBar.h"

#include "Drafton/ViewWnd.h"
#include "graph/FeatureLayer.h"
#include "app_ids.h"
#include "graph/GroupLayer.h"
#include "graph/VGGraph.h"

namespace drafton {
namespace {

// Runs a docking bar whose two tabs share one page area, holding a property view and the layer
// tree. The pages are children of the tab control, so what they report reaches that control first,
// and it passes the messages on to the bar, where WindowProc turns clicks into actions. The
// property view comes from one factory shared by the whole program; without a create function in
// it when the bar is created, a blank window takes the page. AttachView and Detach tie both pages
// to a canvas and release them. Clicks on the tree change which layers are shown or open a menu,
// whose commands come back to the bar.
PropertyViewFactory& Factory() {
  static PropertyViewFactory factory;
  return factory;
}

}  // namespace

// The bar calls create once, in OnCreate, but reads the factory again in AttachView, Detach and
// IsPropertyViewAttached. A factory replaced after that would be handed a view made by the earlier
// one.
void SetPropertyViewFactory(PropertyViewFactory factory) { Factory() = std::move(factory); }
const PropertyViewFactory& GetPropertyViewFactory() { return Factory(); }

}  // namespace drafton

// CLayerBarTabs ----------------------------------------------------------------------------------

BOOL CLayerBarTabs::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  // Reflection first (the tree's drag), then the bar hears what its pages say.
  if (CTabCtrl::OnNotify(wParam, lParam, pResult)) return TRUE;
  // A control notifies its parent, which for the pages is this tab control, so without this step
  // the bar would not hear of clicks on the tree. The bar's answer goes back to the page through
  // pResult.
  CWnd* bar = GetParent();
  if (bar == nullptr) return FALSE;
  *pResult = bar->SendMessage(WM_NOTIFY, wParam, lParam);
  return TRUE;
}

// Passes on commands the tab control does not handle itself, and reports them as handled whatever
// the bar answers.
BOOL CLayerBarTabs::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (CTabCtrl::OnCommand(wParam, lParam)) return TRUE;
  CWnd* bar = GetParent();
  if (bar == nullptr) return FALSE;
  bar->SendMessage(WM_COMMAND, wParam, lParam);
  return TRUE;
}

// CQueryThemeBar ---------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CQueryThemeBar, CSizingControlBarG)
ON_WM_CREATE()
ON_WM_SIZE()
ON_MESSAGE(WM_LAYER_TREE_CHANGED, OnTreeChanged)
ON_COMMAND(IDM_LAYER_VISIBLE, OnToggleVisible)
ON_COMMAND(IDM_LAYER_TABLE, OnLayerTable)
ON_COMMAND(IDM_LAYER_DISP_SHEET, OnLayerDisplaySheet)
ON_COMMAND(IDM_LAYER_CURRENT, OnSetWorkLayer)
ON_COMMAND(IDM_LAYER_DELETE, OnDeleteLayer)
ON_COMMAND(IDM_LAYER_NEW, OnNewLayer)
ON_COMMAND(IDM_LAYER_GROUP_DELETE, OnDeleteLayerGroup)
END_MESSAGE_MAP()

CQueryThemeBar::~CQueryThemeBar() {
  m_bmpMarkSet.DeleteObject();
  m_bmpMarkClear.DeleteObject();
}

int CQueryThemeBar::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  if (CSizingControlBarG::OnCreate(lpCreateStruct) == -1) return -1;
  SetSCBStyle(GetSCBStyle() | SCBS_SHOWEDGES | SCBS_SIZECHILD);
  // The point size is in tenths, so the fallback font is 8 point. With neither font the bar is not
  // created.
  if (!m_Font.CreateStockObject(DEFAULT_GUI_FONT) && !m_Font.CreatePointFont(80, "MS Sans Serif")) return -1;
  // The tab picture is drawn on pure green (it is the palette bar's too); the second tab shows
  // the tree's layer picture.
  m_ilTabs.Create(IDB_PALETTE_TAB, 16, 1, RGB(0, 255, 0));
  m_ilTree.Create(IDB_LAYER_TREE, 16, 0, RGB(255, 255, 255));
  CBitmap layerPicture;
  if (m_ilTabs.GetSafeHandle() != nullptr && layerPicture.LoadBitmap(IDB_LAYER_TREE)) {
    // Add copies the picture into the list, so the local bitmap may go at the end of the function.
    // Its images follow those already there.
    m_ilTabs.Add(&layerPicture, RGB(255, 255, 255));
  }

  // The windows start with empty rectangles; OnSize gives them their places.
  if (!m_wndTabs.Create(WS_CHILD | WS_VISIBLE | TCS_BOTTOM, CRect(0, 0, 0, 0), this, kTabId)) return -1;
  m_wndTabs.SetFont(&m_Font, TRUE);
  m_wndTabs.SetImageList(&m_ilTabs);
  // The order of insertion gives the tabs their meaning: ShowCurrentPage takes index 0 for the
  // properties, and ShowPageCaption takes index 1 for the layers.
  m_wndTabs.InsertItem(0, "属性管理", 0);
  m_wndTabs.InsertItem(1, "图层管理", 1);

  // TVS_CHECKBOXES supplies the state icons that OnTreeClick looks for.
  const DWORD treeStyle =
      WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_CHECKBOXES;
  if (!m_wndTree.Create(treeStyle, CRect(0, 0, 0, 0), &m_wndTabs, kTreeId)) return -1;
  m_wndTree.ModifyStyleEx(0, WS_EX_CLIENTEDGE);
  m_wndTree.SetImageList(&m_ilTree, TVSIL_NORMAL);
  m_wndTree.SetOwnerBar(this);

  const drafton::PropertyViewFactory& factory = drafton::GetPropertyViewFactory();
  if (factory.create) {
    m_pPropertyView = factory.create(&m_wndTabs, 0);
    // A factory that makes no view fails the creation of the whole bar; the blank page is used
    // only when there is no create function.
    if (m_pPropertyView == nullptr) return -1;
  } else {
    m_pEmptyPage = std::make_unique<CWnd>();
    if (!m_pEmptyPage->Create(nullptr, "", WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(0, 0, 0, 0), &m_wndTabs, 0)) {
      return -1;
    }
    // m_pEmptyPage owns the blank window and m_pPropertyView only points to it. Their being equal
    // is how the other methods know that no factory view is present.
    m_pPropertyView = m_pEmptyPage.get();
  }
  if (!m_pPropertyView->IsWindowVisible()) m_pPropertyView->ShowWindow(SW_SHOW);
  m_pPropertyView->ModifyStyleEx(0, WS_EX_CLIENTEDGE);
  return 0;
}

void CQueryThemeBar::OnSize(UINT nType, int cx, int cy) {
  CSizingControlBarG::OnSize(nType, cx, cy);
  // A size message can arrive before the tabs exist.
  if (GetSafeHwnd() == nullptr || m_wndTabs.GetSafeHwnd() == nullptr) return;
  CRect client;
  GetClientRect(&client);
  m_wndTabs.MoveWindow(client, TRUE);
  CRect page;
  m_wndTabs.GetClientRect(&page);
  // Reduces the tab control's client area to the part left beside its tabs. Both pages get this
  // same rectangle, in the coordinates of their parent, and ShowCurrentPage then hides one of
  // them.
  m_wndTabs.AdjustRect(FALSE, &page);
  if (m_wndTree.GetSafeHwnd() != nullptr) m_wndTree.MoveWindow(page, TRUE);
  if (m_pPropertyView != nullptr && m_pPropertyView->GetSafeHwnd() != nullptr) m_pPropertyView->MoveWindow(page, TRUE);
  ShowCurrentPage();
}

// Leaves everything as it is when there is no tab window or no tab is selected; otherwise shows
// one page, hides the other and brings the caption into line.
void CQueryThemeBar::ShowCurrentPage() {
  const int tab = m_wndTabs.GetSafeHwnd() != nullptr ? m_wndTabs.GetCurSel() : -1;
  if (tab < 0) return;
  const bool properties = tab == 0;
  if (m_pPropertyView != nullptr && m_pPropertyView->GetSafeHwnd() != nullptr) {
    m_pPropertyView->ShowWindow(properties ? SW_SHOW : SW_HIDE);
  }
  if (m_wndTree.GetSafeHwnd() != nullptr) m_wndTree.ShowWindow(properties ? SW_HIDE : SW_SHOW);
  ShowPageCaption();
}

// The caption names the page shown (the property grid until the layer tab is chosen), not the
// bar's first name: "图层管理" over the property grid sent engineers to the wrong tab.
void CQueryThemeBar::ShowPageCaption() {
  const bool layers = m_wndTabs.GetSafeHwnd() != nullptr && m_wndTabs.GetCurSel() == 1;
  const char* caption = layers ? "图层管理" : "属性管理";
  CString shown;
  GetWindowText(shown);
  // This runs on every resize too, so an unchanged caption returns before the frame is redrawn.
  if (shown == caption) return;
  SetWindowText(caption);
  RedrawWindow(nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
}

// The tab control's id is also the id of the command "加入符号库", whose update handler in the
// editing view would disable the tabs, and with them both pages, whenever no group is selected.
void CQueryThemeBar::OnUpdateCmdUI(CFrameWnd* target, BOOL disableIfNoHandler) {
  (void)target;
  (void)disableIfNoHandler;
}

// Acts on clicks before the base class sees them and still passes them on. Clicks on the tabs come
// straight from the tab control, those on the tree by way of CLayerBarTabs::OnNotify.
LRESULT CQueryThemeBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NOTIFY && lParam != 0) {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header->idFrom == kTabId && header->code == static_cast<UINT>(NM_CLICK)) {
      ShowCurrentPage();
    } else if (header->idFrom == kTreeId && header->code == static_cast<UINT>(NM_CLICK)) {
      OnTreeClick();
    } else if (header->idFrom == kTreeId && header->code == static_cast<UINT>(NM_RCLICK)) {
      OnTreeRightClick();
    }
  } else if (message == WM_COMMAND && HIWORD(wParam) == EN_CHANGE && LOWORD(wParam) == kEditId) {
    // Text changes in this edit control stop here and reach neither the base class nor the message
    // map.
    return 0;
  }
  return CSizingControlBarG::WindowProc(message, wParam, lParam);
}

int CQueryThemeBar::AttachView(CViewWnd* canvas) {
  m_pCanvas = canvas;
  m_wndTree.AttachView(canvas);
  const drafton::PropertyViewFactory& factory = drafton::GetPropertyViewFactory();
  // The blank page did not come from the factory, so it must not be handed to the factory's
  // functions; Detach and IsPropertyViewAttached make the same test.
  if (m_pPropertyView != nullptr && m_pPropertyView != m_pEmptyPage.get() && factory.attach) {
    factory.attach(m_pPropertyView, canvas);
  }
  return 1;
}

void CQueryThemeBar::Detach() {
  m_pCanvas = nullptr;
  m_wndTree.Detach();
  const drafton::PropertyViewFactory& factory = drafton::GetPropertyViewFactory();
  if (m_pPropertyView != nullptr && m_pPropertyView != m_pEmptyPage.get() && factory.detach) {
    factory.detach(m_pPropertyView);
  }
}

int CQueryThemeBar::IsPropertyViewAttached() {
  const drafton::PropertyViewFactory& factory = drafton::GetPropertyViewFactory();
  if (m_pPropertyView == nullptr || m_pPropertyView == m_pEmptyPage.get() || !factory.isAttached) return 0;
  return factory.isAttached(m_pPropertyView) ? 1 : 0;
}

// Redraws the canvas and its overview, or does nothing while the tree has no canvas. OnTreeChanged
// redraws the canvas alone.
void CQueryThemeBar::RedrawCanvas() {
  if (!m_wndTree.IsAttached() || m_wndTree.GetCanvas() == nullptr) return;
  m_wndTree.GetCanvas()->GetGraphGUI()->ReDraw(FALSE);
  m_wndTree.GetCanvas()->UpdateOverview();
}

LRESULT CQueryThemeBar::OnTreeChanged(WPARAM, LPARAM) {
  if (!m_wndTree.IsAttached() || m_wndTree.GetCanvas() == nullptr) return 0;
  m_wndTree.GetCanvas()->GetGraphGUI()->ReDraw(FALSE);
  return 1;
}

// Answers 0 for the current layer and for a group whose feature layers include it. Everything else
// gives 1, even a null layer or a graph without a current layer.
int CQueryThemeBar::CanDeleteLayer(CVGLayer* layer) {
  CVGGraph* graph = m_wndTree.GetGraph();
  CVGLayer* work = graph != nullptr ? graph->GetWorkLayer() : nullptr;
  if (work == nullptr || layer == nullptr) return 1;
  if (layer == work) return 0;
  if (layer->GetLayerType() == LAYER_TYPE_GROUP &&
      static_cast<CGroupLayer*>(layer)->GetAllFeatureLayers()->Find(work) >= 0) {
    return 0;
  }
  return 1;
}

// Uses the cursor's position at the time of the call, and selects the item it finds because the
// menu commands work on the selected item. While the tree is unattached, flags is not written, so
// callers set it to 0 first.
HTREEITEM CQueryThemeBar::ItemUnderCursor(UINT* flags) {
  if (!m_wndTree.IsAttached()) return nullptr;
  CPoint point;
  GetCursorPos(&point);
  m_wndTree.ScreenToClient(&point);
  HTREEITEM item = m_wndTree.HitTest(point, flags);
  if (item != nullptr) m_wndTree.SelectItem(item);
  return item;
}

void CQueryThemeBar::OnTreeClick() {
  UINT flags = 0;
  HTREEITEM item = ItemUnderCursor(&flags);
  // Only a click on the check box changes visibility; one on the label or icon merely selects the
  // item.
  if (item == nullptr || (flags & TVHT_ONITEMSTATEICON) == 0) return;
  // The box itself changes after this notification: the new state is the opposite of the present.
  SetItemVisible(item, m_wndTree.GetCheck(item) ? FALSE : TRUE);
  RedrawCanvas();
}

void CQueryThemeBar::OnTreeRightClick() {
  UINT flags = 0;
  HTREEITEM item = ItemUnderCursor(&flags);
  if (item == nullptr || (flags & (TVHT_ONITEMLABEL | TVHT_ONITEMICON)) == 0) return;
  // Tree client coordinates, since ShowLayerMenu converts them back to the screen.
  CPoint point;
  GetCursorPos(&point);
  m_wndTree.ScreenToClient(&point);
  ShowLayerMenu(&m_wndTree, item, point.x, point.y);
}

void CQueryThemeBar::SetItemVisible(HTREEITEM item, BOOL show) {
  CVGLayer* layer = m_wndTree.ItemLayer(item);
  if (layer == nullptr) return;
  // This must come before the walk below, which reads each layer's new state to set its box.
  // Redrawing is left to the callers, OnTreeClick and OnToggleVisible.
  m_wndTree.SetLayerVisible(layer, show);
  // The boxes below a group follow its layers (the clicked box changes by itself).
  struct Walk {
    CLayerTreeCtrl& tree;
    void operator()(HTREEITEM parent) {
      for (HTREEITEM child = tree.GetChildItem(parent); child != nullptr; child = tree.GetNextSiblingItem(child)) {
        if (CVGLayer* below = tree.ItemLayer(child)) tree.SetCheck(child, below->IsClosed() ? FALSE : TRUE);
        (*this)(child);
      }
    }
  };
  Walk{m_wndTree}(item);
  // The display file keeps which layers are shown.
  m_wndTree.MarkModified();
}

void CQueryThemeBar::ShowLayerMenu(CTreeCtrl* tree, HTREEITEM item, int x, int y) {
  if (tree == nullptr || item == nullptr) return;
  CMenu menu;
  if (!menu.LoadMenu(IDR_LAYER_MENU)) return;
  // Read as signed to tell three cases apart: a positive value is a layer pointer, a negative one
  // marks an item that gets the group menu without a layer, and zero leads to no menu.
  const auto data = static_cast<intptr_t>(tree->GetItemData(item));
  CVGLayer* layer = data > 0 ? reinterpret_cast<CVGLayer*>(data) : nullptr;
  CMenu* popup = nullptr;
  // A menu holds only the handles of its bitmaps, so these must outlive TrackPopupMenu and cannot
  // be local to the lambda. A picture that fails to load leaves its entry plain.
  CBitmap pictures[5];
  auto picture = [&](CMenu* on, int slot, UINT position, UINT bitmap) {
    if (pictures[slot].LoadBitmap(bitmap)) on->SetMenuItemBitmaps(position, MF_BYPOSITION, &pictures[slot], &pictures[slot]);
  };
  if (data < 0 || (layer != nullptr && layer->GetLayerType() == LAYER_TYPE_GROUP)) {
    popup = menu.GetSubMenu(2);
    if (popup == nullptr) return;
    picture(popup, 0, 0, IDB_LAYER_NEW);
    picture(popup, 1, 2, IDB_LAYER_GROUP_DELETE);
    if (data < 0) popup->EnableMenuItem(IDM_LAYER_GROUP_DELETE, MF_BYCOMMAND | MF_GRAYED);
  } else if (layer != nullptr && layer->GetLayerType() == LAYER_TYPE_FEATURE) {
    popup = menu.GetSubMenu(1);
    if (popup == nullptr) return;
    // The marks of the previous menu are released first, because a bitmap object must be empty
    // before it loads another picture.
    m_bmpMarkClear.DeleteObject();
    m_bmpMarkSet.DeleteObject();
    m_bmpMarkClear.LoadBitmap(IDB_MARK_CLEAR);
    m_bmpMarkSet.LoadBitmap(IDB_MARK_SET);
    // The first bitmap is for the unchecked state, the second for the checked one; the next line
    // decides which appears.
    popup->SetMenuItemBitmaps(0, MF_BYPOSITION, &m_bmpMarkClear, &m_bmpMarkSet);
    popup->CheckMenuItem(IDM_LAYER_VISIBLE, MF_BYCOMMAND | (layer->IsClosed() ? MF_UNCHECKED : MF_CHECKED));
    // Positions count from 0 and include separators, so a change to the menu resource must be
    // matched here.
    picture(popup, 2, 4, IDB_LAYER_ZOOM);
    picture(popup, 3, 6, IDB_LAYER_CURRENT);
    picture(popup, 4, 8, IDB_LAYER_DELETE);
    // Computed for the menu, which has no place for it: deleting the current layer stays offered,
    // and the tree then makes another layer current.
    CanDeleteLayer(layer);
  } else {
    return;
  }
  CPoint at(x, y);
  tree->ClientToScreen(&at);
  // The chosen command is sent to this bar, whose message map runs the handler. The handlers take
  // the tree's selected item, not the item passed here, so the two must be the same.
  popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, at.x, at.y, this);
}
