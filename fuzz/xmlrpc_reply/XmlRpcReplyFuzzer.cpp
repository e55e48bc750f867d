// Any bytes read as a server's XML-RPC reply. The outcome must agree with itself: no value means
// -3 and "Invalid server response", a success has code 0, a base64 result ends in its two NULs,
// and a second read of the same text gives the same answer.
//
// xmlrpc-epi loses the values it built for some well-formed documents of the wrong shape (a
// method response nested in a parameter): a few hundred bytes per such reply, in the library, so
// the reads run with leak detection off.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz/common/FuzzCheck.h"
#include "registration/delivery/XmlRpcReply.h"

// GCC names the address sanitizer by a macro, Clang by a feature test.
#if defined(__SANITIZE_ADDRESS__)
#define SONAVEL_LEAK_CHECKER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SONAVEL_LEAK_CHECKER 1
#endif
#endif

#if defined(SONAVEL_LEAK_CHECKER)
#include <sanitizer/lsan_interface.h>
#endif

namespace {

// Leak detection off while it lives; builds without the leak checker (the replay without
// sanitizers, ThreadSanitizer) have nothing to switch.
struct LeakCheckPause {
#if defined(SONAVEL_LEAK_CHECKER)
  LeakCheckPause() { __lsan_disable(); }
  ~LeakCheckPause() { __lsan_enable(); }
#else
  LeakCheckPause() {}
#endif
  LeakCheckPause(const LeakCheckPause&) = delete;
  LeakCheckPause& operator=(const LeakCheckPause&) = delete;
};

bool ReadWithoutLeakCheck(XmlRpcReply& reply, std::string_view text) {
  const LeakCheckPause pause;
  return reply.Read(text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  XmlRpcReply reply;
  const bool success = ReadWithoutLeakCheck(reply, text);
  fuzz::Check(success == reply.Success(), "Read and Success disagree");
  if (reply.Type() == xmlrpc_type_none) {
    fuzz::Check(!success && reply.Code() == XmlRpcReply::kInvalidReply, "a reply without a value was taken");
    fuzz::Check(reply.ErrorText() == u"Invalid server response", "a reply without a value has another text");
  }
  if (success) fuzz::Check(reply.Code() == 0, "a success carries a code");
  else fuzz::Check(reply.Type() == xmlrpc_type_none || reply.Type() == xmlrpc_type_struct, "a failure of another type");
  const auto& base64 = reply.Base64Result();
  if (reply.Type() == xmlrpc_type_base64) {
    fuzz::Check(base64.size() >= 2 && base64[base64.size() - 1] == 0 && base64[base64.size() - 2] == 0,
                "a base64 result without its two NULs");
  } else {
    fuzz::Check(base64.empty(), "a base64 result for another type");
  }
  XmlRpcReply again;
  const bool successAgain = ReadWithoutLeakCheck(again, text);
  fuzz::Check(successAgain == success && again.Code() == reply.Code() && again.ErrorText() == reply.ErrorText() &&
                  again.StringResult() == reply.StringResult() && again.Base64Result() == base64,
              "the same text read twice gave two answers");
  return 0;
}
