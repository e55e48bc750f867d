// WM_DEVICECHANGE broadcasts as the pod link reads them: any event, any header size and device
// type, any interface name, in a buffer exactly as long as the header says. Nothing past the
// buffer may be read, and with no pod on the machine none may be kept.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "fuzz/common/FuzzCheck.h"
#include "fuzz/common/FuzzInput.h"
#include "fuzz/common/FuzzMachine.h"
#include "speaker/device/HidDeviceManager.h"
#include "win/byteorder.h"
#include "win/dbt.h"

namespace {

constexpr WPARAM kEvents[] = {DBT_DEVICEARRIVAL, DBT_DEVICEREMOVECOMPLETE, DBT_DEVICEQUERYREMOVE, DBT_DEVNODES_CHANGED};
constexpr DWORD kTypes[] = {DBT_DEVTYP_DEVICEINTERFACE, DBT_DEVTYP_VOLUME, DBT_DEVTYP_HANDLE, DBT_DEVTYP_PORT};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 12) return 0;
  fuzz::FuzzMachine();
  static HidDeviceManager manager;
  fuzz::FuzzInput input(data, size);
  const WPARAM event = kEvents[input.Pick(std::size(kEvents))];
  const DWORD type = input.Flag() ? kTypes[input.Pick(std::size(kTypes))] : input.Word32();
  // The rest is the broadcast after its size and type: reserved word, class GUID, name.
  const auto rest = input.Rest();
  std::vector<BYTE> broadcast(8 + rest.size());
  platform::PutLittleEndian(broadcast.data(), static_cast<DWORD>(broadcast.size()));
  platform::PutLittleEndian(broadcast.data() + 4, type);
  std::memcpy(broadcast.data() + 8, rest.data(), rest.size());
  // A copy of the exact length on the heap, aligned as the system's own broadcasts are.
  std::vector<DWORD> aligned((broadcast.size() + 3) / 4);
  std::memcpy(aligned.data(), broadcast.data(), broadcast.size());
  manager.HandleDeviceChange(event, reinterpret_cast<LPARAM>(aligned.data()));
  fuzz::Check(manager.DeviceCount() == 0, "an interface was kept with no pod on the machine");
  return 0;
}
