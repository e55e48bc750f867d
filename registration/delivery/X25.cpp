/*
 * Runs a log-on dialogue as a strict sequence of sends and waits over a device that is already
 * connected. Logon reads both account settings before it sends anything, then alternates SendItem
 * or SendScrambled with Await, and the first awaited text that does not come ends the run with
 * kFailed. The sent and awaited texts come from one string resource, so the item numbers here must
 * match it.
 */
#include "registration/delivery/X25.h"

#include <optional>
#include <string>

#include "registration/delivery/EnrollaSettings.h"
#include "registration/delivery/HayesDevice.h"
#include "registration/delivery/Timer.h"
#include "registration/kit/StringResources.h"

namespace {

// Logon sends items 4 to 6 in one counted loop, so the profile and the parameters must stay
// consecutive.
enum X25Item : SHORT {
  kX25NuiCommand = 1,
  kX25Profile = 4,
  kX25ParametersLast = 6,
  kX25ServiceAddress = 9,
  kX25Dots = 10,
  kX25Banner = 15,
  kX25PasswordPrompt = 16,
  kX25Connected = 17,
  kX25Active = 18,
};

constexpr LONG kX25ReplyLimit = 300;
constexpr LONG kX25CallLimit = 1200;
constexpr LONG kX25Quiet = 10;
constexpr int kX25ItemMax = 256;

}  // namespace

void X25::SendItem(SHORT item) { device_->SendIndirectString(kDialogueId, item, '\r', false); }

// Keeps only the low byte of each UTF-16 unit, so an item must hold characters up to U+00FF:
// U+0141 would be awaited as 0x41, 'A'. Any result but 0 from the device, a timeout or a cancel
// alike, becomes false.
bool X25::Await(SHORT item, LONG limit) {
  WCHAR text[kX25ItemMax] = {};
  GetCStringInd(text, kX25ItemMax, kDialogueId, item);
  std::string awaited;
  for (const WCHAR* at = text; *at != 0; ++at) awaited += static_cast<char>(*at & 0xFF);
  return device_->WaitForString(awaited.c_str(), limit, kX25Quiet) == 0;
}

LONG X25::Logon() {
  if (device_ == nullptr || device_->IsConnected() == 0) return 0;
  device_->Log(u"Starting X25 logon");
  device_->Log(u"Modem ConnectStat is true");
  device_->ShowStatusIfTracing(u"Connected - Starting X25 Login");
  const std::optional<std::u16string> identity = ReadEnrollaSetting(u"X25NUI");
  const std::optional<std::u16string> password = ReadEnrollaSetting(u"X25Password");
  if (!identity || !password || identity->empty() || password->empty()) {
    device_->Log(u"The X25 account is not set");
    return kFailed;
  }

  SendItem(kX25Dots);
  device_->Log(u"Dots are sent");
  PauseTenths(20);
  if (!Await(kX25Banner, kX25ReplyLimit)) return kFailed;
  device_->Log(u"Waiting for response");
  device_->ShowStatusIfTracing(u"Got Net Logon String");
  PauseTenths(20);

  // The command ends in a space instead of a carriage return, so the identity continues the same
  // line and its '\r' submits both.
  device_->SendIndirectString(kDialogueId, kX25NuiCommand, ' ', false);
  device_->SendScrambled(*identity, '\r');
  device_->ShowStatusIfTracing(u"Sending NUI's");
  PauseTenths(10);
  if (!Await(kX25PasswordPrompt, kX25ReplyLimit)) return kFailed;

  device_->SendScrambled(*password, '\r');
  if (!Await(kX25Active, kX25ReplyLimit)) return kFailed;

  // The profile, then the parameters.
  for (SHORT item = kX25Profile; item <= kX25ParametersLast; ++item) {
    SendItem(item);
    PauseTenths(5);
    device_->TossInput(1, 100);
  }

  SendItem(kX25ServiceAddress);
  device_->ShowStatusIfTracing(u"Waiting for Final X25 Connected Msg");
  PauseTenths(10);
  if (!Await(kX25Connected, kX25CallLimit)) return kFailed;
  device_->ShowStatusIfTracing(u"X25 Connected");
  return 0;
}
