#include <gtest/gtest.h>

#include <string>

#include "platform/machine/TestMachine.h"
#include "win/errors.h"
#include "win/format.h"
#include "win/kernel.h"

namespace {

using platform::FormatMessageChecked;

TEST(FormatMessage, InsertsTakeTheirArgumentsByNumber) {
  struct Case {
    std::u16string got;
    std::u16string_view expected;
  };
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
  DWORD_PTR args[] = {reinterpret_cast<DWORD_PTR>(name.c_str()), 7};
  WCHAR buffer[64];
  const DWORD count = FormatMessageW(FORMAT_MESSAGE_FROM_STRING | FORMAT_MESSAGE_ARGUMENT_ARRAY, u"%1 v%2!u!", 0, 0,
                                     buffer, 64, reinterpret_cast<va_list*>(args));
  EXPECT_EQ(std::u16string(buffer), u"Sonavel v7");
  EXPECT_EQ(count, 10u);

  EXPECT_EQ(FormatMessageW(FORMAT_MESSAGE_FROM_STRING, u"%1 stays", 0, 0, buffer, 64, nullptr), 8u);
  EXPECT_EQ(std::u16string(buffer), u"%1 stays");
  EXPECT_EQ(FormatMessageW(FORMAT_MESSAGE_FROM_STRING | FORMAT_MESSAGE_IGNORE_INSERTS, u"%1%n", 0, 0, buffer, 64,
                           nullptr),
            4u);

  EXPECT_EQ(FormatMessageW(FORMAT_MESSAGE_FROM_STRING, u"too long", 0, 0, buffer, 8, nullptr), 0u);
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  EXPECT_EQ(FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, 5, 0, buffer, 64, nullptr), 0u);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);

  LPWSTR allocated = nullptr;
  EXPECT_EQ(FormatMessageW(FORMAT_MESSAGE_FROM_STRING | FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_ARGUMENT_ARRAY,
                           u"[%1]", 0, 0, reinterpret_cast<LPWSTR>(&allocated), 0, reinterpret_cast<va_list*>(args)),
            9u);
  ASSERT_NE(allocated, nullptr);
  EXPECT_EQ(std::u16string(allocated), u"[Sonavel]");
  LocalFree(allocated);
}

}  // namespace
