/*
 * Builds a response from raw header lines, fed in the order they arrive, and finds fields by name.
 * Each status line discards what came before it, so after an interim answer or a proxy's tunnel
 * reply only the last header block remains.
 */
#include "platform/net/HttpResponse.h"

#include <algorithm>

namespace platform {

namespace {

bool SameAsciiText(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
           return lower(x) == lower(y);
         });
}

std::string_view TrimmedField(std::string_view text) {
  const size_t first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  const size_t last = text.find_last_not_of(" \t\r\n");
  return text.substr(first, last - first + 1);
}

}  // namespace

const std::string* HttpResponse::Header(std::string_view name) const {
  // With repeated fields the first one received wins. The pointer refers into headers and is
  // invalid once another line is added.
  for (const auto& [field, value] : headers)
    if (SameAsciiText(field, name)) return &value;
  return nullptr;
}

void HttpResponse::AddHeaderLine(std::string_view line) {
  // Trimming removes the line ending, so the blank line that closes a header block has no colon
  // and is ignored.
  line = TrimmedField(line);
  if (line.substr(0, 5) == "HTTP/") {
    headers.clear();
    status = 0;
    statusText.clear();
    const size_t space = line.find(' ');
    if (space == std::string_view::npos) return;
    std::string_view rest = line.substr(space + 1);
    int code = 0;
    size_t digits = 0;
    // Exactly three digits are needed: "HTTP/1.1 404 Not Found" gives 404 and "Not Found", while
    // "HTTP/1.1 20" leaves the status at 0.
    while (digits < rest.size() && digits < 3 && rest[digits] >= '0' && rest[digits] <= '9')
      code = code * 10 + (rest[digits++] - '0');
    if (digits != 3) return;
    status = code;
    statusText = std::string(TrimmedField(rest.substr(3)));
    return;
  }
  const size_t colon = line.find(':');
  if (colon == std::string_view::npos || colon == 0) return;
  headers.emplace_back(std::string(TrimmedField(line.substr(0, colon))),
                       std::string(TrimmedField(line.substr(colon + 1))));
}

}  // namespace platform
