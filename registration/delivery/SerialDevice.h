// The device on a serial port opened by name ("COM1:" when none is given), with overlapped
// transfers and reads that return at once with what has arrived.
#pragma once

#include "registration/delivery/CommDevice.h"

class SerialDevice : public CommDevice {
 public:
  // Index → bits per second of SetBaud.
  static constexpr DWORD kBaudTable[] = {1200, 2400, 4800, 9600, 19200, 38400};
  static constexpr LONG kBaudCount = 6;

  explicit SerialDevice(const WCHAR* name) : CommDevice(name) {}
  ~SerialDevice() override;

  LONG Open() override;
  LONG Close() override;
  LONG SendPtr(const BYTE* bytes, LONG count) override;
  LONG ReadRaw(BYTE* buffer, LONG max, LONG* count) override;
  LONG BytesWaiting() override;
  // Clears the port's errors and the abort flag, and takes the speed when one is given.
  LONG ResetLine(LONG* baudIndex) override;
  virtual void DumpPortState(Displayer* displayer);
  // Sets the time-outs of the open port: 0, or -1 without a port or when the port refuses.
  virtual LONG OpenX();

  // The speed of the table's `index`; an index outside the table changes nothing. Returns 0.
  LONG SetBaud(LONG index);

 protected:
  // Clears the port's error flags (none without a port).
  void ClearPortErrors();
};
