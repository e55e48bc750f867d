// Base64 in the standard alphabet, a line feed after every 76 characters of complete groups.
#pragma once

#include <string>

// Encodes the bytes of a narrow text up to its NUL; null gives an empty text.
std::string Base64Encode(const char* text);
