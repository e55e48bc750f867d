// One HTTP response as a transfer received it: the status, the header fields of the final
// response (not those of a proxy's tunnel or an interim answer) and the body.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

struct HttpResponse {
  int status = 0;
  std::string statusText;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
  // The declared length was more than a transfer keeps, so no body was read.
  bool bodyRefused = false;

  // The first field of that name (any letter case); null when there is none.
  const std::string* Header(std::string_view name) const;
  // Takes one raw header line: a status line starts a new response.
  void AddHeaderLine(std::string_view line);
};

}  // namespace platform
