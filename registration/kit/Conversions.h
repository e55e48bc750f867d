// Narrow, wide and UTF-8 forms of a text. Narrow texts here are the C runtime's classic locale:
// byte n is the character U+00nn.
#pragma once

#include <string>
#include <string_view>

// Byte n becomes U+00nn; stops at the first NUL.
std::u16string MultiByteToWideDup(const char* text);
// UTF-8 of the text up to its NUL (invalid units become U+FFFD).
std::string WideToUtf8Dup(const char16_t* text);
std::u16string Utf8ToWideDup(const char* text);
// U+00nn becomes byte n; a character above U+00FF ends the conversion there (the bytes before it
// are kept).
std::string WideToMultiByteDup(std::u16string_view text);
