// Tree items under a hidden root, their handles and the rows they show.
#include "tree_model.h"

#include <algorithm>
#include <atomic>
#include <cstdint>


namespace compat::cmn {
namespace {

// Keeps the items of a tree as nodes owned by one map from handle to node, while the parent and
// child links between them are plain pointers. Insert makes a node, links it under its parent and
// files it in the map. Erase undoes both from the leaves up, and Walk follows the links to list
// the rows in view. The handle counter is shared by the models of the process, so two trees do not
// hand out the same handle.
std::atomic<std::uintptr_t> g_nextHandle{0x1000};

void Walk(const TreeNode* node, std::vector<TreeNode*>& rows) {
  for (TreeNode* child : node->children) {
    rows.push_back(child);
    if (child->Expanded()) Walk(child, rows);
  }
}

}  // namespace

int TreeNode::Depth() const {
  // Starting at -1 discounts the hidden root: a top-level item has one ancestor and gets 0, its
  // child gets 1.
  int depth = -1;
  for (const TreeNode* at = parent; at != nullptr; at = at->parent) ++depth;
  return depth;
}

// The root is not in m_nodes, so Find cannot return it and Count leaves it out.
TreeModel::TreeModel() { m_root.state = TVIS_EXPANDED; }

TreeNode* TreeModel::Find(HTREEITEM handle) {
  if (handle == nullptr) return nullptr;
  auto found = m_nodes.find(handle);
  return found == m_nodes.end() ? nullptr : found->second.get();
}

TreeNode* TreeModel::Insert(HTREEITEM parentHandle, HTREEITEM after) {
  TreeNode* parent = (parentHandle == nullptr || parentHandle == TVI_ROOT) ? &m_root : Find(parentHandle);
  if (parent == nullptr) return nullptr;
  auto& siblings = parent->children;
  size_t at = siblings.size();
  if (after == TVI_FIRST) {
    at = 0;
  } else if (after == TVI_LAST || after == nullptr || after == TVI_SORT) {
    at = siblings.size();  // TVI_SORT places after the sort below, once the text is known
  } else {
    TreeNode* previous = Find(after);
    // A sibling from another branch is refused, since the search below would not find it in this
    // list.
    if (previous == nullptr || previous->parent != parent) return nullptr;
    at = static_cast<size_t>(std::find(siblings.begin(), siblings.end(), previous) - siblings.begin()) + 1;
  }
  auto node = std::make_unique<TreeNode>();
  node->handle = reinterpret_cast<HTREEITEM>(g_nextHandle.fetch_add(1));
  node->parent = parent;
  // The pointer is taken before the move into the map, which leaves node empty.
  TreeNode* made = node.get();
  siblings.insert(siblings.begin() + static_cast<std::ptrdiff_t>(at), made);
  m_nodes.emplace(made->handle, std::move(node));
  return made;
}

std::vector<TreeNode*> TreeModel::Subtree(TreeNode* node) {
  std::vector<TreeNode*> out;
  for (TreeNode* child : node->children) {
    // Children come before their parent: A holding B and D, with C under B, gives C, B, D, A.
    std::vector<TreeNode*> below = Subtree(child);
    out.insert(out.end(), below.begin(), below.end());
  }
  if (node != &m_root) out.push_back(node);
  return out;
}

void TreeModel::Erase(TreeNode* node) {
  if (node == &m_root) {
    // Loops over a copy because each nested Erase removes its node from the real list.
    for (TreeNode* child : std::vector<TreeNode*>(m_root.children)) Erase(child);
    return;
  }
  for (TreeNode* child : std::vector<TreeNode*>(node->children)) Erase(child);
  auto& siblings = node->parent->children;
  siblings.erase(std::remove(siblings.begin(), siblings.end(), node), siblings.end());
  // This frees the node, so it comes after the unlinking, and pointers to the node are dead from
  // here on.
  m_nodes.erase(node->handle);
}

std::vector<TreeNode*> TreeModel::VisibleRows() const {
  std::vector<TreeNode*> rows;
  Walk(&m_root, rows);
  return rows;
}

TreeNode* TreeModel::NextSibling(TreeNode* node) const {
  if (node == nullptr || node->parent == nullptr) return nullptr;
  auto& siblings = node->parent->children;
  auto at = std::find(siblings.begin(), siblings.end(), node);
  return (at == siblings.end() || at + 1 == siblings.end()) ? nullptr : *(at + 1);
}

TreeNode* TreeModel::PreviousSibling(TreeNode* node) const {
  if (node == nullptr || node->parent == nullptr) return nullptr;
  auto& siblings = node->parent->children;
  auto at = std::find(siblings.begin(), siblings.end(), node);
  return (at == siblings.end() || at == siblings.begin()) ? nullptr : *(at - 1);
}

}  // namespace compat::cmn
