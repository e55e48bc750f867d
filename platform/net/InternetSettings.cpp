/*
 * Keeps the machine's network, offline, time-out and trust state behind one mutex, so that it can
 * be changed while other threads read it. Getters return copies and each locks for itself, so two
 * calls in a row may see the state before and after a change.
 */
#include "platform/net/InternetSettings.h"

#include <fstream>
#include <sstream>

#include "win/errors.h"
#include "win/wininet.h"

namespace platform {

namespace {
// Debian's bundle of the authorities the host trusts.
constexpr const char* kHostBundle = "/etc/ssl/certs/ca-certificates.crt";
}  // namespace

void InternetSettings::SetNetworkPresent(bool present) {
  std::lock_guard<std::mutex> lock(mutex_);
  network_ = present;
}

void InternetSettings::FailAttemptConnect(DWORD error) {
  std::lock_guard<std::mutex> lock(mutex_);
  attemptError_ = error;
}

void InternetSettings::RefuseGoingOnline(bool refuse) {
  std::lock_guard<std::mutex> lock(mutex_);
  refuseOnline_ = refuse;
}

void InternetSettings::SetTimeouts(std::chrono::milliseconds connect, std::chrono::milliseconds receive) {
  std::lock_guard<std::mutex> lock(mutex_);
  connectTimeout_ = connect;
  receiveTimeout_ = receive;
}

void InternetSettings::AddTrustedRoot(std::string pem) {
  std::lock_guard<std::mutex> lock(mutex_);
  roots_.push_back(std::move(pem));
}

bool InternetSettings::NetworkPresent() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return network_;
}

bool InternetSettings::Offline() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return offline_;
}

bool InternetSettings::SetOffline(bool offline) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Only going online can be refused, and then offline_ stays as it was; going offline still
  // succeeds.
  if (!offline && refuseOnline_) return false;
  offline_ = offline;
  return true;
}

DWORD InternetSettings::AttemptConnect() const {
  std::lock_guard<std::mutex> lock(mutex_);
  // A forced error wins over the network state. The offline mode plays no part in the result.
  if (attemptError_ != 0) return attemptError_;
  return network_ ? ERROR_SUCCESS : ERROR_INTERNET_CANNOT_CONNECT;
}

std::chrono::milliseconds InternetSettings::ConnectTimeout() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return connectTimeout_;
}

std::chrono::milliseconds InternetSettings::ReceiveTimeout() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return receiveTimeout_;
}

std::string InternetSettings::TrustedRoots() const {
  std::ostringstream all;
  // Read before locking, so setters do not wait for the disk. A bundle that cannot be opened is
  // skipped, leaving the added roots. The newline keeps one certificate's END line apart from the
  // next one's BEGIN line.
  if (std::ifstream bundle(kHostBundle, std::ios::binary); bundle) all << bundle.rdbuf() << '\n';
  std::lock_guard<std::mutex> lock(mutex_);
  for (const std::string& root : roots_) all << root << '\n';
  return all.str();
}

}  // namespace platform
