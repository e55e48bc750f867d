/*
 * Keeps the ports by number and turns a device path into an open port. The constructor registers
 * an opener that parses the path and passes the number to Open, which other areas may also call
 * directly. The map is read and changed under mutex_.
 */
#include "platform/comm/SerialPorts.h"

#include "platform/comm/OpenSerialPort.h"
#include "platform/files/DeviceNamespace.h"
#include "platform/kernel/Kernel.h"
#include "win/errors.h"

namespace platform {

SerialPorts::SerialPorts(Machine& machine) : kernel_(machine.Get<Kernel>()) {
  machine.Get<DeviceNamespace>().AddOpener(
      [this](std::u16string_view path, DWORD, DWORD, DWORD, DWORD& error) -> std::shared_ptr<KernelObject> {
        const std::optional<int> number = DeviceNamespace::ComPortNumber(path);
        if (!number) {
          error = ERROR_FILE_NOT_FOUND;
          return nullptr;
        }
        return Open(*number, error);
      });
}

PtyLine& SerialPorts::AddPtyPort(int number) {
  auto line = std::make_shared<PtyLine>();
  // The reference is taken before the pointer is moved away; it stays good as long as the port,
  // which now holds the line, lives.
  PtyLine& ref = *line;
  std::lock_guard<std::mutex> lock(mutex_);
  ports_[number] = std::make_shared<SerialPort>(number, std::move(line));
  return ref;
}

ScriptedLine& SerialPorts::AddScriptedPort(int number) {
  auto line = std::make_shared<ScriptedLine>(kernel_.Clock());
  ScriptedLine& ref = *line;
  std::lock_guard<std::mutex> lock(mutex_);
  ports_[number] = std::make_shared<SerialPort>(number, std::move(line));
  return ref;
}

void SerialPorts::RemovePort(int number) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Only the map's share goes: a port that someone still holds lives on.
  ports_.erase(number);
}

std::shared_ptr<SerialPort> SerialPorts::Port(int number) const {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = ports_.find(number);
  return it == ports_.end() ? nullptr : it->second;
}

std::shared_ptr<OpenSerialPort> SerialPorts::Open(int number, DWORD& error) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = ports_.find(number);
  if (it == ports_.end()) {
    error = ERROR_FILE_NOT_FOUND;
    return nullptr;
  }
  // IsOpen takes the port's own mutex while mutex_ is held, so the order is this lock first, then
  // the port's.
  if (it->second->IsOpen()) {
    error = ERROR_ACCESS_DENIED;
    return nullptr;
  }
  error = ERROR_SUCCESS;
  return std::make_shared<OpenSerialPort>(kernel_, it->second);
}

}  // namespace platform
