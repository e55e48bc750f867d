/*
 * Holds an initialization file as a list of lines and answers lookups or edits by scanning that
 * list again, so no index has to be kept in step with it. FromBytes decodes and splits the text,
 * the lookups and edits work on lines_, and ToBytes joins and encodes it again. A lookup first
 * finds the section's span of line numbers and then the key inside it. Spans are plain indexes
 * into lines_, so an insertion or erasure makes an earlier span stale.
 */
#include "platform/files/IniFile.h"

#include "platform/files/AnsiText.h"
#include "platform/text/NoCase.h"

namespace platform {
namespace {

constexpr auto npos = std::u16string_view::npos;

// Strips spaces and tabs alone; the result is a view into the caller's text and lives no longer
// than that text.
std::u16string_view Trim(std::u16string_view text) {
  auto blank = [](char16_t c) { return c == u' ' || c == u'\t'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

// The name of a section header line, or nothing for any other line.
std::optional<std::u16string_view> SectionOf(std::u16string_view line) {
  line = Trim(line);
  if (line.empty() || line.front() != u'[') return std::nullopt;
  line.remove_prefix(1);
  // Text after the bracket is ignored. Without a closing bracket find gives npos and the rest of
  // the line is the name, so "[ a ] x" and "[a" both name section "a".
  return Trim(line.substr(0, line.find(u']')));
}

// The key of an entry line, or nothing for a line without "=".
std::optional<std::u16string_view> KeyOf(std::u16string_view line) {
  const size_t equals = line.find(u'=');
  // A header may itself contain "=", as in "[a=b]", and must not be taken for an entry.
  if (equals == npos || SectionOf(line)) return std::nullopt;
  return Trim(line.substr(0, equals));
}

// Expects a line KeyOf accepted, since the position of "=" is not checked here.
std::u16string ValueOf(std::u16string_view line) {
  std::u16string_view value = Trim(line.substr(line.find(u'=') + 1));
  // The size test keeps a lone quote from being matched with itself. One pair goes and inner
  // blanks stay: "k = ' a '" gives " a " with its blanks.
  if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') && value.back() == value.front())
    value = value.substr(1, value.size() - 2);
  return std::u16string(value);
}

// CR LF, a lone CR and a lone LF each end a line. "a\r\n\nb" gives "a", an empty line and "b".
std::vector<std::u16string> SplitLines(std::u16string_view text) {
  std::vector<std::u16string> lines;
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != u'\r' && text[i] != u'\n') continue;
    lines.emplace_back(text.substr(start, i - start));
    // Steps over the LF of a pair, which would otherwise count as a second, empty line.
    if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
    start = i + 1;
  }
  // Text that ends in a line break adds no empty last line, so reading and writing a file again
  // does not make it grow.
  if (start < text.size()) lines.emplace_back(text.substr(start));
  return lines;
}

}  // namespace

IniFile IniFile::FromBytes(std::string_view bytes) {
  IniFile file;
  std::u16string text;
  if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF && static_cast<unsigned char>(bytes[1]) == 0xFE) {
    file.utf16_ = true;
    // Units are stored low byte first: 41 00 becomes U+0041. The bound i + 1 leaves out an odd
    // last byte.
    for (size_t i = 2; i + 1 < bytes.size(); i += 2)
      text.push_back(static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                           (static_cast<unsigned char>(bytes[i + 1]) << 8)));
  } else {
    text = AnsiToWide(bytes);
  }
  file.lines_ = SplitLines(text);
  return file;
}

std::string IniFile::ToBytes() const {
  std::u16string text;
  for (const auto& line : lines_) text += line + u"\r\n";
  if (!utf16_) return WideToAnsi(text);
  std::string bytes = "\xFF\xFE";
  for (char16_t c : text) {
    // Low byte first, to match the mark written above.
    bytes.push_back(static_cast<char>(c & 0xFF));
    bytes.push_back(static_cast<char>(c >> 8));
  }
  return bytes;
}

