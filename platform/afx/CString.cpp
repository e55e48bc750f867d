/*
 * Keeps text in a std::u16string and offers editing, searching, trimming and resource loading on
 * it. Indexes count 16-bit units, so a surrogate pair takes two. Positions out of range are
 * clamped, ignored or answered with -1 or 0, depending on the method. Code that writes through
 * GetBuffer has to call ReleaseBuffer afterwards, since the length covers the whole buffer until
 * then.
 */
#include "afx/CString.h"

#include <algorithm>
#include <climits>

#include "platform/files/AnsiText.h"
#include "win/resources.h"
#include "win/text.h"

namespace {

// The framework's clamping of a (first, count) range to a text of `length` characters.
std::pair<std::size_t, std::size_t> Clamp(int first, int count, std::size_t length) {
  // The count is limited to what remains after the clamped start. For length 5, (2, INT_MAX) gives
  // (2, 3), (-1, 2) gives (0, 2) and (9, 2) gives (5, 0).
  const auto size = static_cast<long long>(length);
  const long long from = std::clamp<long long>(first, 0, size);
  const long long n = std::clamp<long long>(count, 0, size - from);
  return {static_cast<std::size_t>(from), static_cast<std::size_t>(n)};
}

// wcschr also matches the terminator, so without the test for 0 a NUL in the text would belong to
// every set. A null set has no members.
bool InSet(LPCWSTR set, WCHAR ch) { return set != nullptr && ch != 0 && wcschr(set, ch) != nullptr; }

}  // namespace

CString::CString(LPCWSTR text) : text_(Text(text)) {}
CString::CString(const char* narrow) : text_(narrow != nullptr ? platform::AnsiToWide(narrow) : u"") {}
// Reads exactly length characters, NULs included, so the source must hold that many. Zero or less
// gives an empty string.
CString::CString(LPCWSTR text, int length) {
  if (text != nullptr && length > 0) text_.assign(text, static_cast<std::size_t>(length));
}
CString::CString(WCHAR ch, int repeat) : text_(static_cast<std::size_t>(std::max(repeat, 0)), ch) {}

CString& CString::operator=(LPCWSTR text) {
  text_ = Text(text);  // a view first, so that assigning a part of itself is safe
  return *this;
}
CString& CString::operator=(const char* narrow) { return *this = CString(narrow); }
CString& CString::operator=(WCHAR ch) {
  text_.assign(1, ch);
  return *this;
}

WCHAR CString::GetAt(int index) const {
  return index >= 0 && index < GetLength() ? text_[static_cast<std::size_t>(index)] : 0;
}

void CString::SetAt(int index, WCHAR ch) {
  if (index >= 0 && index < GetLength()) text_[static_cast<std::size_t>(index)] = ch;
}

CString& CString::operator+=(const CString& text) {
  text_ += text.text_;
  return *this;
}
CString& CString::operator+=(LPCWSTR text) {
  // The copy keeps the source intact when text points into this string, whose storage may move as
  // it grows.
  text_ += std::u16string(Text(text));
  return *this;
}
CString& CString::operator+=(WCHAR ch) {
  text_ += ch;
  return *this;
}
void CString::Append(LPCWSTR text, int length) { *this += CString(text, length); }

// Comparison stops at the first NUL, even if the stored text goes on. Null compares as empty text.
int CString::Compare(LPCWSTR text) const { return wcscmp(text_.c_str(), text != nullptr ? text : u""); }
int CString::CompareNoCase(LPCWSTR text) const { return _wcsicmp(text_.c_str(), text != nullptr ? text : u""); }

CString CString::Mid(int first) const { return Mid(first, INT_MAX); }
CString CString::Mid(int first, int count) const {
  const auto [from, n] = Clamp(first, count, text_.size());
  return CString(text_.substr(from, n));
}
CString CString::Left(int count) const { return Mid(0, count); }
CString CString::Right(int count) const {
  // Right(9) of a 5-character text takes 5, and Right(-1) takes none.
  const auto [from, n] = Clamp(0, count, text_.size());
  (void)from;
  return CString(text_.substr(text_.size() - n));
}

CString CString::SpanIncluding(LPCWSTR set) const {
  std::size_t n = 0;
  while (n < text_.size() && InSet(set, text_[n])) ++n;
  return Left(static_cast<int>(n));
}
CString CString::SpanExcluding(LPCWSTR set) const {
  std::size_t n = 0;
  while (n < text_.size() && !InSet(set, text_[n])) ++n;
  return Left(static_cast<int>(n));
}

int CString::Find(WCHAR ch, int start) const {
  if (start < 0 || start >= GetLength()) return -1;
  const auto at = text_.find(ch, static_cast<std::size_t>(start));
  return at == std::u16string::npos ? -1 : static_cast<int>(at);
}
int CString::Find(LPCWSTR part, int start) const {
  // Here start may equal the length, because an empty part is found there; a single character
  // can't be.
  if (part == nullptr || start < 0 || start > GetLength()) return -1;
  const auto at = text_.find(part, static_cast<std::size_t>(start));
  return at == std::u16string::npos ? -1 : static_cast<int>(at);
}
int CString::ReverseFind(WCHAR ch) const {
  const auto at = text_.rfind(ch);
  return at == std::u16string::npos ? -1 : static_cast<int>(at);
}
int CString::FindOneOf(LPCWSTR set) const {
  for (std::size_t i = 0; i < text_.size(); ++i)
    if (InSet(set, text_[i])) return static_cast<int>(i);
  return -1;
}

