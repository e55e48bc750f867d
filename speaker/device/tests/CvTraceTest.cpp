/*
 * Runs the trace and assertion calls against a simulated machine of each test's own and reads back
 * what reached its debug output. A trace makes one entry of DebugOutput, and a second entry ahead
 * of it when the text had to be cut. Break counts are checked beside the text, because an
 * assertion writes its message with or without a debugger but breaks only with one.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/machine/TestMachine.h"
#include "speaker/device/CvTrace.h"

namespace {

class CvTraceTest : public ::testing::Test {
 protected:
  platform::TestMachine machine;
};

// Compared as a whole, source position included, so moving the check it quotes breaks both tests
// that use it.
const std::u16string kOverflowAssert = u".\\CvTrace(30): ASSERT FAILURE! Expression: nBuf >= 0\n";

TEST_F(CvTraceTest, FormatsWithTheWideRules) {
  // 1LL << 40 needs more than 32 bits, so an argument read too narrowly would print 0.
  CvTrace(u"%s=%d %hs %5.2f %x %I64d", u"level", -3, "narrow", 2.5, 255u, 1LL << 40);
  ASSERT_EQ(machine->DebugOutput().size(), 1u);
  EXPECT_EQ(machine->DebugOutput()[0], u"level=-3 narrow  2.50 ff 1099511627776");
}

TEST_F(CvTraceTest, AMismatchedArgumentIsNeverRead) {
  // The 7 does not suit %s, which stays in the text as written; %d then takes it.
  CvTrace(u"%s and %d", 7);
  ASSERT_EQ(machine->DebugOutput().size(), 1u);
  EXPECT_EQ(machine->DebugOutput()[0], u"%s and 7");
}

TEST_F(CvTraceTest, TextIsCutAt511CharactersAfterTheAssertion) {
  const std::u16string fits(511, u'a');
  CvTrace(u"%s", fits);
  ASSERT_EQ(machine->DebugOutput().size(), 1u);
  EXPECT_EQ(machine->DebugOutput()[0], fits);

  machine->ClearDebugOutput();
  // 511 characters and the b make 512, one too many, so the b is lost.
  CvTrace(u"%sb", fits);
  ASSERT_EQ(machine->DebugOutput().size(), 2u);
  EXPECT_EQ(machine->DebugOutput()[0], kOverflowAssert);
  EXPECT_EQ(machine->DebugOutput()[1], fits);
  EXPECT_EQ(machine->DebugBreakCount(), 0);
}

TEST_F(CvTraceTest, AssertionBreaksOnlyIntoAnAttachedDebugger) {
  CvTraceAssert(u"QuenbyDlg.cpp", 412, u"m_pEffect != NULL");
  EXPECT_EQ(machine->DebugText(), u"QuenbyDlg.cpp(412): ASSERT FAILURE! Expression: m_pEffect != NULL\n");
  EXPECT_EQ(machine->DebugBreakCount(), 0);

  machine->SetDebuggerPresent(true);
  machine->ClearDebugOutput();
  const int zero = 0;
  // The false condition gives the one break counted below; the true one on the next line adds
  // none.
  CV_ASSERT(zero == 1);
  CV_ASSERT(zero == 0);
  EXPECT_EQ(machine->DebugBreakCount(), 1);
  const std::u16string text = machine->DebugText();
  EXPECT_NE(text.find(u"CvTraceTest.cpp("), std::u16string::npos) << std::string(text.begin(), text.end());
  EXPECT_NE(text.find(u"): ASSERT FAILURE! Expression: zero == 1\n"), std::u16string::npos);
}

TEST_F(CvTraceTest, AnOverlongExpressionCutsItsOwnTrace) {
  machine->SetDebuggerPresent(true);
  CvTraceAssert(u"f.cpp", 1, std::u16string(600, u'x'));
  const auto output = machine->DebugOutput();
  ASSERT_EQ(output.size(), 2u);
  EXPECT_EQ(output[0], kOverflowAssert);
  EXPECT_EQ(output[1].size(), 511u);
  EXPECT_EQ(machine->DebugBreakCount(), 2);  // the cut's assertion and the caller's
}

}  // namespace
