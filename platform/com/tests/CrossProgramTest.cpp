/*
 * Runs COM calls between a client on the test's thread and servers that are simulated programs
 * with threads of their own. The fixture registers the classes and binds program files to
 * functions that start a SimulatedProgram; CoCreateInstance launches one, and its class factory
 * makes a Jukebox for the client. A call travels to the server's thread and an event travels back
 * to the sink on the client's thread, which must be in a call or pumping messages to receive it.
 * Through programs_ and jukebox_ a test reaches into the server, to crash it, disconnect its
 * object or fire from it.
 */
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <vector>

#include "atl/atlcom.h"
#include "platform/com/ComObjects.h"
#include "platform/com/ConnectionPoint.h"
#include "platform/machine/TestMachine.h"
#include "platform/process/ProcessLauncher.h"
#include "platform/registry/Registry.h"
#include "platform/resources/VersionFile.h"
#include "platform/user/SimulatedProgram.h"
#include "win/kernel.h"
#include "win/user.h"

namespace {

using platform::ConnectionPoint;
using platform::SimulatedProgram;

// {7A3C1E90-5D2B-4F61-9E07-3C5A2B1D0E01}
constexpr CLSID kJukeboxClass{0x7A3C1E90, 0x5D2B, 0x4F61, {0x9E, 0x07, 0x3C, 0x5A, 0x2B, 0x1D, 0x0E, 0x01}};
// {7A3C1E90-5D2B-4F61-9E07-3C5A2B1D0E02}
constexpr CLSID kSilentClass{0x7A3C1E90, 0x5D2B, 0x4F61, {0x9E, 0x07, 0x3C, 0x5A, 0x2B, 0x1D, 0x0E, 0x02}};
// {7A3C1E90-5D2B-4F61-9E07-3C5A2B1D0E03}
constexpr CLSID kMissingClass{0x7A3C1E90, 0x5D2B, 0x4F61, {0x9E, 0x07, 0x3C, 0x5A, 0x2B, 0x1D, 0x0E, 0x03}};
// {7A3C1E90-5D2B-4F61-9E07-3C5A2B1D0E10}: the jukebox's event interface, a dispatch interface.
constexpr IID kJukeboxEvents{0x7A3C1E90, 0x5D2B, 0x4F61, {0x9E, 0x07, 0x3C, 0x5A, 0x2B, 0x1D, 0x0E, 0x10}};

constexpr DISPID kPlay = 1;         // fires kStarted before it returns
constexpr DISPID kCrashInCall = 2;  // its program crashes while it runs
constexpr DISPID kStarted = 7;
constexpr DISPID kLater = 8;

// The server's object: a dispatch interface whose methods run on its program's thread, and a
// connection point for its events.
class Jukebox final : public platform::Served<IDispatch, IConnectionPointContainer> {
 public:
  explicit Jukebox(SimulatedProgram& program)
      : Served("Jukebox"), program_(program), events_(new ConnectionPoint(kJukeboxEvents, this)) {}

  HRESULT GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
  HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  HRESULT Invoke(DISPID member, REFIID, LCID, WORD, DISPPARAMS*, VARIANT* result, EXCEPINFO*, UINT*) override {
    // The thread id is recorded first, so it is known even for a call that crashes. The event
    // fires before the result is filled in, so the client's sink runs while the client still waits
    // for this answer. The result may be null, as it is when Call invokes a member.
    return Serve([&] {
      servedOn = GetCurrentThreadId();
      if (member == kPlay) events_->FireInvoke(kStarted);
      if (member == kCrashInCall) program_.Crash(0xC0000005);
      if (result != nullptr) {
        result->vt = VT_I4;
        result->lVal = 42;
      }
      return S_OK;
    });
  }
  HRESULT EnumConnectionPoints(IEnumConnectionPoints** points) override {
    *points = nullptr;
    return E_NOTIMPL;
  }
  HRESULT FindConnectionPoint(REFIID riid, IConnectionPoint** point) override {
    ConnectionPoint* points[] = {events_};
    return Serve([&] { return ConnectionPoint::Find(points, riid, point); });
  }
  // On the server's thread, without a call from the client.
  void FireLater() { events_->FireInvoke(kLater); }

  // Written on the server's thread and read on the test's, hence atomic.
  std::atomic<DWORD> servedOn{0};

