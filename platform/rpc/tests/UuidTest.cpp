/*
 * Checks the text form of a UUID and the life of the returned string: allocate, compare, free.
 */
#include <gtest/gtest.h>

#include <string>

#include "win/rpc.h"

namespace {

TEST(Uuid, TextIsLowerCaseWithoutBracesAndFreedByTheRunTime) {
  const UUID uuid{0x548FF929, 0x057B, 0x46F1, {0x8F, 0xB8, 0x50, 0x19, 0xBF, 0x2E, 0xD1, 0x46}};
  RPC_WSTR text = nullptr;
  ASSERT_EQ(UuidToStringW(&uuid, &text), RPC_S_OK);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(std::u16string(text), u"548ff929-057b-46f1-8fb8-5019bf2ed146");
  EXPECT_EQ(RpcStringFreeW(&text), RPC_S_OK);
  // Freeing clears the caller's pointer, which is why the second call has nothing to delete.
  EXPECT_EQ(text, nullptr);
  EXPECT_EQ(RpcStringFreeW(&text), RPC_S_OK);  // already freed: nothing to do

  // A null UUID gives the zero text, while a null output pointer is an error.
  ASSERT_EQ(UuidToStringW(nullptr, &text), RPC_S_OK);
  EXPECT_EQ(std::u16string(text), u"00000000-0000-0000-0000-000000000000");
  RpcStringFreeW(&text);

  EXPECT_EQ(UuidToStringW(&uuid, nullptr), RPC_S_INVALID_ARG);
  EXPECT_EQ(RpcStringFreeW(nullptr), RPC_S_INVALID_ARG);
}

}  // namespace
