/*
 * Converts between registry sections and the text form of a .reg file, stored as UTF-16LE with a
 * byte-order mark. Writing goes through AppendKeyLine and AppendValue; the same value code fills
 * either a string or, through StoredText, the stored bytes directly. Reading checks the mark,
 * decodes the characters and runs Parser, which moves pos_ and line_ forward through the text and
 * stops at the first error. What the writers choose for a value has to be a form that
 * ReadValueLine accepts.
 */
#include "platform/registry/RegFile.h"

#include <optional>

#include "win/byteorder.h"
#include "win/registry.h"

namespace platform {

namespace {

constexpr std::u16string_view kHeader = u"Windows Registry Editor Version 5.00";
constexpr std::size_t kWrapColumn = 77;  // the editor breaks hex lines there, within 80 columns

const char16_t kHexDigits[] = u"0123456789abcdef";

// Text appended straight to the stored form, UTF-16LE bytes, so a value's line is made without a
// copy in between.
class StoredText {
 public:
  explicit StoredText(std::vector<BYTE>& bytes) : bytes_(bytes) {}
  void push_back(char16_t c) {
    const std::size_t at = bytes_.size();
    bytes_.resize(at + 2);
    PutLittleEndian(&bytes_[at], c);
  }
  StoredText& operator+=(std::u16string_view text) {
    for (char16_t c : text) push_back(c);
    return *this;
  }
  // Counted in characters, as std::u16string does, so the column arithmetic in AppendValue holds
  // for both kinds of output.
  std::size_t size() const { return bytes_.size() / 2; }
  void reserve(std::size_t characters) { bytes_.reserve(2 * characters); }

