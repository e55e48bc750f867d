// The pod's input reports. Bytes 0 to 6 are not examined; byte 7 and 8 tell a key report
// (02 B1, the code at 9 and its payload from 10) from a status report (01 B2, the first status
// byte at 9 and the other five at 11 to 15).
#pragma once

#include <optional>
#include <span>

#include "speaker/device/CommandPayload.h"

// The command a report carries: a key whose code has an accepting row in the command table, with
// as many payload bytes as the row gives, or the status as the command of HWStatus with its six
// bytes. Nothing for any other report, or one shorter than its layout.
std::optional<_CommandNode> ReadPodReport(std::span<const BYTE> report);
