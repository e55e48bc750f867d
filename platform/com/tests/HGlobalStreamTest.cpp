/*
 * Checks the stream that CreateStreamOnHGlobal lays over a block of global memory: how reads,
 * seeks and writes move through the block and grow it, and who frees it. With FALSE the block
 * outlives the stream; with TRUE it goes with the last Release.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "platform/kernel/GlobalMemory.h"
#include "platform/machine/TestMachine.h"
#include "win/com.h"
#include "win/kernel.h"

namespace {

TEST(HGlobalStream, ReadsSeeksAndGrowsItsBlock) {
  platform::TestMachine machine;
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 6);
  std::memcpy(GlobalLock(block), "abcdef", 6);
  GlobalUnlock(block);
  IStream* stream = nullptr;
  ASSERT_EQ(CreateStreamOnHGlobal(block, FALSE, &stream), S_OK);
  char buffer[8] = {};
  ULONG read = 0;
  EXPECT_EQ(stream->Read(buffer, 4, &read), S_OK);
  EXPECT_EQ(read, 4u);
  EXPECT_EQ(std::string(buffer, 4), "abcd");
  EXPECT_EQ(stream->Read(buffer, 8, &read), S_OK);
  EXPECT_EQ(read, 2u) << "a read stops at the end";
  STATSTG stat{};
  stream->Stat(&stat, STATFLAG_NONAME);
  EXPECT_EQ(stat.cbSize.QuadPart, 6u);

  LARGE_INTEGER move{};
  move.QuadPart = -1;
  ULARGE_INTEGER at{};
  // One back from the end of six bytes is position 5. The three bytes written there replace the f
  // and run past the end, so the block grows to 5 + 3 = 8.
  EXPECT_EQ(stream->Seek(move, STREAM_SEEK_END, &at), S_OK);
  EXPECT_EQ(at.QuadPart, 5u);
  EXPECT_EQ(stream->Write("XYZ", 3, nullptr), S_OK);
  EXPECT_EQ(GlobalSize(block), 8u);
  EXPECT_EQ(std::string(static_cast<const char*>(GlobalLock(block)), 8), "abcdeXYZ");
  GlobalUnlock(block);
  // The position is 8 here, so a move of -9 would land before the start and is refused.
  move.QuadPart = -9;
  EXPECT_NE(stream->Seek(move, STREAM_SEEK_CUR, nullptr), S_OK);

  IUnknown* unknown = nullptr;
  EXPECT_EQ(stream->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&unknown)), S_OK);
  unknown->Release();
  EXPECT_EQ(stream->Release(), 0u);
  EXPECT_EQ(GlobalFree(block), nullptr) << "the block stays the caller's";
}

TEST(HGlobalStream, OwnsANewBlockOrOneHandedOver) {
  platform::TestMachine machine;
  IStream* stream = nullptr;
  ASSERT_EQ(CreateStreamOnHGlobal(nullptr, TRUE, &stream), S_OK);
  EXPECT_EQ(stream->Write("hi", 2, nullptr), S_OK);
  stream->Release();
  EXPECT_EQ(machine->Get<platform::GlobalMemory>().Count(), 0u);
  // The pointer still holds the address of the stream released above, so the null check shows that
  // the failing call cleared it.
  EXPECT_EQ(CreateStreamOnHGlobal(reinterpret_cast<HGLOBAL>(0x99), FALSE, &stream), E_INVALIDARG);
  EXPECT_EQ(stream, nullptr);
}

}  // namespace