 private:
  // Balances the new in the constructor, the one reference that this class itself holds on its
  // connection point.
  void Released() override { events_->Release(); }

  SimulatedProgram& program_;
  ConnectionPoint* events_;
};

// The client's sink, an object of the template library.
class EventSink : public CComObjectRootEx<CComSingleThreadModel>, public IDispatch {
 public:
  // The second entry answers a query for kJukeboxEvents with the IDispatch pointer. A sink without
  // such an entry is refused, as PlainSink is with CONNECT_E_CANNOTCONNECT.
  BEGIN_COM_MAP(EventSink)
  COM_INTERFACE_ENTRY(IDispatch)
  COM_INTERFACE_ENTRY_IID(kJukeboxEvents, IDispatch)
  END_COM_MAP()

  HRESULT GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
  HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  HRESULT Invoke(DISPID member, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
    // The vector has no lock, which holds only while calls reach the sink on the client's thread;
    // the stored thread id lets a test check just that.
    events.push_back({member, GetCurrentThreadId()});
    return S_OK;
  }

  struct Event {
    DISPID member;
    DWORD thread;
  };
  std::vector<Event> events;  // the client's thread only
};

// A sink without the event interface.
class PlainSink : public CComObjectRootEx<CComSingleThreadModel>, public IUnknown {
 public:
  BEGIN_COM_MAP(PlainSink)
  COM_INTERFACE_ENTRY(IUnknown)
  END_COM_MAP()
};

constexpr const char16_t* kJukeboxPath = u"C:\\Jukebox\\jukebox.exe";
constexpr const char16_t* kSilentPath = u"C:\\Jukebox\\silent.exe";

class CrossProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
    auto& registry = (*machine_)->Get<platform::Registry>();
    // The line becomes the default value of LocalServer32 and may carry quotes or arguments; the
    // launch appends -Embedding to either form.
    auto localServer = [&](REFCLSID clsid, const char16_t* line) {
      registry.SetValueAt(u"HKLM\\SOFTWARE\\Classes\\CLSID\\{" + platform::GuidToText(clsid, true) + u"}\\LocalServer32",
                          u"", REG_SZ, platform::StringValueBytes(line));
    };
    localServer(kJukeboxClass, u"\"C:\\Jukebox\\jukebox.exe\"");
    localServer(kSilentClass, u"C:\\Jukebox\\silent.exe /quiet");
    localServer(kMissingClass, u"C:\\Jukebox\\missing.exe");
    auto& launcher = platform::ProcessLauncher::Current();
    // kMissingClass is registered above but gets neither a file nor a binding, so its launch has
    // to fail.
    ASSERT_EQ(platform::WriteProgramFile(kJukeboxPath, nullptr), ERROR_SUCCESS);
    ASSERT_EQ(platform::WriteProgramFile(kSilentPath, nullptr), ERROR_SUCCESS);
    // Runs once for each launch and appends the new program, so index 0 is the first server
    // started and, after a crash, index 1 its replacement. The programs are held by unique_ptr, so
    // the reference returned here stays good when the vector grows.
    launcher.Bind(kJukeboxPath, [this](const platform::ProcessStart& start) -> SimulatedProgram& {
      programs_.push_back(std::make_unique<SimulatedProgram>(start.processId, start.end));
      SimulatedProgram& program = *programs_.back();
      // Run executes this on the program's own thread and returns when it is done, so the class is
      // already registered when the launcher gets the program back.
      program.Run([&] {
        auto* factory = new platform::ServedClassFactory([&program, this](REFIID riid, void** object) {
          // jukebox_ only borrows the object. The Release below drops the creation reference, so
          // the object lives by the references handed out through the query, and the pointer is
          // good only as long as they last. A second creation replaces it.
          jukebox_ = new Jukebox(program);
          HRESULT hr = jukebox_->QueryInterface(riid, object);
          jukebox_->Release();
          return hr;
        });
        DWORD cookie = 0;
        CoRegisterClassObject(kJukeboxClass, static_cast<IClassFactory*>(factory), CLSCTX_LOCAL_SERVER,
                              REGCLS_MULTIPLEUSE, &cookie);
        // CoRegisterClassObject holds its own reference to the factory, so the one from new is
        // given up here.
        factory->Release();
      });
      return program;
    });
    launcher.Bind(kSilentPath, [this](const platform::ProcessStart& start) -> SimulatedProgram& {
      programs_.push_back(std::make_unique<SimulatedProgram>(start.processId, start.end));
      return *programs_.back();
    });
  }
  void TearDown() override { End(); }
  // Stops the servers and ends the machine, which reports its faults to the test.
  void End() {
    // A test may have called End already; TearDown's call then finds no machine and does nothing.
    // The order below matters: COM is uninitialised while servers and machine still exist, then
    // the programs stop, and the machine goes last.
    if (!machine_) return;
    CoUninitialize();
    programs_.clear();
    machine_.reset();
  }

  // The pointer comes back with one reference that the caller owns, which is why tests take it
  // with Attach; assigning it to a CComPtr would add a second.
  IDispatch* CreateJukebox() {
    IDispatch* jukebox = nullptr;
    EXPECT_EQ(CoCreateInstance(kJukeboxClass, nullptr, CLSCTX_LOCAL_SERVER, IID_IDispatch,
                               reinterpret_cast<void**>(&jukebox)),
              S_OK);
    return jukebox;
  }
  static HRESULT Call(IDispatch* object, DISPID member) {
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    return object->Invoke(member, GUID_NULL, 0, DISPATCH_METHOD, &none, nullptr, nullptr, nullptr);
  }
  static DWORD Advise(IDispatch* jukebox, CComObject<EventSink>* sink) {
    DWORD cookie = 0;
    EXPECT_EQ(AtlAdvise(jukebox, sink->GetUnknown(), kJukeboxEvents, &cookie), S_OK);
    EXPECT_NE(cookie, 0u);
    return cookie;
  }
  // The sink has no reference yet. A test puts it in a CComPtr before advising, or the references
  // taken and dropped on the way could destroy it.
  static CComObject<EventSink>* NewSink() {
    CComObject<EventSink>* sink = nullptr;
    EXPECT_EQ(CComObject<EventSink>::CreateInstance(&sink), S_OK);
    return sink;
  }

  std::unique_ptr<platform::TestMachine> machine_ = std::make_unique<platform::TestMachine>();
  std::vector<std::unique_ptr<SimulatedProgram>> programs_;
  Jukebox* jukebox_ = nullptr;  // the last made, on the server's thread
};

