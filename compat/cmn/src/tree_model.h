// The items of a tree control apart from its window: a node per item under a hidden root, handles
// unique in the process (a handle of a deleted item or of another tree finds nothing), and the
// rows that expanded branches show.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "compat/cmn/common_defs.h"

namespace compat::cmn {

struct TreeNode {
  HTREEITEM handle = nullptr;
  std::string text;
  int image = 0;
  int selectedImage = 0;
  int childrenFlag = 0;  // cChildren: 1 shows a button before any child is added
  LPARAM data = 0;
  UINT state = 0;
  TreeNode* parent = nullptr;
  std::vector<TreeNode*> children;

  bool Expanded() const { return (state & TVIS_EXPANDED) != 0; }
  bool HasChildren() const { return !children.empty() || childrenFlag > 0; }
  int Depth() const;
};

class TreeModel {
 public:
  TreeModel();
  TreeNode& Root() { return m_root; }
  TreeNode* Find(HTREEITEM handle);
  // Null for a bad parent or insertion point.
  TreeNode* Insert(HTREEITEM parent, HTREEITEM after);
  // The node and its subtree, children first, for announcing before they go.
  std::vector<TreeNode*> Subtree(TreeNode* node);
  void Erase(TreeNode* node);
  size_t Count() const { return m_nodes.size(); }
  // Rows shown: items whose ancestors are all expanded, in order.
  std::vector<TreeNode*> VisibleRows() const;
  TreeNode* NextSibling(TreeNode* node) const;
  TreeNode* PreviousSibling(TreeNode* node) const;

 private:
  TreeNode m_root;
  std::unordered_map<HTREEITEM, std::unique_ptr<TreeNode>> m_nodes;
};

}  // namespace compat::cmn