 private:
  std::vector<BYTE>& bytes_;
};

template <class Text>
void AppendHex(Text& out, DWORD value, int digits) {
  // Highest digit first, padded with zeros: 0x1A in 8 digits is 0000001a. digits must be 1 to 8,
  // or the shift leaves the 32-bit range.
  for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4) out.push_back(kHexDigits[(value >> shift) & 0xF]);
}

template <class Text>
void AppendQuoted(Text& out, std::u16string_view text) {
  out.push_back(u'"');
  for (char16_t c : text) {
    // Only these two are escaped, so C:\a is written as C:\\a. Other characters in a name, line
    // breaks included, go out as they are, and ReadQuoted takes them back.
    if (c == u'\\' || c == u'"') out.push_back(u'\\');
    out.push_back(c);
  }
  out.push_back(u'"');
}

// A REG_SZ that is one terminated text without control characters can be written in quotes.
std::optional<std::u16string> PlainText(const RegistryValue& value) {
  const auto& data = value.data;
  if (value.type != REG_SZ || data.size() < 2 || data.size() % 2 != 0) return std::nullopt;
  std::u16string text;
  // Stops before the last unit, which has to be the terminator. 61 00 00 00 gives "a"; 61 00 alone
  // has no terminator and goes out as hex, as does a text with a zero inside, so the exact bytes
  // are kept.
  for (std::size_t i = 0; i + 2 < data.size(); i += 2) {
    const char16_t c = GetLittleEndian<char16_t>(&data[i]);
    if (c < 0x20) return std::nullopt;
    text.push_back(c);
  }
  if (data[data.size() - 2] != 0 || data[data.size() - 1] != 0) return std::nullopt;
  return text;
}

template <class Text>
void AppendValue(Text& out, const RegistryValue& value) {
  // Room for the longest form, hex with its line breaks, so the line is made in one piece.
  out.reserve(out.size() + 2 * value.name.size() + 24 + 3 * value.data.size() + 5 * (value.data.size() / 20 + 1));
  // out may already hold earlier lines, so columns are measured from here.
  std::size_t lineStart = out.size();
  if (value.name.empty())
    out.push_back(u'@');
  else
    AppendQuoted(out, value.name);
  out.push_back(u'=');
  if (auto text = PlainText(value)) {
    AppendQuoted(out, *text);
  } else if (value.type == REG_DWORD && value.data.size() == 4) {
    out += u"dword:";
    AppendHex(out, GetLittleEndian<DWORD>(value.data.data()), 8);
  } else {
    out += u"hex";
    // A bare "hex" stands for REG_BINARY; other types carry their number. A REG_DWORD whose data
    // is not four bytes long ends up here too, as hex(4).
    if (value.type != REG_BINARY) {
      out.push_back(u'(');
      // Counts the hex digits the type needs, at least one: 7 takes one and 0x12345 takes five.
      // The limit of 8 keeps the shift below 32.
      int digits = 1;
      while (digits < 8 && (value.type >> (4 * digits)) != 0) ++digits;
      AppendHex(out, value.type, digits);
      out.push_back(u')');
    }
    out.push_back(u':');
    for (std::size_t i = 0; i < value.data.size(); ++i) {
      AppendHex(out, value.data[i], 2);
      // Leaves before the comma, so a comma is always followed by another byte, which ReadHexBytes
      // insists on.
      if (i + 1 == value.data.size()) break;
      out.push_back(u',');
      // Tested after each comma. A continuation line has two blanks and three characters per byte,
      // so it breaks after 25 bytes, at 2 + 75 = 77, and the backslash makes 78.
      if (out.size() - lineStart >= kWrapColumn) {
        out += u"\\\r\n  ";
        // Steps back over the two blanks just written, so that they count toward the new line's
        // width.
        lineStart = out.size() - 2;
      }
    }
  }
  out += u"\r\n";
}

void AppendKeyLine(std::u16string& out, std::u16string_view path) {
  out += u"\r\n[";
  out += path;
  out += u"]\r\n";
}

void AppendEncoded(std::vector<BYTE>& bytes, std::u16string_view text) {
  StoredText stored(bytes);
  stored.reserve(stored.size() + text.size());
  stored += text;
}

int HexDigit(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

class Parser {
 public:
  explicit Parser(std::u16string text) : text_(std::move(text)) {}

  std::variant<std::vector<RegFileSection>, RegFileError> Parse() {
    std::vector<RegFileSection> sections;
    if (!ParseSections(sections)) return error_;
    return sections;
  }

 private:
  bool ParseSections(std::vector<RegFileSection>& sections) {
    if (text_.compare(0, kHeader.size(), kHeader) != 0) return Fail("the header line is missing");
    pos_ = kHeader.size();
    if (!EndOfLine()) return Fail("the header line is missing");
    while (pos_ < text_.size()) {
      SkipBlanks();
      // This also covers blanks that run to the end of the text, so the index below stays in
      // range.
      if (EndOfLine()) continue;
      char16_t c = text_[pos_];
      if (c == u';') {
        while (pos_ < text_.size() && text_[pos_] != u'\n') ++pos_;
        continue;
      }
      if (c == u'[') {
        RegFileSection section;
        // Noted before ReadKeyLine moves on to the next line, so a later complaint about the
        // section can name the line of its key.
        section.line = line_;
        if (!ReadKeyLine(section.path)) return false;
        sections.push_back(std::move(section));
        continue;
      }
      if (c != u'@' && c != u'"') return Fail("a line is neither a key nor a value");
      if (sections.empty()) return Fail("a value comes before any key");
      RegistryValue value;
      if (!ReadValueLine(value)) return false;
      sections.back().values.push_back(std::move(value));
    }
    return true;
  }

  bool Fail(const char* reason) {
    // The helpers that read a whole item record their reason here; EndOfLine, Expect and
    // ReadHexNumber only return false and leave the reason to their caller.
    error_ = RegFileError{line_, reason};
    return false;
  }

  void SkipBlanks() {
    while (pos_ < text_.size() && (text_[pos_] == u' ' || text_[pos_] == u'\t')) ++pos_;
  }

  // Consumes a line end (CR LF or LF), or accepts the end of the text.
  bool EndOfLine() {
    if (pos_ >= text_.size()) return true;
    // The CR is passed only when an LF follows, so a false return leaves pos_ where it was.
    if (text_[pos_] == u'\r' && pos_ + 1 < text_.size() && text_[pos_ + 1] == u'\n') ++pos_;
    if (text_[pos_] != u'\n') return false;
    ++pos_;
    ++line_;
    return true;
  }

  bool ReadKeyLine(std::u16string& path) {
    std::size_t end = text_.find(u'\n', pos_);
    if (end == std::u16string::npos) end = text_.size();
    std::size_t close = end;
    while (close > pos_ && (text_[close - 1] == u'\r' || text_[close - 1] == u' ' || text_[close - 1] == u'\t')) --close;
    // The closing bracket is looked for from the line's end, so a path may contain one: [a]b]
    // names a]b.
    if (close <= pos_ + 1 || text_[close - 1] != u']') return Fail("a key line does not end with ]");
    path = text_.substr(pos_ + 1, close - pos_ - 2);
    // In .reg files a minus after the bracket asks for the key to be deleted, which has no place
    // in a stored hive.
    if (path.empty() || path[0] == u'-') return Fail("a key line names no key to keep");
    pos_ = end;
    return EndOfLine();
  }

  bool ReadQuoted(std::u16string& out) {
    ++pos_;  // the opening quote
    while (pos_ < text_.size()) {
      char16_t c = text_[pos_++];
      if (c == u'"') return true;
      if (c == u'\\') {
        if (pos_ >= text_.size() || (text_[pos_] != u'\\' && text_[pos_] != u'"'))
          return Fail("a quoted text has an unknown escape");
        c = text_[pos_++];
      } else if (c == u'\n') {
        // A quoted text may run over several lines, and later errors must still give the right
        // line number.
        ++line_;
      }
      out.push_back(c);
    }
    return Fail("a quoted text is not closed");
  }

  bool Expect(std::u16string_view word) {
    // pos_ moves only on a match, so ReadValueLine can try one form after another from the same
    // place.
    if (text_.compare(pos_, word.size(), word) != 0) return false;
    pos_ += word.size();
    return true;
  }

  bool ReadHexNumber(DWORD& value, std::size_t minDigits, std::size_t maxDigits) {
    std::size_t digits = 0;
    value = 0;
    while (pos_ < text_.size() && digits < maxDigits && HexDigit(text_[pos_]) >= 0) {
      value = (value << 4) | static_cast<DWORD>(HexDigit(text_[pos_++]));
      ++digits;
    }
    // A further hex digit makes the number fail: with a maximum of 2, "abc" is refused rather than
    // read as "ab".
    return digits >= minDigits && (pos_ >= text_.size() || HexDigit(text_[pos_]) < 0);
  }

  bool ReadHexBytes(std::vector<BYTE>& out) {
    SkipBlanks();
    // No digits at all is valid and gives empty data, which is how AppendValue writes a value
    // without bytes.
    if (pos_ >= text_.size() || text_[pos_] == u'\r' || text_[pos_] == u'\n') return true;
    while (true) {
      DWORD byte = 0;
      if (!ReadHexNumber(byte, 2, 2)) return Fail("a hex byte is malformed");
      out.push_back(static_cast<BYTE>(byte));
      SkipBlanks();
      if (pos_ >= text_.size() || text_[pos_] != u',') return true;
      ++pos_;
      SkipBlanks();
      if (pos_ < text_.size() && text_[pos_] == u'\\') {
        ++pos_;
        SkipBlanks();
        // EndOfLine accepts the end of the text, so that is ruled out first: a backslash promises
        // another line.
        if (pos_ >= text_.size() || !EndOfLine()) return Fail("a hex line goes on after its backslash");
        SkipBlanks();
      }
    }
  }

  bool ReadValueLine(RegistryValue& value) {
    if (text_[pos_] == u'@') {
      // The name stays empty, which AppendValue writes back as @.
      ++pos_;
    } else if (!ReadQuoted(value.name)) {
      return false;
    }
    SkipBlanks();
    if (!Expect(u"=")) return Fail("a value has no =");
    SkipBlanks();
    if (pos_ < text_.size() && text_[pos_] == u'"') {
      std::u16string text;
      if (!ReadQuoted(text)) return false;
      value.type = REG_SZ;
      value.data = StringValueBytes(text);
    } else if (Expect(u"dword:")) {
      DWORD number = 0;
      if (!ReadHexNumber(number, 8, 8)) return Fail("a dword is not eight hex digits");
      value.type = REG_DWORD;
      value.data = DwordValueBytes(number);
    } else if (Expect(u"hex")) {
      value.type = REG_BINARY;
      // Without a bracket the type set above stands. Any type is accepted in this form, even one
      // that has its own notation, so hex(1) gives a REG_SZ.
      if (Expect(u"(") && (!ReadHexNumber(value.type, 1, 8) || !Expect(u")")))
        return Fail("a hex type is malformed");
      if (!Expect(u":")) return Fail("a hex value has no :");
      if (!ReadHexBytes(value.data)) return false;
    } else {
      return Fail("a value's data is of no known form");
    }
    SkipBlanks();
    // Only blanks may follow the data; a comment on the same line is refused.
    if (!EndOfLine()) return Fail("a value line goes on after its data");
    return true;
  }

  std::u16string text_;
  std::size_t pos_ = 0;
  std::size_t line_ = 1;
  RegFileError error_;
};

}  // namespace

std::u16string RegFile::Format(const std::vector<RegFileSection>& sections) {
  std::u16string text(kHeader);
  text += u"\r\n";
  for (const auto& section : sections) {
    AppendKeyLine(text, section.path);
    for (const auto& value : section.values) AppendValue(text, value);
  }
  return text;
}

std::vector<BYTE> RegFile::Write(const std::vector<RegFileSection>& sections) { return Encode(Format(sections)); }

std::vector<BYTE> RegFile::Encode(std::u16string_view text) {
  std::vector<BYTE> bytes{0xFF, 0xFE};
  AppendEncoded(bytes, text);
  return bytes;
}

// The header, key lines and value lines can be made separately and kept as pieces: joined in order
// they are the same bytes that Write gives for the whole.
std::vector<BYTE> RegFile::StoredHeader() { return Encode(std::u16string(kHeader) + u"\r\n"); }

void RegFile::AppendStoredKeyLine(std::vector<BYTE>& bytes, std::u16string_view path) {
  std::u16string line;
  AppendKeyLine(line, path);
  AppendEncoded(bytes, line);
}

std::vector<BYTE> RegFile::StoredValueLine(const RegistryValue& value) {
  std::vector<BYTE> bytes;
  StoredText line(bytes);
  AppendValue(line, value);
  return bytes;
}

std::variant<std::vector<RegFileSection>, RegFileError> RegFile::Read(std::span<const BYTE> bytes) {
  if (bytes.size() < 2 || bytes[0] != 0xFF || bytes[1] != 0xFE)
    return RegFileError{1, "the file is not UTF-16LE text with a byte-order mark"};
  if (bytes.size() % 2 != 0) return RegFileError{1, "the file ends in half a character"};
  std::u16string text;
  // One unit less for the byte-order mark: 10 bytes hold 4 characters. The size test above keeps
  // this from going below zero.
  text.reserve(bytes.size() / 2 - 1);
  for (std::size_t i = 2; i < bytes.size(); i += 2) text.push_back(GetLittleEndian<char16_t>(&bytes[i]));
  return Parser(std::move(text)).Parse();
}

}  // namespace platform
