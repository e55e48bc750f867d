/*
 * Joins the serial line interface to a pty slave and a control socket. Bytes move through the
 * slave without blocking, so an empty or full line gives success with fewer bytes and the caller
 * tries again. Modem status arrives as text on the socket and is parsed only when ModemStatus asks
 * for it. HungUp decides whether the peer has gone, and it can do so only after TakeMasterFd has
 * given the master away.
 */
#include "platform/comm/PtyLine.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

#include "win/errors.h"

namespace platform {

namespace {

speed_t TermiosSpeed(DWORD baud) {
  switch (baud) {
    case 300: return B300;
    case 600: return B600;
    case 1200: return B1200;
    case 2400: return B2400;
    case 4800: return B4800;
    case 9600: return B9600;
    case 19200: return B19200;
    case 38400: return B38400;
    case 57600: return B57600;
    case 115200: return B115200;
    default: return B9600;
  }
}

tcflag_t CharacterSize(BYTE bits) {
  switch (bits) {
    case 5: return CS5;
    case 6: return CS6;
    case 7: return CS7;
    default: return CS8;
  }
}

bool PollFor(int fd, short events, int milliseconds) {
  pollfd entry{fd, events, 0};
  int result;
  do result = ::poll(&entry, 1, milliseconds);
  while (result < 0 && errno == EINTR);
  // A hang-up or error also counts as ready, so the caller goes on to the read or write that
  // reports it instead of waiting out its time.
  return result > 0 && (entry.revents & (events | POLLHUP | POLLERR)) != 0;
}

struct ModemLineName {
  const char* name;
  DWORD bit;
};
constexpr ModemLineName kModemLines[] = {
    {"CTS", MS_CTS_ON}, {"DSR", MS_DSR_ON}, {"RING", MS_RING_ON}, {"RLSD", MS_RLSD_ON}};

}  // namespace

PtyLine::PtyLine() {
  termios raw{};
  ::cfmakeraw(&raw);
  ::cfsetspeed(&raw, B9600);
  if (::openpty(&master_, &slave_, nullptr, &raw, nullptr) != 0) throw std::runtime_error("openpty");
  ::fcntl(slave_, F_SETFL, ::fcntl(slave_, F_GETFL) | O_NONBLOCK);
  ::fcntl(slave_, F_SETFD, FD_CLOEXEC);
  ::fcntl(master_, F_SETFD, FD_CLOEXEC);
  int pair[2];
  // Modem status needs a channel of its own, because text sent through the pty would mix with the
  // data.
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) throw std::runtime_error("socketpair");
  control_ = pair[0];
  peerControl_ = pair[1];
  ::fcntl(control_, F_SETFL, ::fcntl(control_, F_GETFL) | O_NONBLOCK);
}

PtyLine::~PtyLine() {
  for (int fd : {slave_, master_, control_, peerControl_})
    if (fd >= 0) ::close(fd);
}

int PtyLine::TakeMasterFd() {
  std::lock_guard<std::mutex> lock(mutex_);
  const int fd = master_;
  // The -1 tells the destructor not to close a descriptor it no longer owns, and lets HungUp start
  // looking for a hang-up.
  master_ = -1;
  return fd;
}

int PtyLine::TakeControlFd() {
  std::lock_guard<std::mutex> lock(mutex_);
  const int fd = peerControl_;
  peerControl_ = -1;
  return fd;
}

bool PtyLine::HungUp() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Until the master is handed over, this side still holds it: no hang-up can be seen.
    if (master_ >= 0) return false;
  }
  pollfd entry{slave_, POLLIN, 0};
  // A time-out of 0 makes this a look at the present state, not a wait.
  return ::poll(&entry, 1, 0) > 0 && (entry.revents & POLLHUP) != 0;
}

DWORD PtyLine::Waiting() {
  int count = 0;
  if (::ioctl(slave_, FIONREAD, &count) != 0 || count < 0) return 0;
  return static_cast<DWORD>(count);
}

