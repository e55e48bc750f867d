// A fresh machine with a manager on it, and checks that nothing is left behind.
#pragma once

#include <gtest/gtest.h>

#include "ambr_library/AMBRManager.h"
#include "ambr_library/AMBRProcessor.h"
#include "ambr_library/AmbrExports.h"
#include "platform/machine/TestMachine.h"
#include "platform/ntkernel/PoolTracker.h"

namespace ambr::testing {

// Gives each test a manager from the library's entry point and cleans up in a fixed order: the
// collected processors, then the manager, then a check that the pool is empty. Processors made
// through AddProcessor() are released in TearDown(), so a test must not release them itself.
class ManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    manager = CreateAMBRManager();
    ASSERT_NE(manager, nullptr);
  }
  void TearDown() override {
    for (AMBRProcessorBase* p : processors) p->Release();
    if (manager != nullptr) {
      EXPECT_EQ(manager->ReadMutexState(), 1);
      manager->Release();
    }
    EXPECT_EQ(Pool().LiveCount(), 0u);
  }

  platform::PoolTracker& Pool() { return machine->Get<platform::PoolTracker>(); }
  AMBRProcessor& AddProcessor() {
    AMBRProcessorBase* p = manager->CreateProcessor();
    EXPECT_NE(p, nullptr);
    processors.push_back(p);
    return *static_cast<AMBRProcessor*>(p);
  }
  // at() throws on an index past the processors added so far, instead of reading beyond the
  // vector.
  AMBRProcessor& Processor(size_t i) { return *static_cast<AMBRProcessor*>(processors.at(i)); }

  platform::TestMachine machine;
  AMBRManager* manager = nullptr;
  std::vector<AMBRProcessorBase*> processors;
};

}  // namespace ambr::testing
