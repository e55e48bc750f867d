/*
 * Checks the doubly linked list helpers and RtlInitUnicodeString on plain local variables, without
 * a machine.
 */
#include <gtest/gtest.h>

#include "win/ntkernel.h"

namespace {

TEST(KernelList, InsertsAtTheTailAndUnlinksFromAnywhere) {
  LIST_ENTRY head, a, b, c;
  InitializeListHead(&head);
  EXPECT_TRUE(IsListEmpty(&head));
  InsertTailList(&head, &a);
  InsertTailList(&head, &b);
  InsertTailList(&head, &c);
  EXPECT_EQ(head.Flink, &a);
  EXPECT_EQ(a.Flink, &b);
  EXPECT_EQ(head.Blink, &c);
  // The result tells whether the list is empty after the removal: false while a and c remain, true
  // once c goes last.
  EXPECT_FALSE(RemoveEntryList(&b));
  EXPECT_EQ(a.Flink, &c);
  EXPECT_EQ(c.Blink, &a);
  EXPECT_FALSE(RemoveEntryList(&a));
  EXPECT_TRUE(RemoveEntryList(&c));
  EXPECT_TRUE(IsListEmpty(&head));
}

TEST(KernelListDeathTest, UnlinkingTwiceStopsTheMachine) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  LIST_ENTRY head, a, b;
  InitializeListHead(&head);
  InsertTailList(&head, &a);
  InsertTailList(&head, &b);
  RemoveEntryList(&a);
  // The first removal was valid; the second finds neighbours that no longer point to a.
  EXPECT_DEATH(RemoveEntryList(&a), "list corrupted");
}

TEST(UnicodeString, CountsBytesWithoutTheTerminator) {
  UNICODE_STRING s;
  RtlInitUnicodeString(&s, u"Enable");
  // Six characters of two bytes give 12; the maximum adds two for the terminator.
  EXPECT_EQ(s.Length, 12);
  EXPECT_EQ(s.MaximumLength, 14);
  EXPECT_EQ(s.Buffer[0], u'E');
  RtlInitUnicodeString(&s, nullptr);
  EXPECT_EQ(s.Length, 0);
  EXPECT_EQ(s.Buffer, nullptr);
}

}  // namespace
