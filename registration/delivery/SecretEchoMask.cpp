/*
 * Flags received bytes that belong to a known secret. Each chunk is searched together with the
 * kept tail of earlier chunks, so chunks must come in order of arrival and once each.
 */
#include "registration/delivery/SecretEchoMask.h"

#include <algorithm>
#include <utility>

void SecretEchoMask::AddSecret(std::string secret) {
  // An empty secret would make size() - 1 wrap around in Hidden.
  if (secret.empty()) return;
  longest_ = std::max(longest_, secret.size());
  secrets_.push_back(std::move(secret));
}

void SecretEchoMask::Clear() {
  secrets_.clear();
  tail_.clear();
  longest_ = 0;
}

std::vector<bool> SecretEchoMask::Hidden(std::span<const BYTE> chunk) {
  std::vector<bool> hidden(chunk.size(), false);
  if (secrets_.empty()) return hidden;
  const std::string seen = tail_ + std::string(chunk.begin(), chunk.end());
  const std::size_t chunkStart = tail_.size();
  auto hide = [&](std::size_t from, std::size_t length) {
    // Bytes from the tail were reported with their own chunk, so marking starts at the new one.
    // With the secret "pass", "xpa" hides its last two bytes and a following "ss!" its first two.
    for (std::size_t i = std::max(from, chunkStart); i < from + length; ++i) hidden[i - chunkStart] = true;
  };
  for (const std::string& secret : secrets_) {
    for (std::size_t at = seen.find(secret); at != std::string::npos; at = seen.find(secret, at + 1)) {
      hide(at, secret.size());
    }
    // The longest end of what was seen that starts the secret.
    for (std::size_t length = std::min(secret.size() - 1, seen.size()); length > 0; --length) {
      if (seen.compare(seen.size() - length, length, secret, 0, length) == 0) {
        hide(seen.size() - length, length);
        break;
      }
    }
  }
  const std::size_t keep = std::min(seen.size(), longest_ - 1);
  tail_ = seen.substr(seen.size() - keep);
  return hidden;
}
