// One XML-RPC method call over a WinINet connection the caller opened: the call POSTed to the
// object path, the HTTP answer checked, the reply read into a typed result or the server's fault.
// One call per object: add the parameters, Execute once, read the results.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "registration/delivery/WinInetLoader.h"
#include "registration/delivery/XmlRpcReply.h"
#include "registration/delivery/XmlRpcRequestText.h"
#include "win/wininet.h"

class XmlRpcCall {
 public:
  static constexpr int kNotRun = -1;  // also: no request text
  static constexpr int kTransportFailure = -2;  // also: cancelled
  static constexpr int kInvalidReply = XmlRpcReply::kInvalidReply;
  // The largest reply read; a longer Content-Length is refused before anything is allocated.
  static constexpr size_t kMaxReply = size_t{16} << 20;

  // The connection is not owned; it carries this call's status callback only during Execute.
  XmlRpcCall(HINTERNET connection, std::u16string_view objectPath, const char16_t* methodName, bool secure);
  XmlRpcCall(const XmlRpcCall&) = delete;
  XmlRpcCall& operator=(const XmlRpcCall&) = delete;

  void AddIntParam(int value);
  // Sent as its UTF-8 form.
  void AddStringParam(const char16_t* text);
  // Its UTF-8 form sent as a base64 value.
  void AddBase64Param(const char16_t* text);

  // True only for a reply that holds a value and is not a fault. The request handle is closed,
  // and the connection's previous callback restored, before it returns.
  bool Execute(bool asynchronous);

  int GetErrorCode() const { return code_; }
  const std::u16string& GetErrorText() const { return errorText_; }
  bool GetIntResult(int& value) const;
  bool GetStringResult(std::u16string& text) const;
  // The bytes stay owned by the call; two NUL bytes follow them.
  bool GetBase64Result(const char*& bytes) const;

 private:
  // Steps from the request's creation to its reply body; nothing after a failure, whose code and
  // text are then set.
  std::optional<std::string> Exchange(const std::string& xml, bool asynchronous);
  enum class SendOutcome { Sent, Pending, Failed };
  SendOutcome Send(HINTERNET request, const std::string& xml);
  std::optional<std::string> ReadReply(HINTERNET request);
  void Fail(int code, std::u16string text);

  HINTERNET connection_;
  XmlRpcRequestText request_;
  XmlRpcReply reply_;
  std::u16string objectPath_;
  bool success_ = false;
  int code_ = kNotRun;
  std::u16string errorText_;
  WinInetLoader loader_;
  bool secure_;
};
