// The machine's serial ports, "COM1" to "COM255". CreateFileW opens them by "COMn", "COMn:" or
// "\\.\COMn" (any case); a port that does not exist is ERROR_FILE_NOT_FOUND and one already open
// ERROR_ACCESS_DENIED, since a port is never shared.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>

#include "platform/comm/PtyLine.h"
#include "platform/comm/ScriptedLine.h"
#include "platform/comm/SerialPort.h"
#include "platform/kernel/KernelObject.h"
#include "platform/machine/Machine.h"

namespace platform {

class Kernel;
class OpenSerialPort;

class SerialPorts : public Machine::Component {
 public:
  explicit SerialPorts(Machine& machine);

  // Test controls. Adding a port replaces one of that number.
  // A port on a real pseudo-terminal; its peer takes the master and control ends from the line.
  PtyLine& AddPtyPort(int number);
  // A port on a line in memory whose peer follows the test's script on the machine clock.
  ScriptedLine& AddScriptedPort(int number);
  void RemovePort(int number);
  // Null when there is no such port.
  std::shared_ptr<SerialPort> Port(int number) const;

  // Opens a port as CreateFileW does, for other areas (a telephony provider opening its modem):
  // null with `error` set when it is missing or open.
  std::shared_ptr<OpenSerialPort> Open(int number, DWORD& error);

 private:
  // Held, not looked up on the machine, so no lock of the machine is taken under mutex_.
  Kernel& kernel_;
  mutable std::mutex mutex_;
  std::map<int, std::shared_ptr<SerialPort>> ports_;
};

}  // namespace platform
