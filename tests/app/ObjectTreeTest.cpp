/*
 * Checks check-state propagation and insertion order in ObjectTree.
 */
#include <gtest/gtest.h>

#include "app/ObjectTree.h"

TEST(ObjectTree, ChecksPropagateDownAndPartialShowsUp) {
  ObjectTree t;
  TreeItem root = t.Insert(kNoItem, "/f.db", false);
  TreeItem tables = t.Insert(root, "TABLES  ", false);
  TreeItem a = t.Insert(tables, "a", false);
  TreeItem b = t.Insert(tables, "b", false);
  t.SetChecked(root, true);
  EXPECT_EQ(t.Check(a), CheckState::Checked);
  EXPECT_EQ(t.Check(b), CheckState::Checked);
  t.SetChecked(b, false);
  // One unchecked child out of two makes both the group and the root Partial.
  EXPECT_EQ(t.Check(tables), CheckState::Partial);
  EXPECT_EQ(t.Check(root), CheckState::Partial);
  t.SetChecked(a, false);
  EXPECT_EQ(t.Check(root), CheckState::Unchecked);
  EXPECT_EQ(t.CountChecked(), 0);
}

TEST(ObjectTree, FirstPlaceInsertionAndSiblingWalk) {
  ObjectTree t;
  TreeItem g = t.Insert(kNoItem, "g", false);
  // true inserts in first place, so inserting second and then first leaves first ahead of it;
  // false appends.
  t.Insert(g, "second", true);
  t.Insert(g, "first", true);
  t.Insert(g, "last", false);
  std::vector<std::string> seen;
  // NextSibling after the last child gives a false item, which ends the walk.
  for (TreeItem i = t.FirstChild(g); i; i = t.NextSibling(i)) seen.push_back(t.Text(i));
  EXPECT_EQ(seen, (std::vector<std::string>{"first", "second", "last"}));
}
