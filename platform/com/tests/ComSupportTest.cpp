/*
 * Checks support code that COM clients lean on: OleRun, the raising forms that turn a failed
 * HRESULT into a _com_error, and _bstr_t. Runnable and Plain stand for the two cases OleRun must
 * tell apart, an object with IRunnableObject and one without. Make hands out either with one
 * reference, so the closing Release can show that OleRun kept none.
 */
#include <gtest/gtest.h>

#include <string>

#include "atl/atlcom.h"
#include "platform/machine/TestMachine.h"
#include "win/comdef.h"
#include "win/ole2.h"

namespace {

// An object that is loaded until it runs; Run answers `runResult` and counts its calls.
class Runnable : public CComObjectRootEx<CComSingleThreadModel>, public IRunnableObject {
 public:
  BEGIN_COM_MAP(Runnable)
  COM_INTERFACE_ENTRY(IRunnableObject)
  END_COM_MAP()

  HRESULT GetRunningClass(CLSID*) override { return E_NOTIMPL; }
  HRESULT Run(IBindCtx* context) override {
    // The call is counted before its outcome is known, so a failing run counts too. Any success
    // code, S_FALSE included, marks the object as running, while a failure leaves it loaded.
    ++runs;
    sawContext = sawContext || context != nullptr;
    if (SUCCEEDED(runResult)) running = true;
    return runResult;
  }
  BOOL IsRunning() override { return running ? TRUE : FALSE; }
  HRESULT LockRunning(BOOL, BOOL) override { return E_NOTIMPL; }
  HRESULT SetContainedObject(BOOL) override { return E_NOTIMPL; }

  bool running = false;
  HRESULT runResult = S_OK;
  int runs = 0;
  bool sawContext = false;
};

class Plain : public CComObjectRootEx<CComSingleThreadModel>, public IUnknown {
 public:
  BEGIN_COM_MAP(Plain)
  COM_INTERFACE_ENTRY(IUnknown)
  END_COM_MAP()
};

template <class T>
CComObject<T>* Make() {
  CComObject<T>* object = nullptr;
  EXPECT_EQ(CComObject<T>::CreateInstance(&object), S_OK);
  // CreateInstance gives back an object with no reference, so this AddRef makes it 1 and the
  // test's own Release brings it to 0.
  object->AddRef();
  return object;
}

TEST(OleRun, RunsOnlyALoadedRunnableObjectAndGivesItsAnswer) {
  const struct {
    const char* what;
    bool running;
    HRESULT runResult;
    HRESULT expected;
    int runs;
  } rows[] = {
      {"loaded, runs", false, S_OK, S_OK, 1},
      {"loaded, its run fails", false, E_ACCESSDENIED, E_ACCESSDENIED, 1},
      {"loaded, a success code of its own", false, S_FALSE, S_FALSE, 1},
      {"already running", true, E_FAIL, S_OK, 0},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    CComObject<Runnable>* object = Make<Runnable>();
    object->running = row.running;
    // In the last row the object already runs, so its E_FAIL must not surface: OleRun answers S_OK
    // after 0 calls to Run.
    object->runResult = row.runResult;
    EXPECT_EQ(OleRun(static_cast<IRunnableObject*>(object)), row.expected);
    EXPECT_EQ(object->runs, row.runs);
    EXPECT_FALSE(object->sawContext);
    EXPECT_EQ(object->Release(), 0u);  // the query's reference was given back
  }

  CComObject<Plain>* plain = Make<Plain>();
  EXPECT_EQ(OleRun(plain), S_OK);
  EXPECT_EQ(plain->Release(), 0u);
  EXPECT_EQ(OleRun(nullptr), E_INVALIDARG);
}

TEST(ComSupport, TheRaisingFormThrowsTheFailureAsComError) {
  for (const HRESULT failure : {E_FAIL, E_NOINTERFACE, HRESULT_FROM_WIN32(RPC_S_SERVER_UNAVAILABLE)}) {
    try {
      _com_issue_errorex(failure, nullptr, IID_IUnknown);
      // Reached only if the call returns; without it, a form that does not throw would pass
      // unnoticed.
      ADD_FAILURE() << "nothing raised";
    } catch (const _com_error& error) {
      EXPECT_EQ(error.Error(), failure);
    }
    EXPECT_THROW(_com_issue_error(failure), _com_error);
  }
}

TEST(ComSupport, BstrHoldsItsOwnCopyOfNarrowAndWideTexts) {
  platform::TestMachine machine;  // the ANSI code page: 1252
  // The byte E9 must come out as U+00E9, which depends on the machine's code page. Each character
  // takes one byte there, so the length is 9 on both sides.
  const _bstr_t narrow("Caf\xE9 name");
  EXPECT_EQ(std::u16string(narrow, narrow.length()), u"Caf\u00E9 name");
  EXPECT_EQ(narrow.length(), 9u);

  const WCHAR wide[] = u"Artist";
  _bstr_t copy(wide);
  _bstr_t second = copy;
  EXPECT_NE(copy.GetBSTR(), static_cast<const WCHAR*>(wide));
  EXPECT_NE(second.GetBSTR(), copy.GetBSTR());
  *copy.GetAddress() = SysAllocString(u"replaced");  // the old string is freed first
  EXPECT_EQ(std::u16string(copy), u"replaced");
  EXPECT_EQ(std::u16string(second), u"Artist");
  second = copy;
  EXPECT_EQ(std::u16string(second), u"replaced");

  // Empty and null texts hold nothing and read as "".
  for (_bstr_t empty : {_bstr_t(), _bstr_t(static_cast<const char*>(nullptr)), _bstr_t(static_cast<const WCHAR*>(nullptr))}) {
    EXPECT_EQ(empty.GetBSTR(), nullptr);
    EXPECT_EQ(empty.length(), 0u);
    EXPECT_EQ(std::u16string(empty), u"");
  }
  // An empty text is not a null one: it holds a real string of length 0.
  _bstr_t blank("");
  EXPECT_NE(blank.GetBSTR(), nullptr);
  EXPECT_EQ(blank.length(), 0u);
}

}  // namespace
