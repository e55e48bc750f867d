#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>

#include "platform/machine/TestMachine.h"
#include "platform/user/Carets.h"
#include "platform/user/Clipboard.h"
#include "platform/user/tests/RecordingWindow.h"
#include "win/errors.h"
#include "win/kernel.h"
#include "win/user.h"

namespace {

using usertest::CreateRecording;
using usertest::Recorder;

class ClipboardCaret : public ::testing::Test {
 protected:
  ClipboardCaret() {
    first_ = CreateRecording(recorder_, WS_POPUP | WS_VISIBLE, nullptr, 0, u"", RECT{0, 0, 100, 100});
    second_ = CreateRecording(recorder_, WS_POPUP | WS_VISIBLE, nullptr, 0, u"", RECT{0, 0, 100, 100});
  }
  ~ClipboardCaret() override {
    DestroyWindow(first_);
    DestroyWindow(second_);
  }
  platform::Clipboard& clipboard() { return machine_->Get<platform::Clipboard>(); }

  // A movable block holding the bytes given.
  static HANDLE Block(const void* bytes, std::size_t size) {
    const HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
    std::memcpy(GlobalLock(block), bytes, size);
    GlobalUnlock(block);
    return block;
  }
  template <class Char>
  static std::basic_string<Char> Read(HANDLE block) {
    const auto* chars = static_cast<const Char*>(GlobalLock(block));
    std::basic_string<Char> text(chars);
    GlobalUnlock(block);
    return text;
  }

  platform::TestMachine machine_;
  Recorder recorder_;
  HWND first_ = nullptr;
  HWND second_ = nullptr;
};

TEST_F(ClipboardCaret, OneWindowHoldsTheClipboardAtATime) {
  ASSERT_TRUE(OpenClipboard(first_));
  EXPECT_TRUE(OpenClipboard(first_));  // again by the same window
  SetLastError(0);
  EXPECT_FALSE(OpenClipboard(second_));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  EXPECT_FALSE(clipboard().SetText(u"from outside"));
  // Another thread cannot use it either, even without a window.
  std::thread([] {
    EXPECT_FALSE(OpenClipboard(nullptr));
    EXPECT_EQ(GetClipboardData(CF_UNICODETEXT), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_CLIPBOARD_NOT_OPEN);
  }).join();
  EXPECT_TRUE(CloseClipboard());
  EXPECT_FALSE(CloseClipboard());
  EXPECT_EQ(GetLastError(), ERROR_CLIPBOARD_NOT_OPEN);
  EXPECT_TRUE(OpenClipboard(second_));
  EXPECT_TRUE(CloseClipboard());
  // Nothing but the holder changes the contents.
  EXPECT_FALSE(EmptyClipboard());
  EXPECT_EQ(SetClipboardData(CF_TEXT, Block("x", 2)), nullptr);
}

TEST_F(ClipboardCaret, TextFormatsAreMadeFromEachOtherThroughTheAnsiCodePage) {
  machine_->SetAnsiCodePage(1252);
  ASSERT_TRUE(clipboard().SetText(u"Caf\u00e9 \u20ac"));
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_UNICODETEXT));
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
  EXPECT_FALSE(IsClipboardFormatAvailable(2));
  ASSERT_TRUE(OpenClipboard(first_));
  EXPECT_EQ(Read<char>(GetClipboardData(CF_TEXT)), "Caf\xe9 \x80");
  EXPECT_EQ(Read<char16_t>(GetClipboardData(CF_UNICODETEXT)), u"Caf\u00e9 \u20ac");
  EXPECT_EQ(GetClipboardData(2), nullptr);

  // A program's own narrow text, read wide; the block it gave is the system's now.
  ASSERT_TRUE(EmptyClipboard());
  EXPECT_FALSE(IsClipboardFormatAvailable(CF_UNICODETEXT));
  const char narrow[] = "na\xefve";
  const HANDLE given = Block(narrow, sizeof narrow);
  EXPECT_EQ(SetClipboardData(CF_TEXT, given), given);
  EXPECT_EQ(SetClipboardData(CF_UNICODETEXT, nullptr), nullptr);  // no rendering on request
  EXPECT_TRUE(CloseClipboard());
  EXPECT_EQ(clipboard().Text(), u"na\u00efve");

  // A block without a terminator is read to its end and no further.
  ASSERT_TRUE(OpenClipboard(first_));
  EmptyClipboard();
  SetClipboardData(CF_UNICODETEXT, Block(u"abc", 6));
  EXPECT_EQ(Read<char>(GetClipboardData(CF_TEXT)), "abc");
  CloseClipboard();
}

TEST_F(ClipboardCaret, TheCaretIsRecordedPerThreadAndDiesWithItsWindow) {
  auto& carets = machine_->Get<platform::Carets>();
  EXPECT_FALSE(carets.Of(first_).has_value());
  EXPECT_FALSE(SetCaretPos(1, 1));  // none yet
  ASSERT_TRUE(CreateCaret(first_, nullptr, 7, 14));
  auto caret = carets.Of(first_);
  ASSERT_TRUE(caret.has_value());
  EXPECT_EQ(caret->width, 7);
  EXPECT_EQ(caret->height, 14);
  EXPECT_FALSE(caret->visible);  // made hidden
  EXPECT_TRUE(SetCaretPos(20, 5));
  EXPECT_TRUE(ShowCaret(first_));
  EXPECT_FALSE(ShowCaret(second_));  // not its caret
  caret = carets.Of(first_);
  EXPECT_TRUE(caret->visible);
  EXPECT_EQ(caret->position.x, 20);
  EXPECT_EQ(caret->position.y, 5);
  // Hiding counts: two hides need two shows.
  HideCaret(first_);
  HideCaret(nullptr);
  ShowCaret(first_);
  EXPECT_FALSE(carets.Of(first_)->visible);
  ShowCaret(first_);
  EXPECT_TRUE(carets.Of(first_)->visible);
  POINT at{};
  EXPECT_TRUE(GetCaretPos(&at));
  EXPECT_EQ(at.x, 20);

  // A new caret replaces the thread's old one; a zero width is a border's.
  ASSERT_TRUE(CreateCaret(second_, nullptr, 0, 10));
  EXPECT_FALSE(carets.Of(first_).has_value());
  EXPECT_EQ(carets.Of(second_)->width, GetSystemMetrics(SM_CXBORDER));
  // Another thread's window is not this thread's to give a caret.
  std::thread([&] { EXPECT_FALSE(CreateCaret(second_, nullptr, 1, 1)); }).join();
  EXPECT_TRUE(carets.Of(second_).has_value());
  DestroyWindow(second_);
  second_ = nullptr;
  EXPECT_FALSE(carets.Of(second_).has_value());
  EXPECT_FALSE(DestroyCaret());
  ASSERT_TRUE(CreateCaret(first_, nullptr, 1, 1));
  EXPECT_TRUE(DestroyCaret());
  EXPECT_FALSE(carets.Of(first_).has_value());
}

}  // namespace
