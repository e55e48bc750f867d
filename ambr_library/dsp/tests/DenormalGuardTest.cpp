/*
 * Checks the guard on plain floats: which values it flushes to zero, how its turns pass from word
 * to word over the blocks, and what it does when empty, overfilled or cleared. Each Run stands for
 * one block and looks at one registered word.
 */
#include "ambr_library/dsp/DenormalGuard.h"

#include <gtest/gtest.h>

namespace ambr::dsp {
namespace {

TEST(DenormalGuard, FlushesOnlyWordsStrictlyInsideTheBounds) {
  struct Case {
    float word;
    float after;
  };
  // The bounds are ±1e-15 and themselves survive. Negative zero compares equal to 0.0f, so that
  // case passes with either sign.
  const Case cases[] = {
      {5e-16f, 0.0f},   {-5e-16f, 0.0f},  {1e-40f, 0.0f},  {-0.0f, 0.0f},
      {1e-15f, 1e-15f}, {-1e-15f, -1e-15f}, {2e-15f, 2e-15f}, {0.5f, 0.5f},
  };
  for (const Case& c : cases) {
    float word = c.word;
    DenormalGuard<1> guard;
    guard.Register(&word);
    guard.Run();
    EXPECT_EQ(word, c.after) << c.word;
  }
}

TEST(DenormalGuard, ChecksEachWordOnceEveryCountBlocks) {
  float words[6] = {};
  DenormalGuard<6> guard;
  for (float& w : words) guard.Register(&w);
  guard.Run();  // word 0's turn
  words[0] = 5e-16f;
  // Runs 1 to 5 take words 1 to 5, so the small value in word 0 has to outlast them.
  for (int block = 1; block < 6; ++block) {
    guard.Run();
    EXPECT_EQ(words[0], 5e-16f) << "block " << block;
  }
  guard.Run();  // block 6: word 0 again
  EXPECT_EQ(words[0], 0.0f);
}

TEST(DenormalGuard, WithoutWordsReadsNothingAndIgnoresWordsBeyondCapacity) {
  DenormalGuard<2> guard;
  guard.Run();  // no word registered: nothing may be read
  EXPECT_EQ(guard.Count(), 0u);
  float a = 5e-16f;
  float b = 5e-16f;
  float c = 5e-16f;
  guard.Register({&a, &b, &c});
  EXPECT_EQ(guard.Count(), 2u);
  // Four runs give a and b two turns each; c found no room and must keep its value.
  for (int i = 0; i < 4; ++i) guard.Run();
  EXPECT_EQ(a, 0.0f);
  EXPECT_EQ(b, 0.0f);
  EXPECT_EQ(c, 5e-16f);
  guard.Clear();
  EXPECT_EQ(guard.Count(), 0u);
  guard.Run();
}

}  // namespace
}  // namespace ambr::dsp
