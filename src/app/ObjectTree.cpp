/*
 * Holds the tree as a flat vector whose 1-based positions are the item ids, each item listing its
 * children's ids, plus a separate top-level list. Every public call takes m_mutex; CheckSubtree
 * and UpdateAncestors take none and run under the lock of SetChecked or Insert. A check travels
 * down the subtree, then each ancestor is rebuilt from its children.
 */
#include "app/ObjectTree.h"

#include <algorithm>

TreeItem ObjectTree::Insert(TreeItem parent, const std::string& text, bool first) {
  std::lock_guard lock(m_mutex);
  if (parent != kNoItem && !Valid(parent)) return kNoItem;
  m_items.push_back(Item{text, 0, parent, {}, CheckState::Unchecked, false});
  // The id is the new size, so ids start at 1 and 0 stays free for kNoItem; after Clear the count
  // starts over.
  auto id = static_cast<TreeItem>(m_items.size());
  auto& list = parent ? At(parent).children : m_top;
  if (first) list.insert(list.begin(), id);
  else list.push_back(id);
  if (parent) {
    // A new child takes the parent's state when the parent is wholly checked.
    if (At(parent).check == CheckState::Checked) At(id).check = CheckState::Checked;
    // Keeps every ancestor's state matching its children now that the new one has joined.
    UpdateAncestors(id);
  }
  return id;
}

void ObjectTree::Clear() {
  std::lock_guard lock(m_mutex);
  m_items.clear();
  m_top.clear();
}

void ObjectTree::SetData(TreeItem item, int data) {
  std::lock_guard lock(m_mutex);
  if (Valid(item)) At(item).data = data;
}

int ObjectTree::Data(TreeItem item) const {
  std::lock_guard lock(m_mutex);
  return Valid(item) ? At(item).data : 0;
}

std::string ObjectTree::Text(TreeItem item) const {
  std::lock_guard lock(m_mutex);
  return Valid(item) ? At(item).text : std::string();
}

TreeItem ObjectTree::Parent(TreeItem item) const {
  std::lock_guard lock(m_mutex);
  return Valid(item) ? At(item).parent : kNoItem;
}

TreeItem ObjectTree::FirstChild(TreeItem item) const {
  std::lock_guard lock(m_mutex);
  if (item != kNoItem && !Valid(item)) return kNoItem;
  const auto& list = Siblings(item);
  return list.empty() ? kNoItem : list.front();
}

TreeItem ObjectTree::NextSibling(TreeItem item) const {
  std::lock_guard lock(m_mutex);
  if (!Valid(item)) return kNoItem;
  const auto& list = Siblings(At(item).parent);
  // A linear search of the parent's list; the last sibling, or an item not found in the list,
  // gives kNoItem.
  auto it = std::find(list.begin(), list.end(), item);
  return (it == list.end() || ++it == list.end()) ? kNoItem : *it;
}

std::vector<TreeItem> ObjectTree::Children(TreeItem item) const {
  std::lock_guard lock(m_mutex);
  if (item != kNoItem && !Valid(item)) return {};
  // Returned as a copy, so callers can loop over it without the lock while a worker inserts.
  return Siblings(item);
}

void ObjectTree::Expand(TreeItem item) {
  std::lock_guard lock(m_mutex);
  if (Valid(item)) At(item).expanded = true;
}

bool ObjectTree::Expanded(TreeItem item) const {
  std::lock_guard lock(m_mutex);
  return Valid(item) && At(item).expanded;
}

void ObjectTree::CheckSubtree(TreeItem item, CheckState s) {
  At(item).check = s;
  for (TreeItem c : At(item).children) CheckSubtree(c, s);
}

// Each ancestor is rebuilt from all its children: Checked plus Unchecked gives Partial, and a
// Partial child keeps its parent from Checked, so one partial level shows all the way up to the
// root.
void ObjectTree::UpdateAncestors(TreeItem item) {
  for (TreeItem p = At(item).parent; p != kNoItem; p = At(p).parent) {
    bool any = false, all = true;
    for (TreeItem c : At(p).children) {
      CheckState s = At(c).check;
      any = any || s != CheckState::Unchecked;
      all = all && s == CheckState::Checked;
    }
    At(p).check = all ? CheckState::Checked : any ? CheckState::Partial : CheckState::Unchecked;
  }
}

void ObjectTree::SetChecked(TreeItem item, bool checked) {
  std::lock_guard lock(m_mutex);
  if (!Valid(item)) return;
  // The subtree goes first because UpdateAncestors reads the children's new states.
  CheckSubtree(item, checked ? CheckState::Checked : CheckState::Unchecked);
  UpdateAncestors(item);
}

CheckState ObjectTree::Check(TreeItem item) const {
  std::lock_guard lock(m_mutex);
  return Valid(item) ? At(item).check : CheckState::Unchecked;
}

// Counts only wholly Checked items, group and root items included; Partial ones do not count.
int ObjectTree::CountChecked() const {
  std::lock_guard lock(m_mutex);
  return static_cast<int>(std::count_if(m_items.begin(), m_items.end(),
                                        [](const Item& i) { return i.check == CheckState::Checked; }));
}
