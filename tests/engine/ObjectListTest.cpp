/*
 * Checks bw::ObjectList, a bounded list of object pointers, and the iterator that walks it. The
 * tests fill a list with small named objects, change it and compare the types in order through
 * names(), so a wrong order shows up as well as a wrong count. Changing calls report 0 for success
 * and -1 for refusal. The iterator tests change the list while an iterator stands on it, since the
 * iterator must follow the live list.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Object.h"
#include "ObjectList.h"
#include "ObjectListIterator.h"
#include "TestObjects.h"

using bwtest::names;
using Lines = std::vector<std::string>;

namespace {

/// Three named objects for list tests.
struct Abc {
  // Each object gets its own type because names() tells entries apart by it. Tests declare this
  // before their list, so the objects outlive the pointers the list holds.
  Abc() {
    a.setType("A");
    b.setType("B");
    c.setType("C");
  }
  bw::Object a, b, c;
};

}  // namespace

TEST(ObjectList, KeepsEntriesInInsertionOrder) {
  Abc o;
  bw::ObjectList list;
  EXPECT_TRUE(list.isEmpty());
  EXPECT_EQ(list.getCount(), 0);

  // B goes in before A, so a list that sorted its entries by type would fail here.
  EXPECT_EQ(list.insert(&o.b), 0);
  EXPECT_EQ(list.insert(&o.a), 0);
  EXPECT_EQ(list.insert(&o.c), 0);
  EXPECT_FALSE(list.isEmpty());
  EXPECT_EQ(list.getCount(), 3);
  EXPECT_EQ(names(list), (Lines{"B", "A", "C"}));

  list.clear();
  EXPECT_TRUE(list.isEmpty());
  EXPECT_EQ(names(list), Lines{});
}

TEST(ObjectList, HoldsFiveThousandEntries) {
  bw::Object object;
  bw::ObjectList list;
  // The same pointer goes in 5000 times, which also shows that duplicates are accepted.
  for (int i = 0; i < 5000; i++) ASSERT_EQ(list.insert(&object), 0) << i;
  EXPECT_TRUE(list.isFull());
  EXPECT_EQ(list.getCount(), 5000);

  // A full list refuses the entry and stays as it was; removing one occurrence makes room again.
  EXPECT_EQ(list.insert(&object), -1);
  EXPECT_EQ(list.getCount(), 5000);
  EXPECT_EQ(list.remove(&object), 0);
  EXPECT_FALSE(list.isFull());
}

TEST(ObjectList, RemovingKeepsTheOrderOfTheOthers) {
  Abc o;
  bw::Object d;
  d.setType("D");
  bw::ObjectList list;
  list.insert(&o.a);
  list.insert(&o.b);
  list.insert(&o.c);
  list.insert(&d);

  // Entries leave from the middle, the front and the end in turn. Removing an absent entry gives
  // -1 and changes nothing, also on an empty list.
  EXPECT_EQ(list.remove(&o.b), 0);
  EXPECT_EQ(names(list), (Lines{"A", "C", "D"}));
  EXPECT_EQ(list.remove(&o.b), -1);
  EXPECT_EQ(names(list), (Lines{"A", "C", "D"}));
  EXPECT_EQ(list.remove(&o.a), 0);
  EXPECT_EQ(names(list), (Lines{"C", "D"}));
  EXPECT_EQ(list.remove(&d), 0);
  EXPECT_EQ(list.remove(&o.c), 0);
  EXPECT_TRUE(list.isEmpty());
  EXPECT_EQ(list.remove(&o.c), -1);
}

TEST(ObjectList, RemovingADuplicateRemovesItsFirstOccurrenceOnly) {
  Abc o;
  bw::ObjectList list;
  list.insert(&o.a);
  list.insert(&o.b);
  list.insert(&o.a);
  list.insert(&o.c);

  // Filling the gap with the last entry would give C, B, A instead.
  EXPECT_EQ(list.remove(&o.a), 0);
  EXPECT_EQ(names(list), (Lines{"B", "A", "C"}));
}

TEST(ObjectList, ACopyIsASnapshotAndSelfAssignmentKeepsTheList) {
  Abc o;
  bw::ObjectList list;
  list.insert(&o.a);
  list.insert(&o.b);

  bw::ObjectList copy(list);
  // The target already holds C, so assignment has to replace its contents rather than append to
  // them.
  bw::ObjectList assigned;
  assigned.insert(&o.c);
  assigned = list;
  // An assignment that cleared its target before copying would lose both entries here.
  bw::ObjectList &same = list;
  list = same;
  EXPECT_EQ(names(list), (Lines{"A", "B"}));

  list.insert(&o.c);
  list.remove(&o.a);
  EXPECT_EQ(names(list), (Lines{"B", "C"}));
  EXPECT_EQ(names(copy), (Lines{"A", "B"}));
  EXPECT_EQ(names(assigned), (Lines{"A", "B"}));
}

TEST(ObjectListIterator, SeesEntriesAppendedDuringTheWalk) {
  Abc o;
  bw::ObjectList list;
  list.insert(&o.a);
  list.insert(&o.b);

  Lines walked;
  for (bw::ObjectListIterator it(&list); !it.isDone(); it.next()) {
    walked.push_back(it.currentObject()->getType());
    // C arrives while the walk stands on the last entry, so isDone() must look at the list's
    // current count, not one taken at the start.
    if (it.currentObject() == &o.b) list.insert(&o.c);
  }
  EXPECT_EQ(walked, (Lines{"A", "B", "C"}));
}

TEST(ObjectListIterator, StopsAtTheEndAndStartsOverWithFirst) {
  Abc o;
  bw::ObjectList list;
  list.insert(&o.a);
  bw::ObjectListIterator it(&list);
  EXPECT_FALSE(it.isDone());
  EXPECT_EQ(it.currentObject(), &o.a);

  it.next();
  EXPECT_TRUE(it.isDone());
  EXPECT_EQ(it.currentObject(), nullptr);
  // Were this step to move on from position 1 to 2, the entry inserted next at position 1 would be
  // missed.
  it.next();
  list.insert(&o.b);  // the iterator stayed at the end, so it now stands on the new entry
  EXPECT_FALSE(it.isDone());
  EXPECT_EQ(it.currentObject(), &o.b);

  it.first();
  EXPECT_EQ(it.currentObject(), &o.a);
}

TEST(ObjectListIterator, ADefaultIteratorIsDoneAtOnce) {
  // Without a list, every call must still be harmless and first() finds nothing to return to.
  bw::ObjectListIterator it;
  EXPECT_TRUE(it.isDone());
  EXPECT_EQ(it.currentObject(), nullptr);
  it.next();
  it.first();
  EXPECT_TRUE(it.isDone());

  bw::ObjectList empty;
  EXPECT_TRUE(bw::ObjectListIterator(&empty).isDone());
}
