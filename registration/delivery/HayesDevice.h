// The Hayes command layer over a TAPI serial device: commands "AT" + echo and quiet settings +
// command + carriage return, replies matched against the result table, and the search for a
// speed at which the modem answers "OK".
#pragma once

#include <string>
#include <string_view>

#include "registration/delivery/TapiSerial.h"

struct HayesSettings {
  LONG mode = 'H';
  bool synchronised = false;
  std::string prefix = "AT";
  std::string terminator = "\r";
  std::string quiet = "Q0";
  std::string verbose = "V1";  // kept, never sent
  std::string echo = "E0";
  std::string command;  // at most kBufferBytes - 1 bytes
  std::string reply;    // at most kBufferBytes - 1 bytes
  LONG guardTenths = 20;
  LONG replyEmptyReads = 4;
  LONG probes[5] = {4, 3, 1, 0, 2};
  LONG connected = 0;
  LONG passes = 3;
  LONG preferredBaud = 1;

  static constexpr std::size_t kBufferBytes = 100;
};

class HayesDevice : public TapiSerial {
 public:
  explicit HayesDevice(const WCHAR* name);
  // Turns auto-answer off on an open port.
  ~HayesDevice() override;

  // Resets the modem ("Z") between two synchronisations; a given baud index becomes the
  // preferred one. The second synchronisation's result.
  LONG ResetLine(LONG* baudIndex) override;
  virtual LONG IsConnected();

  void InitSettings();
  LONG SendCommand(std::string_view command);
  // Reads a reply of at most 99 bytes into the settings: its length, 0 for none, or -9999.
  LONG ReadReply();
  // The code of the reply's row, or -1; `rowText` (optional) gets the row's verbal form.
  LONG MatchResultCode(std::string_view reply, std::string_view* rowText = nullptr);
  // Finds a speed at which the modem answers "OK": 0, -1 when none does, or -9999.
  LONG Synchronize();

  HayesSettings& Settings() { return settings_; }

 private:
  // One probe of Synchronize at the baud index; the escape sequence first when asked.
  bool Probe(LONG index, bool escapeFirst);

  HayesSettings settings_;
};
