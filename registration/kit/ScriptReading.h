// The page-script argument kinds read from a wide stream: blanks, words, tokens, decimal and
// hexadecimal numbers and lines, and the text helpers that go with them. Every read that
// gathers text takes a maximum: what lies beyond it is consumed and dropped.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "registration/kit/HgStrStream.h"
#include "win/types.h"

constexpr std::size_t kMaxWordLength = 255;
constexpr std::size_t kMaxTokenLength = 2047;

// Characters 9 to 13 and the blank.
bool IsScriptSpace(int c);
void SkipWhiteSpace(HgStrStream& stream);
// White space up to the line end, which is left unread: what follows belongs to the same line.
void SkipBlanksOnLine(HgStrStream& stream);

// Skips white space, then takes the characters up to the next white space (not consumed).
std::u16string ReadWord(HgStrStream& stream, std::size_t max = kMaxWordLength);

// A blank-separated or double-quoted token with backslash escapes (\" \\ \n \r). The character
// that ends it is consumed; ending receives it (HgStrStream::kEnd at the end of the text). An
// unquoted token also ends before any of the delimiters, which is left unread.
std::u16string ReadToken(HgStrStream& stream, std::size_t max = kMaxTokenLength, int* ending = nullptr,
                         std::u16string_view delimiters = {});

// A signed decimal number after white space. Where none stands, or it does not fit in 32 bits,
// the result is empty and the stream enters its fail state (see HgStrStream).
std::optional<LONG> ReadNumber(HgStrStream& stream);
// The same in base 16, with an optional "0x" prefix; values up to 0xFFFFFFFF.
std::optional<DWORD> ReadHexNumber(HgStrStream& stream);

// The line read (at most max - 1 characters), then trailing white space removed.
std::u16string ReadScriptLine(HgStrStream& stream, std::size_t max, char16_t delimiter = u'\n');

// Removes trailing characters 9 to 13 and blanks; returns the text.
std::u16string& TrimTrailingSpace(std::u16string& text);
// Removes white space at both ends; returns the text.
std::u16string& TrimSpace(std::u16string& text);

// Replaces each "\x" or "\X" and two hexadecimal digits by the character of that code. Any other
// backslash, and an escape with fewer than two hexadecimal digits after it, stay as they are.
std::u16string& DecodeHexEscapes(std::u16string& text);

// The index of the first string equal to text (case-sensitive when exact, otherwise without
// regard to case), or -1.
int FindStringIndex(std::span<const std::u16string_view> strings, std::u16string_view text, bool exact);
