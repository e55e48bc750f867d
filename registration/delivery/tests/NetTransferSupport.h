// What the network channel's tests share: a machine with WinINet unbound at start and end, and
// an idle callback that counts the waits' idle steps and presses Cancel at a chosen one.
#pragma once

#include <gtest/gtest.h>

#include "platform/machine/TestMachine.h"
#include "platform/net/InternetHandles.h"
#include "registration/delivery/TransferIdle.h"
#include "registration/delivery/WinInetLoader.h"

namespace deliverytest {

// The idle steps seen since Reset, and the one (from 1) at which the user cancels; 0: never.
struct IdleCancel {
  static int& Steps() {
    static int steps = 0;
    return steps;
  }
  static int& CancelAt() {
    static int at = 0;
    return at;
  }
  static void Reset(int cancelAt) {
    Steps() = 0;
    CancelAt() = cancelAt;
    TransferCancelFlag = 0;
    SetTransferIdleCallback(&Step, nullptr);
  }
  static void Step(CWnd*) {
    if (++Steps() == CancelAt()) TransferCancelFlag = 1;
  }
};

class NetTransferTest : public testing::Test {
 protected:
  void SetUp() override {
    WinInetLoader::ForgetBinding();
    IdleCancel::Reset(0);
  }
  void TearDown() override {
    SetTransferIdleCallback(nullptr, nullptr);
    TransferCancelFlag = 0;
    WinInetLoader::ForgetBinding();
  }
  size_t OpenHandles() { return machine_->Get<platform::InternetHandles>().OpenCount(); }

  platform::TestMachine machine_;
};

}  // namespace deliverytest
