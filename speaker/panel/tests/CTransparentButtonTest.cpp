/*
 * Runs one hover check over five kinds of button through their common base, CTransparentButton.
 * Each kind gets a fresh dialog that supplies its window, the mouse input and a clock moved by
 * hand, so timer ticks fall at known moments.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>

#include "speaker/panel/CTransparentCheckButton.h"
#include "speaker/panel/CTransparentImageButton.h"
#include "speaker/panel/CTransparentRadioButton.h"
#include "speaker/panel/CTransparentTextButton.h"
#include "speaker/panel/CTransparentToggleButton.h"
#include "speaker/panel/tests/TransparentButtonDialog.h"

namespace {

using namespace std::chrono_literals;
using panel_test::ButtonDialog;

// Every kind tracks the cursor on a timer of its own id, which runs while the cursor stays and
// ends on the tick that finds it gone.
TEST(CTransparentButton, EachKindHoversOnItsOwnTimerUntilTheCursorHasLeft) {
  // The expected ids may repeat, because a timer id belongs to its window.
  struct Case {
    UINT control;
    UINT_PTR timer;
    std::function<std::unique_ptr<CTransparentButton>()> make;
  };
  const Case cases[] = {
      {panel_test::kCheckId, 8, [] { return std::make_unique<CTransparentCheckButton>(); }},
      {panel_test::kRadioId, 14, [] { return std::make_unique<CTransparentRadioButton>(); }},
      {panel_test::kTextId, 1, [] { return std::make_unique<CTransparentTextButton>(); }},
      {panel_test::kImageId, 1, [] { return std::make_unique<CTransparentImageButton>(); }},
      {panel_test::kToggleId, 1, [] { return std::make_unique<CTransparentToggleButton>(); }},
  };
  for (const Case& c : cases) {
    ButtonDialog test;
    // Declared after the dialog, so the button object is destroyed first.
    const std::unique_ptr<CTransparentButton> b = c.make();
    test.Adopt(*b, c.control);
    // Without this flag the mouse would start neither the hover state nor the timer.
    b->hoverTracking = true;
    test.Input().MoveTo(test.OnScreen(c.control, POINT{3, 3}));
    test.Pump();
    EXPECT_TRUE(b->hovering) << c.control;
    EXPECT_EQ(b->hoverTimer, c.timer) << c.control;
    // This tick finds the cursor still inside and must leave the timer running.
    test.Advance(100ms);
    EXPECT_EQ(b->hoverTimer, c.timer) << c.control;
    // Now the point is outside the button, and the next tick has to notice it; a hoverTimer of 0
    // means no timer runs.
    test.Input().MoveTo(test.OnScreen(c.control, POINT{-3, -3}));
    test.Advance(100ms);
    EXPECT_FALSE(b->hovering) << c.control;
    EXPECT_EQ(b->hoverTimer, 0u) << c.control;
  }
}

}  // namespace
