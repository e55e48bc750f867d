// Which received bytes repeat a secret that the session sent (a peer echoing a password), so the
// hex dump can hide them. A secret split over two reads is hidden in both: the end of a read that
// could begin a secret is hidden at once, since that dump is written before the rest arrives.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "win/types.h"

class SecretEchoMask {
 public:
  void AddSecret(std::string secret);
  void Clear();

  // One flag per byte of the chunk, received after every chunk given before.
  std::vector<bool> Hidden(std::span<const BYTE> chunk);

 private:
  std::vector<std::string> secrets_;
  std::string tail_;  // the last bytes received, as many as the longest secret less one
  std::size_t longest_ = 0;
};