TEST_F(CrossProgram, ALocalServerStartsOnceAndMustRegisterItsClass) {
  CComPtr<IDispatch> first;
  ASSERT_EQ(first.CoCreateInstance(kJukeboxClass, nullptr, CLSCTX_LOCAL_SERVER), S_OK);
  auto starts = platform::ProcessLauncher::Current().Starts();
  ASSERT_EQ(starts.size(), 1u);
  EXPECT_EQ(starts[0].commandLine, u"\"C:\\Jukebox\\jukebox.exe\" -Embedding");
  CComPtr<IDispatch> second;
  ASSERT_EQ(second.CoCreateInstance(kJukeboxClass, nullptr, CLSCTX_ALL), S_OK);
  EXPECT_NE(first.p, second.p);
  EXPECT_EQ(platform::ProcessLauncher::Current().Starts().size(), 1u);  // the running server serves it

  // Its methods run on the server's thread.
  EXPECT_EQ(Call(second, 0), S_OK);
  EXPECT_EQ(jukebox_->servedOn, programs_[0]->ThreadId());

  // The silent class has only a LocalServer32 entry, so asking for it in-process finds no
  // registration, while a registered server that cannot serve gives CO_E_SERVER_EXEC_FAILURE.
  const struct {
    const char* what;
    CLSID clsid;
    DWORD context;
    HRESULT expected;
  } failures[] = {
      {"started, registers nothing", kSilentClass, CLSCTX_LOCAL_SERVER, CO_E_SERVER_EXEC_FAILURE},
      {"its program file is missing", kMissingClass, CLSCTX_LOCAL_SERVER, CO_E_SERVER_EXEC_FAILURE},
      {"not registered", kSilentClass, CLSCTX_INPROC_SERVER, REGDB_E_CLASSNOTREG},
      {"no server", {1, 2, 3, {4}}, CLSCTX_ALL, REGDB_E_CLASSNOTREG},
  };
  for (const auto& failure : failures) {
    SCOPED_TRACE(failure.what);
    IDispatch* object = reinterpret_cast<IDispatch*>(this);
    EXPECT_EQ(CoCreateInstance(failure.clsid, nullptr, failure.context, IID_IDispatch,
                               reinterpret_cast<void**>(&object)),
              failure.expected);
    EXPECT_EQ(object, nullptr);
  }
  // The last start on record is the silent server's: the missing program left no entry, and the
  // two rows after it launched nothing.
  EXPECT_EQ(platform::ProcessLauncher::Current().Starts().back().commandLine, u"C:\\Jukebox\\silent.exe /quiet -Embedding");
}

