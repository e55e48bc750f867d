/*
 * Reads the current track from Vistrel over COM and keeps a hidden window for the messages it
 * sends back. Connect makes the window and then gives Vistrel its class name; Update makes its own
 * object for each reading and lets it go afterwards. The two sides meet in skipNextRead_: message
 * 0x4002 sets it and the next ReadProperty uses it up. Because ReadProperty releases the object on
 * failure, Update can return at once after a failed read.
 */
#include "speaker/MediaAccess/CVistrelPlayerManager.h"

#include <algorithm>
#include <climits>
#include <string_view>

#include "speaker/Util/RadioStationUtil.h"
#include "speaker/device/CvTrace.h"
#include "win/kernel.h"
#include "win/ole2.h"

namespace {

constexpr DWORD kStateWaitMs = 500;

long long LeadingNumber(std::u16string_view text) {
  long long value = 0;
  for (const char16_t c : text) {
    if (c < u'0' || c > u'9') break;
    // Capped at each digit, so a long run of digits cannot overflow; text without a leading digit
    // gives 0.
    value = std::min<long long>(value * 10 + (c - u'0'), INT_MAX);
  }
  return value;
}

int Saturated(long long value) { return static_cast<int>(std::min<long long>(value, INT_MAX)); }

}  // namespace

BEGIN_MESSAGE_MAP(CVistrelPlayerManager, CHiddenWnd)
ON_MESSAGE(0x4000, &CVistrelPlayerManager::OnVistrelNotice)
ON_MESSAGE(0x4001, &CVistrelPlayerManager::OnVistrelNotice)
ON_MESSAGE(0x4002, &CVistrelPlayerManager::OnSkipNextRead)
END_MESSAGE_MAP()

CVistrelPlayerManager::CVistrelPlayerManager()
    : WindowPlayerManager({u"CVistrelPlayerManager", 7, u"Vistrel Zorve GDI Class", u""}),
      hiddenClassName_(u"CVistrelPlayerManager") {
  // COM has to be started on this thread before CreateVistrel can make an object.
  CoInitialize(nullptr);
}

CVistrelPlayerManager::~CVistrelPlayerManager() {
  if (m_hWnd != nullptr) SendMessage(WM_CLOSE, 0, 0);
  vistrel_.Release();
}

LRESULT CVistrelPlayerManager::OnVistrelNotice(WPARAM, LPARAM) { return 0; }

LRESULT CVistrelPlayerManager::OnSkipNextRead(WPARAM, LPARAM) {
  skipNextRead_ = 1;
  return 0;
}

HRESULT CVistrelPlayerManager::CreateVistrel(CComPtr<IVistrelPlayer>& object) {
  // Emptied first, so a failure leaves null rather than the former object.
  object.Release();
  CComPtr<IUnknown> unknown;
  HRESULT hr = CoCreateInstance(CLSID_VistrelPlayer, nullptr,
                                CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER | CLSCTX_LOCAL_SERVER | CLSCTX_REMOTE_SERVER,
                                IID_IUnknown, reinterpret_cast<void**>(&unknown));
  if (FAILED(hr) || unknown == nullptr) return hr;
  // Puts the object into its running state before its own interface is asked for.
  hr = OleRun(unknown);
  if (FAILED(hr)) return hr;
  return unknown->QueryInterface(IID_IVistrelPlayer, reinterpret_cast<void**>(&object));
}

int CVistrelPlayerManager::Connect() {
  // The window is tried first, because Vistrel is given only its class name.
  CreateHidden(hiddenClassName_, nullptr);
  HRESULT result = S_OK;
  try {
    CComPtr<IVistrelPlayer> object;
    result = CreateVistrel(object);
    if (object != nullptr) {
      _bstr_t name(static_cast<LPCWSTR>(hiddenClassName_));
      result = object->SetNotifyClass(&name.GetBSTR());
    }
  } catch (const _com_error&) {
    Disconnect();
    return 1;
  }
  CvTrace(u"CVistrelPlayerManager: Done Connect\n");
  state_ = Connected;
  return result;
}

void CVistrelPlayerManager::Disconnect() {
  CloseHidden();
  state_ = Disconnected;
  CvTrace(u"CVistrelPlayerManager: Done Disconnect\n");
}

// Disconnected lasts until the next call here, which blocks for 500 ms and then settles on
// Connected or NotRunning by whether the player's window is found.
CMediaControl::ConnectionState CVistrelPlayerManager::GetState() {
  if (state_ == Disconnected) {
    Sleep(kStateWaitMs);
    state_ = FindPlayerWindow() != nullptr ? Connected : NotRunning;
  }
  return state_;
}

HRESULT CVistrelPlayerManager::ReadProperty(const char* name, CString& value) {
  value.Empty();
  // Taken before the call: a 0x4002 that Vistrel sends while it answers is for the next read.
  const bool skip = skipNextRead_ != 0;
  skipNextRead_ = 0;
  // A skipped read keeps this 1, a success code with an empty value, so Update carries on instead
  // of giving up.
  HRESULT result = 1;
  if (!skip) {
    if (vistrel_ == nullptr) {
      result = E_POINTER;
    } else {
      try {
        _bstr_t property(name);
        _bstr_t text;
        result = vistrel_->raw_GetProperty(&property.GetBSTR(), text.GetAddress());
        if (SUCCEEDED(result)) value = CString(text, static_cast<int>(text.length()));
      } catch (const _com_error& error) {
        result = error.Error();
      }
    }
  }
  if (FAILED(result)) vistrel_.Release();
  return result;
}

// "3:25" gives 3 * 60 + 25 = 205; without a colon the leading number counts as seconds.
int CVistrelPlayerManager::TrackSeconds(const CString& text) {
  const std::u16string_view view = text.Str();
  const std::size_t colon = view.find(u':');
  if (colon == std::u16string_view::npos) return Saturated(LeadingNumber(view));
  return Saturated(LeadingNumber(view.substr(0, colon)) * 60 + LeadingNumber(view.substr(colon + 1)));
}

int CVistrelPlayerManager::Update(TrackInfo* info) {
  TrackInfo unused;
  TrackInfo& record = info != nullptr ? *info : unused;
  skipNextRead_ = 0;
  if (FAILED(CreateVistrel(vistrel_)) || vistrel_ == nullptr) {
    vistrel_.Release();
    return 0;
  }
  CString state;
  if (FAILED(ReadProperty("PlayerState", state))) return 0;
  if (state == u"Stop" || state == u"None") {
    vistrel_.Release();
    return 0;
  }
  record.position = 0;
  CString duration;
  if (FAILED(ReadProperty("TrackDuration", duration))) return 0;
  const int seconds = TrackSeconds(duration);
  record.position = seconds;
  record.positionText = FormatSeconds(seconds);
  record.number = 1;
  CString text;
  // A duration of 0, also the result of an empty text, puts the album in the artist's place and
  // leaves the number at 1.
  if (seconds == 0) {
    if (FAILED(ReadProperty("Album", text))) return 0;
    record.artist = text;
  } else {
    if (FAILED(ReadProperty("TrackNumber", text))) return 0;
    // "4" becomes 5 and text without digits 1; the sum is made in long long, so INT_MAX + 1 is
    // capped, not wrapped.
    record.number = Saturated(LeadingNumber(text.Str()) + 1);
    if (FAILED(ReadProperty("Artist", text))) return 0;
    record.artist = text;
  }
  if (FAILED(ReadProperty("TrackName", text))) return 0;
  record.title = text;
  vistrel_.Release();
  return 1;
}
