/*
 * Builds fixed-size output reports and hands them out in the order they were queued, ownership of
 * the bytes going with each node.
 */
#include "speaker/device/PodOutputQueue.h"

#include <algorithm>

PodOutputQueue::PodOutputQueue() { InitializeCriticalSection(&lock_); }

PodOutputQueue::~PodOutputQueue() { DeleteCriticalSection(&lock_); }

bool PodOutputQueue::Append(BYTE code, std::span<const BYTE> payload) {
  // Checked before the copy below, which has room for 62 bytes after the three leading ones.
  if (Full() || payload.size() > kMaxPayload) return false;
  _CommandNode node;
  node.bytes = std::make_unique<BYTE[]>(kReportSize);  // zero-filled
  node.bytes[0] = 0x01;
  node.bytes[1] = 0x01;
  node.bytes[2] = code;
  std::copy(payload.begin(), payload.end(), node.bytes.get() + 3);
  // A two-byte payload gives length 5.
  node.length = static_cast<WORD>(3 + payload.size());
  reports_.push_back(std::move(node));
  return true;
}

std::optional<_CommandNode> PodOutputQueue::TakeFront() {
  if (reports_.empty()) return std::nullopt;
  _CommandNode node = std::move(reports_.front());
  reports_.pop_front();
  return node;
}