TEST_F(CrossProgram, AnEventFiredDuringACallRunsInsideItOnTheCallersThread) {
  CComPtr<IDispatch> jukebox;
  jukebox.Attach(CreateJukebox());
  CComObject<EventSink>* sink = NewSink();
  CComPtr<IUnknown> holder(sink->GetUnknown());
  DWORD cookie = Advise(jukebox, sink);

  EXPECT_EQ(Call(jukebox, kPlay), S_OK);
  ASSERT_EQ(sink->events.size(), 1u);
  EXPECT_EQ(sink->events[0].member, kStarted);
  EXPECT_EQ(sink->events[0].thread, GetCurrentThreadId());
  EXPECT_NE(jukebox_->servedOn, GetCurrentThreadId());

  ASSERT_EQ(AtlUnadvise(jukebox, kJukeboxEvents, cookie), S_OK);
  EXPECT_EQ(AtlUnadvise(jukebox, kJukeboxEvents, cookie), CONNECT_E_NOCONNECTION);
  EXPECT_EQ(Call(jukebox, kPlay), S_OK);
  EXPECT_EQ(sink->events.size(), 1u);

  CComObject<PlainSink>* plain = nullptr;
  ASSERT_EQ(CComObject<PlainSink>::CreateInstance(&plain), S_OK);
  CComPtr<IUnknown> plainHolder(plain->GetUnknown());
  EXPECT_EQ(AtlAdvise(jukebox, plain->GetUnknown(), kJukeboxEvents, &cookie), CONNECT_E_CANNOTCONNECT);
  // The cookie still held the value of the first connection, so 0 shows that the refused AtlAdvise
  // cleared it.
  EXPECT_EQ(cookie, 0u);
  EXPECT_EQ(AtlAdvise(jukebox, sink->GetUnknown(), IID_IDispatch, &cookie), CONNECT_E_NOCONNECTION);
}

TEST_F(CrossProgram, AnEventFiredWhileTheClientSleepsWaitsForItsNextPump) {
  CComPtr<IDispatch> jukebox;
  jukebox.Attach(CreateJukebox());
  CComObject<EventSink>* sink = NewSink();
  CComPtr<IUnknown> holder(sink->GetUnknown());
  DWORD cookie = Advise(jukebox, sink);

  // The server fires from a message of its own, outside any call from this thread.
  HANDLE firing = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  // The two events bracket the firing: firing is set before it and fired after it. While the first
  // is set and the second clear, the server is at the call to the sink or on its way there. Both
  // are manual-reset, so fired stays set after the pump loop has seen it and the later check still
  // succeeds.
  HANDLE fired = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  SimulatedProgram& server = *programs_[0];
  HWND window = server.CreateWindow(u"JukeboxWindow", u"", [&](HWND, UINT message, WPARAM, LPARAM) {
    if (message != WM_USER) return std::optional<LRESULT>();
    SetEvent(firing);
    jukebox_->FireLater();
    SetEvent(fired);
    return std::optional<LRESULT>(0);
  });
  ASSERT_TRUE(PostMessageW(window, WM_USER, 0, 0));
  // This thread takes no message meanwhile: the event cannot run, and the server waits for it.
  ASSERT_EQ(WaitForSingleObject(firing, 5000), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(fired, 0), static_cast<DWORD>(WAIT_TIMEOUT));
  EXPECT_TRUE(sink->events.empty());

  // Its next pump runs it.
  MSG message{};
  // With one handle, WAIT_OBJECT_0 + 1 means that a sent message is waiting, not that fired is
  // set. PeekMessageW delivers sent messages while it looks, even with PM_NOREMOVE, so the sink
  // runs inside it. The loop ends when fired is set or a wait lasts 5 seconds.
  while (MsgWaitForMultipleObjects(1, &fired, FALSE, 5000, QS_SENDMESSAGE) == WAIT_OBJECT_0 + 1)
    PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE);
  EXPECT_EQ(WaitForSingleObject(fired, 0), WAIT_OBJECT_0);
  CloseHandle(firing);
  CloseHandle(fired);
  ASSERT_EQ(sink->events.size(), 1u);
  EXPECT_EQ(sink->events[0].member, kLater);
  EXPECT_EQ(sink->events[0].thread, GetCurrentThreadId());
  EXPECT_EQ(AtlUnadvise(jukebox, kJukeboxEvents, cookie), S_OK);
}

