// The chooser dialog, built in code, and how it narrows its list.
#include "Chooser.h"

#include <algorithm>
#include <map>
#include <set>

#include "Havrel/Select.h"
#include "afxcmn.h"
#include "afxdlg.h"
#include "compat/dlg/template_items.h"
#include "compat/gbk.h"
#include "compat/res/resources.h"

namespace havrel {
namespace {

// Runs one modal pick over a fixed vector of entries and returns the index of the chosen one.
// Setup builds the tree from the model, raises ready_, then preselects and fills the list; after
// that a change of the tree selection or the search text leads to Refill, which rebuilds the rows.
// Tree items carry an index into nodes_ and rows an index into request.entries, so the choice can
// be read however the list is narrowed. Model and request are held by reference and must outlive
// the dialog.
constexpr char kTemplate[] = "HAVREL_CHOOSER";

const compat::res::ModuleResources& Resources() {
  // Built on the first call and never deleted, so the reference handed out stays good until the
  // process ends.
  static const compat::res::ModuleResources* table = [] {
    auto* made = new compat::res::ModuleResources;
    made->module = "Havrel chooser";
    compat::res::DialogTemplate dialog;
    dialog.name = compat::res::ResName(kTemplate);
    dialog.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
    dialog.caption = "选择";
    dialog.cx = 340;
    dialog.cy = 206;
    dialog.fontFace = "宋体";
    dialog.fontPointSize = 9;
    using compat::res::ChildItem;
    dialog.items.push_back(ChildItem("STATIC", "厂站:", 0xFFFF, 0, 7, 8, 60, 10));
    dialog.items.push_back(ChildItem(WC_TREEVIEW, "", kTreeId,
                                     TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS | WS_BORDER |
                                         WS_TABSTOP,
                                     7, 20, 112, 156));
    dialog.items.push_back(ChildItem("STATIC", "查找:", 0xFFFF, 0, 126, 8, 24, 10));
    dialog.items.push_back(ChildItem("EDIT", "", kSearchId, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 152, 6, 181, 12));
    dialog.items.push_back(ChildItem(WC_LISTVIEW, "", kListId,
                                     LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP, 126,
                                     20, 207, 156));
    dialog.items.push_back(ChildItem("STATIC", "", kMessageId, 0, 7, 186, 210, 10));
    dialog.items.push_back(ChildItem("BUTTON", "确定", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, 227, 184, 50, 14));
    dialog.items.push_back(ChildItem("BUTTON", "取消", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 283, 184, 50, 14));
    made->dialogs.push_back(dialog);
    return made;
  }();
  return *table;
}

const compat::res::ModuleRegistration g_resources(&Resources(), &Resources());

// Only text is folded here; the needle must already be in upper case, as Refill prepares it.
bool Contains(const std::string& text, const std::string& upperNeedle) {
  return gbk::Find(gbk::ToUpper(text), upperNeedle) >= 0;
}

class ChooserDialog : public CDialog {
 public:
  ChooserDialog(const Model& model, const ChooserRequest& request)
      : CDialog(kTemplate), model_(model), request_(request) {}

  // Stays -1 until OnOK stores an index into request.entries.
  int Chosen() const { return chosen_; }

  BOOL OnInitDialog() override {
    CDialog::OnInitDialog();
    tree_.Attach(::GetDlgItem(m_hWnd, kTreeId));
    list_.Attach(::GetDlgItem(m_hWnd, kListId));
    const char* captions[] = {"选择测点", "选择设备", "选择厂站"};
    // The captions stand in the order of ChooserMode; a new mode needs its caption at the same
    // position.
    SetWindowText(captions[static_cast<int>(request_.mode)]);
    list_.SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    list_.InsertColumn(0, "代码", LVCFMT_LEFT, 110);
    list_.InsertColumn(1, "描述", LVCFMT_LEFT, 140);
    list_.InsertColumn(2, request_.mode == ChooserMode::kPoint ? "类型" : "", LVCFMT_LEFT, 70);
    // Runs while ready_ is still false, so selecting the root inside it does not fill the list
    // before the start codes are looked at.
    BuildTree();
    ::SendDlgItemMessage(m_hWnd, kSearchId, EM_LIMITTEXT, 60, 0);
    if (!request_.search.empty()) ::SetDlgItemText(m_hWnd, kSearchId, request_.search.c_str());
    ready_ = true;
    Preselect();
    // Written after Preselect because Refill overwrites the message line each time it runs.
    if (!message_.empty()) SetDlgItemText(kMessageId, message_.c_str());
    return TRUE;
  }

