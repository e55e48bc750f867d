// An application of the line functions for tests: its callback's messages in order, pumping, and
// the records it asks for.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "win/byteorder.h"
#include "win/tapi.h"
#include "win/user.h"

namespace tapitest {

struct Received {
  DWORD device;
  DWORD message;
  DWORD_PTR instance;
  DWORD_PTR param1;
  DWORD_PTR param2;
  DWORD_PTR param3;
  bool operator==(const Received&) const = default;
};

inline std::vector<Received>& Log() {
  static std::vector<Received> log;
  return log;
}

inline void Record(DWORD device, DWORD message, DWORD_PTR instance, DWORD_PTR param1, DWORD_PTR param2,
                   DWORD_PTR param3) {
  Log().push_back(Received{device, message, instance, param1, param2, param3});
}

// Takes every message waiting for this thread.
inline void Pump() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
}

// The messages received since the last call, as (message, param1, param2, param3).
inline std::vector<std::vector<DWORD_PTR>> Take() {
  std::vector<std::vector<DWORD_PTR>> taken;
  for (const Received& r : Log()) taken.push_back({r.message, r.param1, r.param2, r.param3});
  Log().clear();
  return taken;
}

inline std::vector<DWORD_PTR> State(DWORD state, DWORD detail = 0, DWORD privilege = 0) {
  return {LINE_CALLSTATE, state, detail, privilege};
}

inline std::vector<DWORD_PTR> Reply(LONG request, LONG result = 0) {
  return {LINE_REPLY, static_cast<DWORD_PTR>(request), static_cast<DWORD>(result), 0};
}

// The call parameters the modem flow hands in.
inline LINECALLPARAMS& DataCallParams() {
  static std::vector<BYTE> storage(1136, 0);
  auto* params = reinterpret_cast<LINECALLPARAMS*>(storage.data());
  params->dwTotalSize = 1136;
  params->dwBearerMode = LINEBEARERMODE_VOICE;
  params->dwMinRate = 2400;
  params->dwMaxRate = 9600;
  params->dwMediaMode = LINEMEDIAMODE_DATAMODEM;
  params->dwAddressMode = 0;
  return *params;
}

inline DWORD CallState(HCALL call) {
  LINECALLSTATUS status{};
  status.dwTotalSize = sizeof status;
  return lineGetCallStatus(call, &status) == 0 ? status.dwCallState : 0xDEAD;
}

// The comm handle of a connected call, as lineGetIDW hands it over; null when it fails.
inline HANDLE CommHandle(HCALL call, LONG* result = nullptr) {
  std::vector<BYTE> record(1048, 0);
  platform::PutLittleEndian<DWORD>(record.data(), 1048);
  const LONG got = lineGetIDW(nullptr, 0, call, LINECALLSELECT_CALL, reinterpret_cast<LPVARSTRING>(record.data()),
                              u"comm/datamodem");
  if (result != nullptr) *result = got;
  if (got != 0) return nullptr;
  const DWORD offset = platform::GetLittleEndian<DWORD>(&record[offsetof(VARSTRING, dwStringOffset)]);
  return reinterpret_cast<HANDLE>(platform::GetLittleEndian<UINT_PTR>(&record[offset]));
}

}  // namespace tapitest
