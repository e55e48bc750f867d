// The framework's string: UTF-16 text with value semantics. A null pointer reads as empty; narrow
// text is read in the machine's ANSI code page. Positions and counts follow the framework's
// clamping: a negative count is 0, a count past the end stops at the end, and a failed search
// gives -1.
#pragma once

#include <compare>
#include <string>
#include <string_view>

#include "win/format.h"
#include "win/types.h"

class CString {
 public:
  CString() = default;
  CString(LPCWSTR text);  // NOLINT(google-explicit-constructor): the framework converts freely
  CString(const char* narrow);
  CString(LPCWSTR text, int length);
  CString(WCHAR ch, int repeat = 1);
  CString(std::u16string text) : text_(std::move(text)) {}
  CString(std::u16string_view text) : text_(text) {}

  CString& operator=(LPCWSTR text);
  CString& operator=(const char* narrow);
  CString& operator=(WCHAR ch);

  operator LPCWSTR() const { return text_.c_str(); }
  const std::u16string& Str() const { return text_; }

  int GetLength() const { return static_cast<int>(text_.size()); }
  bool IsEmpty() const { return text_.empty(); }
  void Empty() { text_.clear(); }
  // The character at a position inside the text; 0 outside it.
  WCHAR GetAt(int index) const;
  WCHAR operator[](int index) const { return GetAt(index); }
  void SetAt(int index, WCHAR ch);

  CString& operator+=(const CString& text);
  CString& operator+=(LPCWSTR text);
  CString& operator+=(WCHAR ch);
  void Append(LPCWSTR text, int length);
  void AppendChar(WCHAR ch) { text_ += ch; }

  int Compare(LPCWSTR text) const;
  int CompareNoCase(LPCWSTR text) const;  // ASCII letters folded, as the C runtime does

  CString Mid(int first) const;
  CString Mid(int first, int count) const;
  CString Left(int count) const;
  CString Right(int count) const;
  CString SpanIncluding(LPCWSTR set) const;
  CString SpanExcluding(LPCWSTR set) const;

  int Find(WCHAR ch, int start = 0) const;
  int Find(LPCWSTR part, int start = 0) const;
  int ReverseFind(WCHAR ch) const;
  int FindOneOf(LPCWSTR set) const;

  int Replace(WCHAR from, WCHAR to);
  int Replace(LPCWSTR from, LPCWSTR to);
  int Remove(WCHAR ch);
  int Insert(int index, WCHAR ch);
  int Insert(int index, LPCWSTR text);
  int Delete(int index, int count = 1);

  // White space is what the platform's iswspace says it is.
  CString& Trim();
  CString& TrimLeft();
  CString& TrimRight();
  CString& Trim(WCHAR ch);
  CString& TrimLeft(WCHAR ch);
  CString& TrimRight(WCHAR ch);
  CString& Trim(LPCWSTR set);
  CString& TrimLeft(LPCWSTR set);
  CString& TrimRight(LPCWSTR set);

  // Only the ASCII letters change case, as in the C runtime's default locale.
  CString& MakeUpper();
  CString& MakeLower();
  CString& MakeReverse();

  // printf-style with the C runtime's rules; an argument of the wrong kind for its conversion is
  // not read, the conversion stays as text.
  template <class... Args>
  void Format(LPCWSTR format, const Args&... args) {
    text_ = platform::FormatChecked(Text(format), Pass(args)...);
  }
  template <class... Args>
  void AppendFormat(LPCWSTR format, const Args&... args) {
    text_ += platform::FormatChecked(Text(format), Pass(args)...);
  }
  // FormatMessageW's %1..%99 inserts (see win/format.h).
  template <class... Args>
  void FormatMessage(LPCWSTR format, const Args&... args) {
    text_ = platform::FormatMessageChecked(Text(format), Pass(args)...);
  }
  // A string of the running program's string table; false, leaving the text empty, without it.
  BOOL LoadString(UINT id);

  // Direct access to a buffer of at least minLength characters; ReleaseBuffer ends the text at
  // newLength, or at the first 0 when it is -1.
  LPWSTR GetBuffer(int minLength = 0);
  LPWSTR GetBufferSetLength(int length);
  void ReleaseBuffer(int newLength = -1);

  friend CString operator+(const CString& a, const CString& b) { return CString(a.text_ + b.text_); }
  friend CString operator+(const CString& a, LPCWSTR b) { return a + CString(b); }
  friend CString operator+(LPCWSTR a, const CString& b) { return CString(a) + b; }
  friend CString operator+(const CString& a, WCHAR b) { return CString(a.text_ + b); }
  friend bool operator==(const CString& a, const CString& b) { return a.text_ == b.text_; }
  friend bool operator==(const CString& a, LPCWSTR b) { return a.Compare(b) == 0; }
  friend std::strong_ordering operator<=>(const CString& a, const CString& b) { return a.text_ <=> b.text_; }

 private:
  static std::u16string_view Text(LPCWSTR text) { return text != nullptr ? std::u16string_view(text) : u""; }
  template <class T>
  static const T& Pass(const T& value) {
    return value;
  }
  static LPCWSTR Pass(const CString& value) { return value.text_.c_str(); }

  std::u16string text_;
};