  void OnOK() override {
    int item = list_.GetNextItem(-1, LVNI_SELECTED);
    if (item < 0) return;  // nothing chosen yet: OK is disabled, a key press does nothing either
    // The row's item data, not the row number, is the result: with entries 0 to 9 narrowed to 4
    // and 7, choosing the second row gives 7.
    chosen_ = static_cast<int>(list_.GetItemData(item));
    EndDialog(IDOK);
  }

 protected:
  afx_msg void OnDestroy() {
    // The wrappers only borrow the dialog's child windows, so they let go of the handles before
    // the windows are destroyed.
    tree_.Detach();
    list_.Detach();
    CDialog::OnDestroy();
  }
  afx_msg void OnTreeChanged(NMHDR*, LRESULT* result) {
    *result = 0;
    if (ready_) Refill();
  }
  afx_msg void OnListChanged(NMHDR*, LRESULT* result) {
    *result = 0;
    UpdateOk();
  }
  afx_msg void OnListDoubleClick(NMHDR*, LRESULT* result) {
    *result = 0;
    // A double click on empty list space reaches OnOK too, which returns without closing when no
    // row is selected.
    OnOK();
  }
  afx_msg void OnSearchChanged() {
    if (ready_) Refill();
  }
  DECLARE_MESSAGE_MAP()

 private:
  // What a tree item narrows the list to: everything, a group with its subtree, or one device.
  // BuildTree and AddGroup set exactly one of the three.
  struct Node {
    bool all = false;
    std::string group, device;
  };

  HTREEITEM AddNode(Node node, const std::string& text, HTREEITEM parent) {
    HTREEITEM item = tree_.InsertItem(text.c_str(), parent, TVI_LAST);
    // The index is stored before the push_back, when size() is still the position the node will
    // take. An index survives the vector's growth, where a pointer would not.
    tree_.SetItemData(item, nodes_.size());
    nodes_.push_back(std::move(node));
    return item;
  }

  void AddGroup(size_t g, HTREEITEM parent, int depth) {
    const Group& group = model_.groups[g];
    std::string text = group.desc.empty() ? group.code : group.desc + " (" + group.code + ")";
    HTREEITEM item = AddNode(Node{false, group.code, ""}, text, parent);
    groupItems_.emplace_back(group.code, item);
    // Bounds the recursion. Top groups have depth 0, so a group at depth 64 still gets its item
    // and devices, but its child groups get none.
    if (depth < 64) {
      for (size_t c : group.children) AddGroup(c, item, depth + 1);
    }
    // The map is filled for point picks only, so in the other modes this range is empty and the
    // tree holds groups alone.
    auto range = devicesByGroup_.equal_range(group.code);
    for (auto at = range.first; at != range.second; ++at) {
      const Device& d = *at->second;
      HTREEITEM device = AddNode(Node{false, "", d.code}, d.desc.empty() ? d.code : d.desc, item);
      deviceItems_.emplace_back(d.code, device);
    }
  }

  void BuildTree() {
    // Point picks can narrow the list to one device, so devices hang under their groups.
    if (request_.mode == ChooserMode::kPoint) {
      // The stored pointers lead into model_.devices, which must not change while the dialog is
      // open.
      for (const Device& d : model_.devices) devicesByGroup_.emplace(d.group, &d);
    }
    root_ = AddNode(Node{true, "", ""}, "全系统", TVI_ROOT);
    for (size_t g : model_.roots) AddGroup(g, root_, 0);
    tree_.Expand(root_, TVE_EXPAND);
    tree_.SelectItem(root_);
  }

  // Exact, case-sensitive match; the first item with the code wins, and null means the tree has no
  // such item.
  HTREEITEM Find(const std::vector<std::pair<std::string, HTREEITEM>>& items, const std::string& code) const {
    for (const auto& entry : items) {
      if (entry.first == code) return entry.second;
    }
    return nullptr;
  }