DWORD PtyLine::Take(DWORD max, std::vector<BYTE>& out) {
  out.clear();
  if (max == 0) return ERROR_SUCCESS;
  out.resize(max);
  const ssize_t got = ::read(slave_, out.data(), max);
  if (got < 0) {
    out.clear();
    // No data yet, or an interrupted read, is an empty result and not a failure. Other errors mean
    // the line is gone.
    if (errno == EAGAIN || errno == EINTR) return ERROR_SUCCESS;
    return ERROR_DEVICE_NOT_CONNECTED;
  }
  out.resize(static_cast<std::size_t>(got));
  // A read of 0 bytes alone does not prove a hang-up, so the poll has to confirm it.
  if (got == 0 && HungUp()) return ERROR_DEVICE_NOT_CONNECTED;
  return ERROR_SUCCESS;
}

DWORD PtyLine::Put(std::span<const BYTE> bytes, DWORD& taken) {
  taken = 0;
  if (HungUp()) return ERROR_DEVICE_NOT_CONNECTED;
  while (taken < bytes.size()) {
    const ssize_t put = ::write(slave_, bytes.data() + taken, bytes.size() - taken);
    if (put < 0) {
      if (errno == EINTR) continue;
      // The pty's buffer is full. The call succeeds with the count so far, and the caller offers
      // the rest later: if 60 of 100 bytes went in, it continues from byte 60.
      if (errno == EAGAIN) break;
      return ERROR_DEVICE_NOT_CONNECTED;
    }
    taken += static_cast<DWORD>(put);
  }
  return ERROR_SUCCESS;
}

void PtyLine::ApplyFormat(const DCB& dcb) {
  termios settings{};
  // Starts from the current settings, so the raw mode set in the constructor is kept.
  if (::tcgetattr(slave_, &settings) != 0) return;
  ::cfsetspeed(&settings, TermiosSpeed(dcb.BaudRate));
  // The old framing is cleared first because the size is a field of several bits; setting CS7 over
  // CS8 without this would leave CS8.
  settings.c_cflag &= ~(CSIZE | PARENB | PARODD | CSTOPB);
  settings.c_cflag |= CharacterSize(dcb.ByteSize);
  if (dcb.Parity == ODDPARITY) settings.c_cflag |= PARENB | PARODD;
  if (dcb.Parity == EVENPARITY) settings.c_cflag |= PARENB;
  if (dcb.StopBits == TWOSTOPBITS) settings.c_cflag |= CSTOPB;
  ::tcsetattr(slave_, TCSANOW, &settings);
}

// The caller holds mutex_. Text without its line end stays in controlText_ for the next call:
// "RLSD 1\nCT" sets RLSD now and keeps "CT" until the rest comes.
void PtyLine::ReadControl() {
  char buffer[256];
  for (;;) {
    const ssize_t got = ::recv(control_, buffer, sizeof buffer, MSG_DONTWAIT);
    if (got <= 0) break;
    controlText_.append(buffer, static_cast<std::size_t>(got));
  }
  std::size_t end;
  while ((end = controlText_.find('\n')) != std::string::npos) {
    const std::string line = controlText_.substr(0, end);
    controlText_.erase(0, end + 1);
    for (const ModemLineName& modemLine : kModemLines) {
      const std::string name = modemLine.name;
      // The length must be the name, one space and one character, so "RLSD 1" has 4 + 2. Other
      // lines are dropped, and a last character other than 0 or 1 changes nothing.
      if (line.size() == name.size() + 2 && line.compare(0, name.size(), name) == 0 && line[name.size()] == ' ') {
        if (line.back() == '1') status_ |= modemLine.bit;
        if (line.back() == '0') status_ &= ~modemLine.bit;
      }
    }
  }
}

DWORD PtyLine::ModemStatus() {
  // Asked before the lock is taken, because HungUp locks the same mutex and would deadlock.
  if (HungUp()) return 0;
  std::lock_guard<std::mutex> lock(mutex_);
  ReadControl();
  return status_;
}

bool PtyLine::WaitWritable(int milliseconds) { return PollFor(slave_, POLLOUT, milliseconds); }

bool PtyLine::WaitReadable(int milliseconds) { return PollFor(slave_, POLLIN, milliseconds); }

}  // namespace platform
