/*
 * Sends property requests to the manager as IRPs and checks the status, the byte count, the
 * returned value and the setting behind it. Send builds the IRP and gathers the result into an
 * Answer, while Property fills in the usual request for a known id. The large table runs in order
 * against one manager, so a row depends on what earlier rows left behind. The other tests cover
 * the path to the processors and the requests that must be turned away.
 */
#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>

#include "ambr_library/AmbrPropertySet.h"
#include "ambr_library/tests/AmbrTestSupport.h"
#include "platform/ntkernel/DeviceControlIrp.h"

namespace ambr {
namespace {

using testing::ManagerTest;
using Id = AmbrPropertyId;

constexpr ULONG GET = KSPROPERTY_TYPE_GET;
constexpr ULONG SET = KSPROPERTY_TYPE_SET;

// Builds a request from raw parts, for sets, ids and flags that do not name a valid property. The
// buffer has the full request length, so such a request passes the size check and is judged by its
// contents.
std::vector<BYTE> Request(REFGUID set, ULONG id, ULONG flags) {
  std::vector<BYTE> bytes(kAmbrPropertyBytes);
  platform::KsPropertyToBytes(KSPROPERTY{set, id, flags}, bytes.data());
  return bytes;
}

struct Answer {
  NTSTATUS status;
  // The same buffer carries a SET's value in, so after a SET this holds the caller's own value if
  // the manager left it alone.
  std::optional<LONG> value;  // what a GET wrote
  // The byte count: 4 after a successful GET, and also 4 when a zero-length output asks for the
  // size.
  ULONG_PTR information;
};

class PropertyTest : public ManagerTest {
 protected:
  // Sends a request the way the host hands it on, with a marker in the context slot that the
  // manager borrows.
  Answer Send(std::vector<BYTE> input, ULONG outputLength, std::optional<LONG> value = std::nullopt,
              ULONG ioControl = IOCTL_KS_PROPERTY, UCHAR major = IRP_MJ_DEVICE_CONTROL) {
    platform::DeviceControlIrp request(ioControl, std::move(input), outputLength, major);
    // Without a value the buffer is filled with a recognisable pattern, so an unexpected write is
    // visible.
    const auto encoded = EncodePropertyValue(value.value_or(0x5A5A5A5A));
    // Copies at most the room there is, so outputs of 0 or 3 bytes can be tested without
    // overrunning the buffer.
    std::copy_n(encoded.begin(), std::min<size_t>(outputLength, 4), request.Output().begin());
    PIRP irp = request.Irp();
    // The address of this local is a value that no other code could put in the slot by chance.
    int marker = 0;
    irp->Tail.Overlay.DriverContext[3] = &marker;
    const NTSTATUS status = manager->HandlePropertyIrp(irp);
    // The slot belongs to the host, so the manager must put the pointer back before returning, on
    // refusals as well as on success.
    EXPECT_EQ(irp->Tail.Overlay.DriverContext[3], &marker);
    // The result is decoded here because the IRP and its output are reached through the local
    // request, which ends with this call.
    Answer answer{status, DecodePropertyValue(request.Output().data(), request.Output().size()), irp->IoStatus.Information};
    return answer;
  }
  Answer Property(Id id, ULONG flags, LONG value = 0) {
    const auto bytes = EncodePropertyRequest(id, flags);
    return Send({bytes.begin(), bytes.end()}, 4, value);
  }
};

// One request and its outcome. The field read matters only for a GET, while state and expected are
// checked after every row.
struct Step {
  Id id;
  ULONG flags;
  LONG value;  // sent by a SET
  NTSTATUS status;
  LONG read;  // returned by a GET
  std::function<double(AMBRManager&)> state;
  // A double holds both LONG and float results exactly. Float settings are written as 0.6f and the
  // like, because 0.6f widened to double differs from 0.6.
  double expected;
};

// Wraps a getter of any return type as a function returning double, so integer and float settings
// can share one table.
template <typename T>
std::function<double(AMBRManager&)> Of(T (AMBRManager::*get)()) {
  return [get](AMBRManager& m) { return static_cast<double>((m.*get)()); };
}

// Covers four encodings of a LONG. For booleans, any nonzero value such as 5 or -1 becomes 1
// before it reaches the setter, which by itself ignores values other than 0 and 1. Integers are
// passed on as they are and refused outside their range, so mode 11 is taken and 12 is not. Gains
// are in whole dB and levels in percent.
TEST_F(PropertyTest, EveryEncodingReadsAndWritesTheManager) {
  using M = AMBRManager;
  constexpr NTSTATUS OK = STATUS_SUCCESS;
  constexpr NTSTATUS BAD = STATUS_INVALID_PARAMETER;
  // A gain in dB is 10 to the power dB / 20, so -20 gives 10^-1 = 0.1 and -6 gives 10^-0.3, about
  // 0.501. Reading rounds: the default 0.71 is about -2.97 dB and is reported as -3. The accepted
  // inputs are -20 to 6 and -999, which stands for a gain of zero. A positive value such as 3
  // returns success, but its gain of about 1.41 exceeds the setter's limit of 1, so the setting
  // keeps its old value.
  const float minus20dB = static_cast<float>(std::pow(10.0, -1.0));
  // Percent values read back in two ways. The float 0.53f lies slightly below 0.53, so times 100
  // it is just under 53: the rounded levels report 53 and the truncated Crispel levels report 52.
  // In the same way 59 reads back as 58 there. The default 0.3f lies slightly above 0.3, so both
  // ways give 30. A row's position matters, since a refused SET is expected to leave the value set
  // by the rows before it.
  const Step steps[] = {
      // booleans
      {Id::Enable, GET, 0, OK, 1, Of(&M::GetEnable), 1},
      {Id::Enable, SET, 0, OK, 0, Of(&M::GetEnable), 0},
      {Id::Enable, GET, 0, OK, 0, Of(&M::GetEnable), 0},
      {Id::Enable, SET, 5, OK, 0, Of(&M::GetEnable), 1},
      {Id::LowvaneFrontEnable, SET, 0, OK, 0, Of(&M::GetLowvaneFrontEnable), 0},
      {Id::LowvaneFrontEnable, GET, 0, OK, 0, Of(&M::GetLowvaneFrontEnable), 0},
      {Id::LowvaneSubEnable, SET, 0, OK, 0, Of(&M::GetLowvaneSubEnable), 0},
      {Id::LowvaneSubEnable, SET, -1, OK, 0, Of(&M::GetLowvaneSubEnable), 1},
      {Id::CrispelFrontEnable, SET, 0, OK, 0, Of(&M::GetCrispelFrontEnable), 0},
      {Id::CrispelCenterEnable, SET, 0, OK, 0, Of(&M::GetCrispelCenterEnable), 0},
      {Id::CrispelCenterEnable, GET, 0, OK, 0, Of(&M::GetCrispelCenterEnable), 0},
      {Id::VantorEnable, SET, 0, OK, 0, Of(&M::GetVantorEnable), 0},
      {Id::VantorEnable, GET, 0, OK, 0, Of(&M::GetVantorEnable), 0},
      // whole dB
      {Id::InputGain, GET, 0, OK, -6, Of(&M::GetInputGain), 0.5},
      {Id::OutputGain, GET, 0, OK, 0, Of(&M::GetOutputGain), 1.0},
      {Id::DownmixGain, GET, 0, OK, -3, Of(&M::GetDownmixGain), 0.71f},
      {Id::InputGain, SET, -999, OK, 0, Of(&M::GetInputGain), 0.0},
      {Id::InputGain, GET, 0, OK, -999, Of(&M::GetInputGain), 0.0},
      {Id::InputGain, SET, 3, OK, 0, Of(&M::GetInputGain), 0.0},  // accepted, but above unity
      {Id::InputGain, SET, -21, BAD, 0, Of(&M::GetInputGain), 0.0},
      {Id::InputGain, SET, 7, BAD, 0, Of(&M::GetInputGain), 0.0},
      {Id::InputGain, SET, -998, BAD, 0, Of(&M::GetInputGain), 0.0},
      {Id::InputGain, SET, -20, OK, 0, Of(&M::GetInputGain), minus20dB},
      {Id::InputGain, GET, 0, OK, -20, Of(&M::GetInputGain), minus20dB},
      {Id::OutputGain, SET, -6, OK, 0, Of(&M::GetOutputGain), static_cast<float>(std::pow(10.0, -0.3))},
      {Id::OutputGain, GET, 0, OK, -6, Of(&M::GetOutputGain), static_cast<float>(std::pow(10.0, -0.3))},
      {Id::DownmixGain, SET, 0, OK, 0, Of(&M::GetDownmixGain), 1.0},
      {Id::DownmixGain, SET, 6, OK, 0, Of(&M::GetDownmixGain), 1.0},
      // integers
      {Id::AMBRMode, GET, 0, OK, 6, Of(&M::GetAMBRMode), 6},
      {Id::AMBRMode, SET, 11, OK, 0, Of(&M::GetAMBRMode), 11},
      {Id::AMBRMode, SET, 12, BAD, 0, Of(&M::GetAMBRMode), 11},
      {Id::AMBRMode, SET, -1, BAD, 0, Of(&M::GetAMBRMode), 11},
      {Id::OutputMode, GET, 0, OK, 0, Of(&M::GetOutputMode), 0},
      {Id::OutputMode, SET, 8, OK, 0, Of(&M::GetOutputMode), 8},
      {Id::OutputMode, SET, 9, BAD, 0, Of(&M::GetOutputMode), 8},
      {Id::OutputMode, GET, 0, OK, 8, Of(&M::GetOutputMode), 8},
      {Id::LowvaneSize, SET, 7, OK, 0, Of(&M::GetLowvaneSize), 7},
      {Id::LowvaneSize, SET, 8, BAD, 0, Of(&M::GetLowvaneSize), 7},
      {Id::LowvaneSubSize, SET, 5, BAD, 0, Of(&M::GetLowvaneSubSize), 0},
      {Id::LowvaneSubSize, SET, 4, OK, 0, Of(&M::GetLowvaneSubSize), 4},
      {Id::LowvaneSubSize, GET, 0, OK, 4, Of(&M::GetLowvaneSubSize), 4},
      {Id::FilterSet, SET, 3, OK, 0, Of(&M::GetFilterSet), 3},
      {Id::FilterSet, SET, 4, BAD, 0, Of(&M::GetFilterSet), 3},
      {Id::FilterSet, GET, 0, OK, 3, Of(&M::GetFilterSet), 3},
      // rounded percent
      {Id::SurroundLevel, GET, 0, OK, 60, Of(&M::GetSurroundLevel), 0.6f},
      {Id::SurroundLevel, SET, 101, BAD, 0, Of(&M::GetSurroundLevel), 0.6f},
      {Id::SurroundLevel, SET, -1, BAD, 0, Of(&M::GetSurroundLevel), 0.6f},
      {Id::SurroundLevel, SET, 100, OK, 0, Of(&M::GetSurroundLevel), 1.0},
      {Id::SurroundLevel, GET, 0, OK, 100, Of(&M::GetSurroundLevel), 1.0},
      {Id::LowvaneFrontLevel, GET, 0, OK, 30, Of(&M::GetLowvaneFrontLevel), 0.3f},
      {Id::LowvaneFrontLevel, SET, 53, OK, 0, Of(&M::GetLowvaneFrontLevel), 0.53f},
      {Id::LowvaneFrontLevel, GET, 0, OK, 53, Of(&M::GetLowvaneFrontLevel), 0.53f},
      {Id::LowvaneSubLevel, SET, 0, OK, 0, Of(&M::GetLowvaneSubLevel), 0.0},
      {Id::LowvaneSubLevel, GET, 0, OK, 0, Of(&M::GetLowvaneSubLevel), 0.0},
      {Id::VantorLevel, GET, 0, OK, 50, Of(&M::GetVantorLevel), 0.5},
      {Id::VantorLevel, SET, 59, OK, 0, Of(&M::GetVantorLevel), 0.59f},
      {Id::VantorLevel, GET, 0, OK, 59, Of(&M::GetVantorLevel), 0.59f},
      // truncated percent
      {Id::CrispelCenterLevel, GET, 0, OK, 30, Of(&M::GetCrispelCenterLevel), 0.3f},
      {Id::CrispelCenterLevel, SET, 53, OK, 0, Of(&M::GetCrispelCenterLevel), 0.53f},
      {Id::CrispelCenterLevel, GET, 0, OK, 52, Of(&M::GetCrispelCenterLevel), 0.53f},
      {Id::CrispelCenterLevel, SET, -1, BAD, 0, Of(&M::GetCrispelCenterLevel), 0.53f},
      {Id::CrispelFrontLevel, GET, 0, OK, 30, Of(&M::GetCrispelFrontLevel), 0.3f},
      {Id::CrispelFrontLevel, SET, 59, OK, 0, Of(&M::GetCrispelFrontLevel), 0.59f},
      {Id::CrispelFrontLevel, GET, 0, OK, 58, Of(&M::GetCrispelFrontLevel), 0.59f},
      {Id::CrispelFrontLevel, SET, 101, BAD, 0, Of(&M::GetCrispelFrontLevel), 0.59f},
      {Id::CrispelFrontLevel, SET, -1, BAD, 0, Of(&M::GetCrispelFrontLevel), 0.59f},
      {Id::CrispelFrontLevel, SET, 100, OK, 0, Of(&M::GetCrispelFrontLevel), 1.0},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(::testing::Message() << "id " << static_cast<ULONG>(step.id) << (step.flags == GET ? " GET " : " SET ")
                                      << step.value);
    const Answer answer = Property(step.id, step.flags, step.value);
    EXPECT_EQ(answer.status, step.status);
    if (step.flags == GET) {
      EXPECT_EQ(answer.value, step.read);
      // The output buffer starts at 0 for a GET, so this count is what tells a returned 0 from a
      // value that was not written.
      EXPECT_EQ(answer.information, 4u);
    } else {
      EXPECT_EQ(answer.value, step.value);  // a SET leaves the caller's value alone
    }
    // Checked after GETs and refusals too, which shows that neither of them changes the setting.
    EXPECT_EQ(step.state(*manager), step.expected);
  }
}

TEST_F(PropertyTest, SetsReachTheProcessors) {
  // The processor is added before the SETs, because a new one starts from the defaults and not
  // from the manager's current settings.
  AMBRProcessor& p = AddProcessor();
  EXPECT_EQ(Property(Id::CrispelFrontLevel, SET, 80).status, STATUS_SUCCESS);
  EXPECT_EQ(Property(Id::SurroundLevel, SET, 20).status, STATUS_SUCCESS);
  EXPECT_EQ(Property(Id::Enable, SET, 0).status, STATUS_SUCCESS);
  // One property drives both front channels, so left and right must show the same level.
  EXPECT_EQ(p.Parameters().stages.front.crispelLeft.level.Get(), 0.8f);
  EXPECT_EQ(p.Parameters().stages.front.crispelRight.level.Get(), 0.8f);
  EXPECT_EQ(p.Parameters().SurroundLevel.Get(), 0.2f);
  EXPECT_EQ(p.Parameters().Enable.Get(), 0);
  // A refused Crispel value reaches no processor.
  EXPECT_EQ(Property(Id::CrispelFrontLevel, SET, -1).status, STATUS_INVALID_PARAMETER);
  EXPECT_EQ(p.Parameters().stages.front.crispelLeft.level.Get(), 0.8f);
}

// Each case spoils one aspect of a valid GET of Enable. The rows also fix the order of the checks:
// sixteen zero bytes are reported as a bad size, not as an unknown set, so the length is tested
// before the set is compared.
TEST_F(PropertyTest, DispatchErrors) {
  const auto enable = EncodePropertyRequest(Id::Enable, GET);
  const std::vector<BYTE> good(enable.begin(), enable.end());
  std::vector<BYTE> shortInput = good;
  // One byte less than a whole request is enough to be refused.
  shortInput.pop_back();
  // Sent with id 0, which is a valid id in AmbrPropertySet, so only the set is wrong.
  const GUID foreign{0x261D6EAB, 0x5E01, 0x438D, {0xB9, 0xED, 0x5B, 0x16, 0xFC, 0x70, 0xD7, 0x6C}};
  struct Case {
    const char* what;
    std::vector<BYTE> input;
    ULONG output;
    ULONG ioControl;
    UCHAR major;
    NTSTATUS status;
    ULONG_PTR information;
  };
  // An output length of 0 is a question about the size: it gets STATUS_BUFFER_OVERFLOW and the
  // answer 4. A length of 3 is simply too small and reports no size.
  const Case cases[] = {
      {"wrong major function", good, 4, IOCTL_KS_PROPERTY, IRP_MJ_CREATE, STATUS_NOT_IMPLEMENTED, 0},
      {"wrong control code", good, 4, IOCTL_KS_PROPERTY + 4, IRP_MJ_DEVICE_CONTROL, STATUS_NOT_IMPLEMENTED, 0},
      {"GUID_NULL", Request(GUID_NULL, 0, GET), 4, IOCTL_KS_PROPERTY, IRP_MJ_DEVICE_CONTROL, STATUS_NOT_IMPLEMENTED, 0},
      {"foreign set", Request(foreign, 0, GET), 4, IOCTL_KS_PROPERTY, IRP_MJ_DEVICE_CONTROL, STATUS_NOT_IMPLEMENTED, 0},
      {"id 20", Request(AmbrPropertySet, 20, GET), 4, IOCTL_KS_PROPERTY, IRP_MJ_DEVICE_CONTROL, STATUS_NOT_IMPLEMENTED, 0},
      {"short input", shortInput, 4, IOCTL_KS_PROPERTY, IRP_MJ_DEVICE_CONTROL, STATUS_INVALID_BUFFER_SIZE, 0},
      {"no input", {}, 4, IOCTL_KS_PROPERTY, IRP_MJ_DEVICE_CONTROL, STATUS_INVALID_BUFFER_SIZE, 0},
      {"short GUID_NULL", std::vector<BYTE>(16, 0), 4, IOCTL_KS_PROPERTY, IRP_MJ_DEVICE_CONTROL,
       STATUS_INVALID_BUFFER_SIZE, 0},
      {"short output", good, 3, IOCTL_KS_PROPERTY, IRP_MJ_DEVICE_CONTROL, STATUS_BUFFER_TOO_SMALL, 0},
      {"zero output asks the size", good, 0, IOCTL_KS_PROPERTY, IRP_MJ_DEVICE_CONTROL, STATUS_BUFFER_OVERFLOW, 4},
      {"neither GET nor SET", Request(AmbrPropertySet, 0, 0), 4, IOCTL_KS_PROPERTY, IRP_MJ_DEVICE_CONTROL,
       STATUS_INVALID_PARAMETER, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Answer answer = Send(c.input, c.output, 0x5A5A5A5A, c.ioControl, c.major);
    EXPECT_EQ(answer.status, c.status);
    EXPECT_EQ(answer.information, c.information);
    // With less than four bytes of output there is no whole LONG to compare.
    if (c.output >= 4) {
      EXPECT_EQ(answer.value, 0x5A5A5A5A);  // nothing written
    }
    // The setting must still have its default after each refused request.
    EXPECT_EQ(manager->GetEnable(), 1);
  }
}

}  // namespace
}  // namespace ambr