TEST_F(CrossProgram, AServerThatCrashesBeforeOrDuringACallAnswersRpcErrorsAndReleasesSafely) {
  CComPtr<IDispatch> jukebox;
  jukebox.Attach(CreateJukebox());
  CComObject<EventSink>* sink = NewSink();
  CComPtr<IUnknown> holder(sink->GetUnknown());
  DWORD cookie = Advise(jukebox, sink);

  // The code tells when the server was lost: RPC_S_CALL_FAILED if it died with the call under way,
  // RPC_S_SERVER_UNAVAILABLE if it was gone before the call.
  EXPECT_EQ(Call(jukebox, kCrashInCall), HRESULT_FROM_WIN32(RPC_S_CALL_FAILED));
  programs_[0].reset();  // its thread ends once the call has returned
  EXPECT_EQ(Call(jukebox, kPlay), HRESULT_FROM_WIN32(RPC_S_SERVER_UNAVAILABLE));
  EXPECT_TRUE(sink->events.empty());
  EXPECT_EQ(AtlUnadvise(jukebox, kJukeboxEvents, cookie), HRESULT_FROM_WIN32(RPC_S_SERVER_UNAVAILABLE));
  jukebox.Release();

  // A crash from outside, between calls.
  CComPtr<IDispatch> again;
  again.Attach(CreateJukebox());
  EXPECT_EQ(platform::ProcessLauncher::Current().Starts().size(), 2u);
  EXPECT_EQ(Call(again, kPlay), S_OK);
  programs_[1]->Crash(0xC0000005);
  EXPECT_EQ(Call(again, kPlay), HRESULT_FROM_WIN32(RPC_S_SERVER_UNAVAILABLE));
  // The client's references are counted on its own side, so counting still works with the server
  // gone: 1 from Attach, 2 here and 1 after the Release.
  EXPECT_EQ(again->AddRef(), 2u);
  EXPECT_EQ(again->Release(), 1u);
}

TEST_F(CrossProgram, ADisconnectedObjectAnswersRpcEDisconnected) {
  CComPtr<IDispatch> jukebox;
  jukebox.Attach(CreateJukebox());
  // The server disconnects the object through its own pointer. That cuts off the client's pointer
  // while the program and the object stay alive.
  programs_[0]->Run([&] { EXPECT_EQ(CoDisconnectObject(static_cast<IDispatch*>(jukebox_), 0), S_OK); });
  EXPECT_EQ(Call(jukebox, kPlay), RPC_E_DISCONNECTED);
  // Its own program still calls it directly.
  HRESULT own = E_FAIL;
  programs_[0]->Run([&] { own = Call(static_cast<IDispatch*>(jukebox_), 0); });
  EXPECT_EQ(own, S_OK);
}

TEST_F(CrossProgram, AnOverReleaseIsAFaultThatFailsTheTest) {
  IDispatch* jukebox = CreateJukebox();
  ASSERT_NE(jukebox, nullptr);
  // End runs inside the statement because the machine reports the fault as it goes; left to
  // TearDown, the failure would come after the check.
  EXPECT_NONFATAL_FAILURE(
      {
        EXPECT_EQ(jukebox->Release(), 0u);
        EXPECT_EQ(jukebox->Release(), 0u);
        EXPECT_EQ((*machine_)->Get<platform::ComObjects>().OverReleases(), 1);
        End();
      },
      "Release of a Jukebox object that has no reference left");
}

}  // namespace
