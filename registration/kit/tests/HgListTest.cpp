/*
 * Exercises the growable list through its public operations: index bounds, growth of the storage,
 * gaps, pointer width and failed allocation. Each test builds its own list, so none depends on
 * another. The out-of-memory test also needs a TestMachine that is alive before the failing call,
 * because it reads the message shown to the user back from that machine.
 */
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>

#include "platform/machine/TestMachine.h"
#include "platform/user/MessageBoxes.h"
#include "registration/kit/HgList.h"

namespace {

TEST(HgList, BoundsOfEveryOperation) {
  HgList<int> list;
  EXPECT_EQ(list.GetAt(0), nullptr);
  list.RemoveAt(0, 1);  // no storage: nothing
  for (int v : {10, 20, 30, 40, 50}) list.Add(v);
  ASSERT_EQ(list.GetCount(), 5);
  EXPECT_EQ(list.GetAt(-1), nullptr);
  EXPECT_EQ(list.GetAt(5), nullptr);
  EXPECT_EQ(*list.GetAt(4), 50);
  EXPECT_FALSE(list.SetAt(-1, 99));
  EXPECT_EQ(list.GetCount(), 5);

  struct Removal {
    int index, n;
    std::vector<int> left;
  };
  // A start of -1 or 5 in a list of five, or a count of 0 or less, removes nothing. {1, 2} closes
  // the gap over 20 and 30, and {3, 9} is cut to the two items that exist from index 3 on.
  const Removal removals[] = {
      {-1, 1, {10, 20, 30, 40, 50}}, {5, 1, {10, 20, 30, 40, 50}}, {1, 0, {10, 20, 30, 40, 50}},
      {1, -2, {10, 20, 30, 40, 50}}, {1, 2, {10, 40, 50}},           {3, 9, {10, 20, 30}},
      {0, 5, {}},
  };
  for (const auto& r : removals) {
    HgList<int> l;
    for (int v : {10, 20, 30, 40, 50}) l.Add(v);
    l.RemoveAt(r.index, r.n);
    EXPECT_EQ(std::vector<int>(l.begin(), l.end()), r.left) << r.index << "," << r.n;
  }
}

TEST(HgList, GrowsByTheStepOrToTheRequest) {
  HgList<int> list;
  list.Reserve(1);
  EXPECT_EQ(list.GetCapacity(), 4);
  list.Reserve(4);
  EXPECT_EQ(list.GetCapacity(), 4);
  list.Reserve(5);
  EXPECT_EQ(list.GetCapacity(), 8);
  // From 8, one more step of 4 would give only 12, so the request itself becomes the capacity.
  list.Reserve(30);
  EXPECT_EQ(list.GetCapacity(), 30);
  list.RemoveAll();
  EXPECT_EQ(list.GetCount(), 0);
  EXPECT_EQ(list.GetCapacity(), 30);
}

TEST(HgList, SetAtPastTheCountLeavesEmptySlotsAnOwningListCanRelease) {
  HgList<std::unique_ptr<std::u16string>> owned;
  owned.SetAt(6, std::make_unique<std::u16string>(u"seventh"));
  ASSERT_EQ(owned.GetCount(), 7);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(*owned.GetAt(i), nullptr) << i;
  EXPECT_EQ(**owned.GetAt(6), u"seventh");
  // The items behind the gap shift down by moving, since a unique_ptr cannot be copied: index 6
  // becomes 3.
  owned.RemoveAt(0, 3);
  EXPECT_EQ(owned.GetCount(), 4);
  EXPECT_EQ(**owned.GetAt(3), u"seventh");
  owned.RemoveAll();  // releases the string; ASan would report a leak or a bad free
}

TEST(HgList, PointersKeepTheirFullWidth) {
  HgList<void*> pointers;
  // This value needs more than 32 bits, so passing it through a 32-bit integer would change it.
  void* far = reinterpret_cast<void*>(static_cast<UINT_PTR>(0x7FFF12345678ull));
  pointers.Add(far);
  EXPECT_EQ(*pointers.GetAt(0), far);
}

TEST(HgList, OutOfMemoryTellsTheUserAndThrowsWithTheListUnchanged) {
  platform::TestMachine m;
  HgList<std::u16string> list;
  list.Add(u"kept");
  try {
    list.Reserve(INT_MAX);
    FAIL() << "no exception";
  } catch (const OutOfMemoryError& e) {
    EXPECT_STREQ(e.what(), "You are out of memory");
  }
  auto box = m->Get<platform::MessageBoxes>().Last();
  ASSERT_TRUE(box.has_value());
  EXPECT_EQ(box->text, u"You are out of memory");
  EXPECT_EQ(box->owner, nullptr);
  EXPECT_EQ(list.GetCount(), 1);
  EXPECT_EQ(*list.GetAt(0), u"kept");
  // SetAt at the largest index takes the same road and is caught as std::bad_alloc too.
  EXPECT_THROW(list.SetAt(INT_MAX - 1, u"x"), std::bad_alloc);
}

}  // namespace