std::vector<std::u16string> IniFile::SectionNames() const {
  std::vector<std::u16string> names;
  for (const auto& line : lines_)
    if (auto name = SectionOf(line)) names.emplace_back(*name);
  return names;
}

// With the lines "[a]", "x=1", "[b]", section "a" gives {0, 2}: the header's line and the line
// after the section's last.
IniFile::Span IniFile::FindSection(std::u16string_view section) const {
  Span span{npos, npos};
  for (size_t i = 0; i < lines_.size(); ++i) {
    auto name = SectionOf(lines_[i]);
    if (!name) continue;
    // Tested before the name is compared, so the next header ends the span even when it repeats
    // the same name.
    if (span.header != npos) {
      span.end = i;
      return span;
    }
    if (EqualNoCase(*name, Trim(section))) span.header = i;
  }
  if (span.header != npos) span.end = lines_.size();
  return span;
}

// The span must be of a section that was found: an npos header would wrap to 0 in the addition.
size_t IniFile::FindKey(const Span& span, std::u16string_view key) const {
  for (size_t i = span.header + 1; i < span.end; ++i)
    if (auto name = KeyOf(lines_[i]); name && EqualNoCase(*name, Trim(key))) return i;
  return npos;
}

std::optional<std::vector<std::u16string>> IniFile::KeyNames(std::u16string_view section) const {
  const Span span = FindSection(section);
  if (span.header == npos) return std::nullopt;
  std::vector<std::u16string> names;
  for (size_t i = span.header + 1; i < span.end; ++i)
    if (auto name = KeyOf(lines_[i])) names.emplace_back(*name);
  return names;
}

std::optional<std::u16string> IniFile::Value(std::u16string_view section, std::u16string_view key) const {
  const Span span = FindSection(section);
  if (span.header == npos) return std::nullopt;
  const size_t line = FindKey(span, key);
  if (line == npos) return std::nullopt;
  return ValueOf(lines_[line]);
}

bool IniFile::Set(std::u16string_view section, std::u16string_view key, std::u16string_view value) {
  const Span span = FindSection(section);
  if (span.header == npos) {
    lines_.push_back(u"[" + std::u16string(Trim(section)) + u"]");
    lines_.push_back(std::u16string(Trim(key)) + u"=" + std::u16string(value));
    return true;
  }
  if (const size_t line = FindKey(span, key); line != npos) {
    // The key keeps the spelling it has in the file, but blanks around it and around "=" go.
    // Setting "1" over "Key = 1" therefore counts as a change, to "Key=1".
    std::u16string entry = std::u16string(*KeyOf(lines_[line])) + u"=" + std::u16string(value);
    if (entry == lines_[line]) return false;
    lines_[line] = std::move(entry);
    return true;
  }
  // After the section's last line that is not blank, so blank lines between sections stay.
  size_t at = span.end;
  while (at > span.header + 1 && Trim(lines_[at - 1]).empty()) --at;
  // For "[a]", "x=1", "", "[b]" the span of "a" is {0, 3} and the entry goes in at 2, before the
  // blank line. In an empty section it goes right below the header.
  lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(at),
                std::u16string(Trim(key)) + u"=" + std::u16string(value));
  return true;
}

bool IniFile::DeleteKey(std::u16string_view section, std::u16string_view key) {
  const Span span = FindSection(section);
  if (span.header == npos) return false;
  const size_t line = FindKey(span, key);
  if (line == npos) return false;
  lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(line));
  return true;
}

bool IniFile::DeleteSection(std::u16string_view section) {
  const Span span = FindSection(section);
  if (span.header == npos) return false;
  // Takes the blank lines before the next header too. A later section of the same name then
  // becomes the one that lookups find.
  lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(span.header),
               lines_.begin() + static_cast<std::ptrdiff_t>(span.end));
  return true;
}

}  // namespace platform