  // The list again from the entries under the tree's selection that match the search text.
  void Refill() {
    // Remembers the selected entry by its index in request.entries, as row numbers change with the
    // refill. It is selected again below if it still matches, otherwise the selection is lost and
    // OK goes grey.
    int keep = -1;
    int selected = list_.GetNextItem(-1, LVNI_SELECTED);
    if (selected >= 0) keep = static_cast<int>(list_.GetItemData(selected));
    list_.DeleteAllItems();
    HTREEITEM at = tree_.GetSelectedItem();
    const Node* node = at != nullptr ? &nodes_[tree_.GetItemData(at)] : nullptr;
    std::set<std::string> groups;
    if (node != nullptr && !node->group.empty()) {
      // Collected once per refill, so that choosing a group also lists the entries of the groups
      // below it.
      for (std::string& code : model_.Subtree(node->group)) groups.insert(std::move(code));
    }
    char search[128] = {};
    ::GetDlgItemText(m_hWnd, kSearchId, search, sizeof search);
    // Upper-cased once here for Contains. An empty needle switches the text test off, so every
    // entry under the tree selection is listed.
    std::string needle = gbk::ToUpper(search);
    int row = 0;
    for (size_t i = 0; i < request_.entries.size(); ++i) {
      const Entry& e = request_.entries[i];
      if (node != nullptr && !node->all) {
        if (!node->device.empty() && e.device != node->device) continue;
        if (!node->group.empty() && groups.count(e.group) == 0) continue;
      }
      if (!needle.empty() && !Contains(e.code, needle) && !Contains(e.desc, needle)) continue;
      list_.InsertItem(row, e.code.c_str());
      list_.SetItemText(row, 1, e.desc.c_str());
      list_.SetItemText(row, 2, e.detail.c_str());
      // Must be the index i and not the row, since OnOK, Preselect and the next Refill read it
      // back as an entry index.
      list_.SetItemData(row, i);
      if (static_cast<int>(i) == keep) list_.SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
      ++row;
    }
    SetDlgItemText(kMessageId, row == 0 ? "没有可选的对象" : "");
    UpdateOk();
  }

  void UpdateOk() {
    CWnd* ok = GetDlgItem(IDOK);
    if (ok != nullptr) ok->EnableWindow(list_.GetNextItem(-1, LVNI_SELECTED) >= 0);
  }

  void Preselect() {
    message_ = request_.message;
    int entry = -1;
    if (!request_.startEntry.empty()) {
      // Stops at the first match. Entries may share a code, as control points with several control
      // values do, and then the first of them is preselected.
      for (size_t i = 0; i < request_.entries.size() && entry < 0; ++i) {
        const Entry& e = request_.entries[i];
        if (e.code == request_.startEntry) entry = static_cast<int>(i);
      }
    }
    HTREEITEM node = nullptr;
    if (entry >= 0) {
      const Entry& e = request_.entries[static_cast<size_t>(entry)];
      // The device item is the narrowest place for the entry. Where the tree has none, as in a
      // device pick, its group is tried, and failing that the root is selected.
      if (!e.device.empty()) node = Find(deviceItems_, e.device);
      if (node == nullptr && !e.group.empty()) node = Find(groupItems_, e.group);
    } else if (!request_.startDevice.empty()) {
      node = Find(deviceItems_, request_.startDevice);
      // The start code may also name a group, so the tree can open on a station.
      if (node == nullptr) node = Find(groupItems_, request_.startDevice);
    }
    tree_.SelectItem(node != nullptr ? node : root_);
    if (node != nullptr) tree_.EnsureVisible(node);
    // Called outright because SelectItem need not send a change notice when the node was already
    // selected, as the root is after BuildTree.
    Refill();
    if (entry >= 0) {
      // The row is searched by item data. If the initial search text filters the entry out, no row
      // matches and nothing is selected.
      for (int row = 0; row < list_.GetItemCount(); ++row) {
        if (static_cast<int>(list_.GetItemData(row)) != entry) continue;
        list_.SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        list_.EnsureVisible(row, FALSE);
        break;
      }
    }
    // Replaces the caller's message, as a line about the preselection means little when there is
    // nothing to choose from.
    if (request_.entries.empty()) message_ = "没有可选的对象";
    UpdateOk();
  }

  const Model& model_;
  const ChooserRequest& request_;
  CTreeCtrl tree_;
  CListCtrl list_;
  std::vector<Node> nodes_;
  std::vector<std::pair<std::string, HTREEITEM>> groupItems_, deviceItems_;
  std::multimap<std::string, const Device*> devicesByGroup_;
  HTREEITEM root_ = nullptr;
  std::string message_;
  // Holds back the tree and search handlers while OnInitDialog is still building the controls.
  bool ready_ = false;
  int chosen_ = -1;
};

BEGIN_MESSAGE_MAP(ChooserDialog, CDialog)
  ON_WM_DESTROY()
  ON_NOTIFY(TVN_SELCHANGED, kTreeId, OnTreeChanged)
  ON_NOTIFY(LVN_ITEMCHANGED, kListId, OnListChanged)
  ON_NOTIFY(NM_DBLCLK, kListId, OnListDoubleClick)
  ON_EN_CHANGE(kSearchId, OnSearchChanged)
END_MESSAGE_MAP()

}  // namespace

int RunChooser(const Model& model, const ChooserRequest& request) {
  ChooserDialog dialog(model, request);
  INT_PTR result = dialog.DoModal();
  // A result other than IDOK gives -1, so 0 is a real choice: the first entry.
  return result == IDOK ? dialog.Chosen() : -1;
}

}  // namespace havrel
