/*
 * Checks how COM initialisation is counted for each thread, by calling the API and then reading
 * the counters that the current machine's ComApartments keeps.
 */
#include <gtest/gtest.h>

#include <thread>

#include "platform/com/ComApartments.h"
#include "platform/machine/TestMachine.h"

namespace {

using platform::ComApartments;
using platform::TestMachine;

TEST(ComApartments, NestedInitialisationIsCountedAndBalanced) {
  TestMachine m;
  auto& com = m->Get<ComApartments>();
  EXPECT_EQ(CoInitialize(nullptr), S_OK);
  EXPECT_EQ(CoInitialize(nullptr), S_FALSE);
  // The refused change of mode adds nothing to the depth: two successes make 2, so two
  // CoUninitialize calls reach 0 and the third is the one counted as unbalanced.
  EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), RPC_E_CHANGED_MODE);
  EXPECT_EQ(com.Depth(), 2);
  CoUninitialize();
  CoUninitialize();
  EXPECT_EQ(com.Depth(), 0);
  CoUninitialize();
  EXPECT_EQ(com.UnbalancedUninitializeCount(), 1);
}

TEST(ComApartments, EachThreadHasItsOwnApartment) {
  TestMachine m;
  ASSERT_EQ(CoInitialize(nullptr), S_OK);
  HRESULT other = E_FAIL;
  int otherDepth = -1;
  // The join comes before other and otherDepth are read, so these plain locals need no lock.
  std::thread([&] {
    other = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    otherDepth = m->Get<ComApartments>().Depth();
    CoUninitialize();
  }).join();
  EXPECT_EQ(other, S_OK);
  EXPECT_EQ(otherDepth, 1);
  EXPECT_EQ(m->Get<ComApartments>().Depth(), 1);
  CoUninitialize();
}

TEST(ComApartments, InjectedFailureHitsOnce) {
  TestMachine m;
  m->Get<ComApartments>().FailNextInitialize(E_OUTOFMEMORY);
  EXPECT_EQ(CoInitialize(nullptr), E_OUTOFMEMORY);
  EXPECT_EQ(m->Get<ComApartments>().Depth(), 0);
  EXPECT_EQ(CoInitialize(nullptr), S_OK);
  CoUninitialize();
}

}  // namespace
