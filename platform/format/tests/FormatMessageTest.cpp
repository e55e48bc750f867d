/*
 * Checks message templates, whose inserts name their arguments by number instead of taking them in
 * order. The first test covers the template syntax through FormatMessageChecked, which knows its
 * argument types. The other two call FormatMessageW, with the template given as a string and then
 * looked up in the system table by error code and language. They check the returned count, the
 * last error after a failure, and both ways of receiving text: the caller's buffer, or an
 * allocated block that the caller releases with LocalFree.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/machine/TestMachine.h"
#include "win/errors.h"
#include "win/format.h"
#include "win/kernel.h"
#include "win/rcdefs.h"

namespace {

using platform::FormatMessageChecked;

TEST(FormatMessage, InsertsTakeTheirArgumentsByNumber) {
  struct Case {
    std::u16string got;
    std::u16string_view expected;
  };
  // Up to two digits form the number, so %10 is the tenth argument and not %1 before a zero. One
  // argument can serve several inserts: 26 prints as 26 and, through !04x!, as 001a. A conversion
  // that refuses its argument leaves only its printf form, %d, without the number. %0 ends the
  // message at once, so even the insert after it is lost. A conversion without its closing mark is
  // plain text after an ordinary insert.
  const Case cases[] = {
      {FormatMessageChecked(u"%1 %2", u"About", u"Sonavel"), u"About Sonavel"},
      {FormatMessageChecked(u"%2-%1-%2", u"a", u"b"), u"b-a-b"},
      // A missing argument leaves its insert as it stands; extra arguments are ignored.
      {FormatMessageChecked(u" %1 / %2", u"0:42"), u" 0:42 / %2"},
      {FormatMessageChecked(u"%3!d! and %1", u"x"), u"%3!d! and x"},
      {FormatMessageChecked(u"%1", u"one", u"two", u"three"), u"one"},
      // Text that an insert brings is not read for inserts again.
      {FormatMessageChecked(u" %1  :  %2", u"100%1 %2", u"%%"), u" 100%1 %2  :  %%"},
      {FormatMessageChecked(u"%1!d!/%1!04x!", 26), u"26/001a"},
      // A conversion of the wrong kind takes nothing.
      {FormatMessageChecked(u"%1!d!", u"text"), u"%d"},
      {FormatMessageChecked(u"a%%b% c%.d%!e%tf%rg%nh"), u"a%b c.d!e\tf\rg\r\nh"},
      {FormatMessageChecked(u"kept%0lost %1", u"x"), u"kept"},
      {FormatMessageChecked(u"%10 %1", u"1", u"2", u"3", u"4", u"5", u"6", u"7", u"8", u"9", u"ten"), u"ten 1"},
      {FormatMessageChecked(u"unterminated %1!d", u"x"), u"unterminated x!d"},
      {FormatMessageChecked(u"trailing %"), u"trailing %"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.expected);
}

TEST(FormatMessage, ApiReadsAnArgumentArrayAndKeepsInsertsWithoutOne) {
  platform::TestMachine machine;
  const std::u16string name = u"Sonavel";
  // Each slot is pointer-sized and holds either a number or the address of a string, so name has
  // to outlive the calls that read this array.
  DWORD_PTR args[] = {reinterpret_cast<DWORD_PTR>(name.c_str()), 7};
  WCHAR buffer[64];
  // With FORMAT_MESSAGE_ARGUMENT_ARRAY the last parameter is really the address of the slots,
  // hence the cast. The count of 10 leaves out the terminator.
  const DWORD count = FormatMessageW(FORMAT_MESSAGE_FROM_STRING | FORMAT_MESSAGE_ARGUMENT_ARRAY, u"%1 v%2!u!", 0, 0,
                                     buffer, 64, reinterpret_cast<va_list*>(args));
  EXPECT_EQ(std::u16string(buffer), u"Sonavel v7");
  EXPECT_EQ(count, 10u);

  EXPECT_EQ(FormatMessageW(FORMAT_MESSAGE_FROM_STRING, u"%1 stays", 0, 0, buffer, 64, nullptr), 8u);
  EXPECT_EQ(std::u16string(buffer), u"%1 stays");
  EXPECT_EQ(FormatMessageW(FORMAT_MESSAGE_FROM_STRING | FORMAT_MESSAGE_IGNORE_INSERTS, u"%1%n", 0, 0, buffer, 64,
                           nullptr),
            4u);

  // The text has 8 units and the terminator needs a ninth. Unlike swprintf, the call reports
  // failure with 0.
  EXPECT_EQ(FormatMessageW(FORMAT_MESSAGE_FROM_STRING, u"too long", 0, 0, buffer, 8, nullptr), 0u);
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  EXPECT_EQ(FormatMessageW(FORMAT_MESSAGE_FROM_HMODULE, nullptr, 5, 0, buffer, 64, nullptr), 0u);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);

  LPWSTR allocated = nullptr;
  // With FORMAT_MESSAGE_ALLOCATE_BUFFER the buffer parameter is the address of a pointer that
  // receives the new block, and the size can be 0.
  EXPECT_EQ(FormatMessageW(FORMAT_MESSAGE_FROM_STRING | FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_ARGUMENT_ARRAY,
                           u"[%1]", 0, 0, reinterpret_cast<LPWSTR>(&allocated), 0, reinterpret_cast<va_list*>(args)),
            9u);
  ASSERT_NE(allocated, nullptr);
  EXPECT_EQ(std::u16string(allocated), u"[Sonavel]");
  LocalFree(allocated);
}

TEST(FormatMessage, SystemTableGivesTheTextOfAnErrorCodeInABlockForLocalFree) {
  platform::TestMachine machine;
  const DWORD neutral = MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT);
  const DWORD flags = FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_ALLOCATE_BUFFER;
  struct Case {
    DWORD code;
    DWORD language;
    std::u16string_view text;  // empty: the call fails
    DWORD error;
  };
  // Neutral, zero and English all find the English text. German fails with a language error
  // although the code is in the table, while an unknown code gives ERROR_MR_MID_NOT_FOUND.
  const Case cases[] = {
      {ERROR_FILE_NOT_FOUND, neutral, u"The system cannot find the file specified.\r\n", 0},
      {ERROR_SUCCESS, 0, u"The operation completed successfully.\r\n", 0},
      {ERROR_ACCESS_DENIED, MAKELANGID(LANG_ENGLISH, SUBLANG_DEFAULT), u"Access is denied.\r\n", 0},
      // Inserts of a system text stay as they stand without arguments.
      {ERROR_BAD_EXE_FORMAT, neutral, u"%1 is not a valid Win32 application.\r\n", 0},
      {ERROR_NOT_ENOUGH_QUOTA, neutral, u"Not enough quota is available to process this command.\r\n", 0},
      {4242, neutral, u"", ERROR_MR_MID_NOT_FOUND},
      {0x80004005u, neutral, u"", ERROR_MR_MID_NOT_FOUND},
      {ERROR_FILE_NOT_FOUND, MAKELANGID(LANG_GERMAN, SUBLANG_DEFAULT), u"", ERROR_RESOURCE_LANG_NOT_FOUND},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    LPWSTR text = nullptr;
    // Clears the last error, so a value left by the case before cannot pass for this one's.
    SetLastError(0);
    const DWORD count = FormatMessageW(flags, nullptr, c.code, c.language, reinterpret_cast<LPWSTR>(&text), 0, nullptr);
    if (c.text.empty()) {
      EXPECT_EQ(count, 0u);
      // A failed call allocates nothing, so there is no block to free on this path.
      EXPECT_EQ(text, nullptr);
      EXPECT_EQ(GetLastError(), c.error);
      continue;
    }
    ASSERT_NE(text, nullptr);
    // Building the view from count checks the returned length along with the text; the next line
    // checks that the terminator lies just past it.
    EXPECT_EQ(std::u16string_view(text, count), c.text);
    EXPECT_EQ(text[count], 0);
    // LocalFree returns null when it has released the block.
    EXPECT_EQ(LocalFree(text), nullptr);
  }

  // Into a caller's buffer, which must hold the text and its terminator.
  WCHAR exact[20];
  // "Access is denied." is 17 units and the line break adds 2, so 19 are returned and 20 are
  // needed with the terminator. A size of 19 therefore fails.
  EXPECT_EQ(FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, ERROR_ACCESS_DENIED, neutral, exact, 20, nullptr), 19u);
  EXPECT_EQ(FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, ERROR_ACCESS_DENIED, neutral, exact, 19, nullptr), 0u);
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
}

}  // namespace