int CString::Replace(WCHAR from, WCHAR to) {
  int count = 0;
  for (auto& c : text_)
    if (c == from) c = to, ++count;
  return count;
}
int CString::Replace(LPCWSTR from, LPCWSTR to) {
  const std::u16string_view old = Text(from);
  // An empty pattern would match without moving forward, and the loop below would not end.
  if (old.empty()) return 0;
  const std::u16string replacement(Text(to));
  std::u16string out;
  int count = 0;
  std::size_t at = 0;
  // The search resumes in the old text after each match, so replacements aren't searched again:
  // "a" to "aa" turns "aba" into "aabaa" and returns 2.
  for (std::size_t hit; (hit = text_.find(old, at)) != std::u16string::npos; at = hit + old.size(), ++count)
    out.append(text_, at, hit - at).append(replacement);
  out.append(text_, at);
  text_ = std::move(out);
  return count;
}
int CString::Remove(WCHAR ch) {
  const auto before = text_.size();
  std::erase(text_, ch);
  return static_cast<int>(before - text_.size());
}
int CString::Insert(int index, WCHAR ch) { return Insert(index, CString(ch)); }
int CString::Insert(int index, LPCWSTR text) {
  const std::u16string added(Text(text));
  // A negative index inserts at the front, one past the end appends.
  text_.insert(std::clamp<std::size_t>(static_cast<std::size_t>(std::max(index, 0)), 0, text_.size()), added);
  return GetLength();
}
int CString::Delete(int index, int count) {
  const auto [from, n] = Clamp(index, count, text_.size());
  // Clamp turns a negative index into 0; the test keeps that from deleting at the front.
  if (index >= 0) text_.erase(from, n);
  return GetLength();
}

CString& CString::TrimLeft() {
  std::size_t n = 0;
  while (n < text_.size() && iswspace(text_[n])) ++n;
  text_.erase(0, n);
  return *this;
}
CString& CString::TrimRight() {
  std::size_t n = text_.size();
  while (n > 0 && iswspace(text_[n - 1])) --n;
  text_.resize(n);
  return *this;
}
CString& CString::Trim() { return TrimRight().TrimLeft(); }
CString& CString::TrimLeft(WCHAR ch) {
  // A one-character set with its terminator, for the overload that takes a set.
  const WCHAR set[] = {ch, 0};
  return TrimLeft(set);
}
CString& CString::TrimRight(WCHAR ch) {
  const WCHAR set[] = {ch, 0};
  return TrimRight(set);
}
CString& CString::Trim(WCHAR ch) { return TrimRight(ch).TrimLeft(ch); }
CString& CString::TrimLeft(LPCWSTR set) {
  std::size_t n = 0;
  while (n < text_.size() && InSet(set, text_[n])) ++n;
  text_.erase(0, n);
  return *this;
}
CString& CString::TrimRight(LPCWSTR set) {
  std::size_t n = text_.size();
  while (n > 0 && InSet(set, text_[n - 1])) --n;
  text_.resize(n);
  return *this;
}
CString& CString::Trim(LPCWSTR set) { return TrimRight(set).TrimLeft(set); }

CString& CString::MakeUpper() {
  for (auto& c : text_) c = towupper(c);
  return *this;
}
CString& CString::MakeLower() {
  for (auto& c : text_) c = towlower(c);
  return *this;
}
CString& CString::MakeReverse() {
  std::reverse(text_.begin(), text_.end());
  return *this;
}

BOOL CString::LoadString(UINT id) {
  LPCWSTR resource = nullptr;
  // With a buffer size of 0, LoadStringW stores a pointer to the resource's own text and returns
  // its length. That text need not be terminated, so the assignment below relies on the length.
  const int length = LoadStringW(nullptr, id, reinterpret_cast<LPWSTR>(&resource), 0);
  if (length <= 0 || resource == nullptr) {
    text_.clear();
    return FALSE;
  }
  text_.assign(resource, static_cast<std::size_t>(length));
  return TRUE;
}

// After GetBuffer(10) on "abc", GetLength() is 10 until ReleaseBuffer. The pointer holds only
// while the string isn't otherwise changed.
LPWSTR CString::GetBuffer(int minLength) {
  // The room beyond the text holds zeros the caller may overwrite; std::u16string keeps the
  // terminator after it.
  if (minLength > GetLength()) text_.resize(static_cast<std::size_t>(minLength), 0);
  return text_.data();
}

LPWSTR CString::GetBufferSetLength(int length) {
  text_.resize(static_cast<std::size_t>(std::max(length, 0)), 0);
  return text_.data();
}

// A negative length cuts at the first NUL; any other can only shorten. With a buffer of 10, 4
// leaves 4 characters and 20 leaves 10.
void CString::ReleaseBuffer(int newLength) {
  const std::size_t length =
      newLength < 0 ? wcsnlen(text_.c_str(), text_.size()) : std::min<std::size_t>(static_cast<std::size_t>(newLength), text_.size());
  text_.resize(length);
}
