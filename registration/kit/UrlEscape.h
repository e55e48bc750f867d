// Escaping of text for a URL query: UTF-8, with every byte but ASCII letters and digits as %XX.
#pragma once

#include <string>
#include <string_view>

std::u16string UrlEscape(std::u16string_view text);
