// The library's pool tags.
#pragma once

#include "win/ntkernel.h"

namespace ambr {

inline constexpr ULONG kManagerTag = platform::PoolTag("AMBR");     // the manager, processor records and work areas
inline constexpr ULONG kMasterTag = platform::PoolTag("AMBC");      // the manager's master parameters
inline constexpr ULONG kProcessorTag = platform::PoolTag("TPin");   // processors
inline constexpr ULONG kRegistryTag = platform::PoolTag("RegL");    // registry reads

}  // namespace ambr
