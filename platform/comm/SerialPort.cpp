/*
 * Holds the settings and pending test faults of a port for its friend OpenSerialPort to use, each
 * setter only recording a fault under the mutex for a later call on the port to meet.
 */
#include "platform/comm/SerialPort.h"

namespace platform {

SerialPort::SerialPort(int number, std::shared_ptr<SerialLine> line) : number_(number), line_(std::move(line)) {
  dcb_.DCBlength = sizeof(DCB);
  dcb_.BaudRate = 9600;
  dcb_.fBinary = 1;
  dcb_.fDtrControl = DTR_CONTROL_ENABLE;
  dcb_.fRtsControl = RTS_CONTROL_ENABLE;
  dcb_.XonLim = 2048;
  dcb_.XoffLim = 512;
  dcb_.ByteSize = 8;
  dcb_.Parity = NOPARITY;
  dcb_.StopBits = ONESTOPBIT;
  dcb_.XonChar = 0x11;
  dcb_.XoffChar = 0x13;
  // The line gets the starting format here, so it agrees with dcb_ before the first open.
  line_->ApplyFormat(dcb_);
}

bool SerialPort::IsOpen() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return open_;
}

void SerialPort::FailReads(int count) {
  std::lock_guard<std::mutex> lock(mutex_);
  failReads_ = count;
}

void SerialPort::FailWrites(int count) {
  std::lock_guard<std::mutex> lock(mutex_);
  failWrites_ = count;
}

void SerialPort::FailStateCalls(int count) {
  std::lock_guard<std::mutex> lock(mutex_);
  failStateCalls_ = count;
}

void SerialPort::InvalidateHandles() {
  std::lock_guard<std::mutex> lock(mutex_);
  // With nothing open there is no handle to mark, so the call does nothing.
  if (open_) invalidOpen_ = openCount_;
}

void SerialPort::SetErrors(DWORD errors) {
  std::lock_guard<std::mutex> lock(mutex_);
  errors_ |= errors;
}

// Takes no lock itself: the caller must hold mutex_.
bool SerialPort::TakeFailure(int& count) {
  if (count <= 0) return false;
  --count;
  return true;
}

}  // namespace platform
