// The object tree with a checkbox on every item. Checking a parent checks its whole subtree; a
// parent whose children differ shows partial. Items are small integers (0 = none), stable until
// Clear().
// Threads: a mutex guards every call, so a GUI may read while a worker inserts.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "engine/FrameState.h"

enum class CheckState { Unchecked, Checked, Partial };

class ObjectTree {
 public:
  TreeItem Insert(TreeItem parent, const std::string& text, bool first);
  void Clear();
  void SetData(TreeItem item, int data);
  int Data(TreeItem item) const;
  std::string Text(TreeItem item) const;
  TreeItem Parent(TreeItem item) const;
  TreeItem FirstChild(TreeItem item) const;
  TreeItem NextSibling(TreeItem item) const;
  std::vector<TreeItem> Children(TreeItem item) const;  // kNoItem: the top level
  void Expand(TreeItem item);
  bool Expanded(TreeItem item) const;
  void SetChecked(TreeItem item, bool checked);
  CheckState Check(TreeItem item) const;
  int CountChecked() const;

 private:
  struct Item {
    std::string text;
    int data = 0;
    TreeItem parent = kNoItem;
    std::vector<TreeItem> children;
    CheckState check = CheckState::Unchecked;
    bool expanded = false;
  };
  bool Valid(TreeItem item) const { return item > 0 && static_cast<size_t>(item) <= m_items.size(); }
  Item& At(TreeItem item) { return m_items[static_cast<size_t>(item) - 1]; }
  const Item& At(TreeItem item) const { return m_items[static_cast<size_t>(item) - 1]; }
  const std::vector<TreeItem>& Siblings(TreeItem parent) const { return parent ? At(parent).children : m_top; }
  void CheckSubtree(TreeItem item, CheckState s);
  void UpdateAncestors(TreeItem item);

  mutable std::mutex m_mutex;
  std::vector<Item> m_items;
  std::vector<TreeItem> m_top;
};
