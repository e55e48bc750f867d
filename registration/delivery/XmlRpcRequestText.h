// An XML-RPC method call built with xmlrpc-epi: the method name, the parameters in call order,
// and the call written as compact XML-RPC 1.0 text. Markup characters in texts are escaped, so a
// parameter holding "</string>" reaches the server as it stands; texts go as UTF-8.
#pragma once

#include <string>

#include <xmlrpc-epi/xmlrpc.h>

class XmlRpcRequestText {
 public:
  explicit XmlRpcRequestText(const char16_t* methodName);
  ~XmlRpcRequestText();
  XmlRpcRequestText(const XmlRpcRequestText&) = delete;
  XmlRpcRequestText& operator=(const XmlRpcRequestText&) = delete;

  void AddInt(int value);
  void AddString(const char16_t* text);
  // The text's UTF-8 bytes as a base64 value.
  void AddBase64(const char16_t* text);

  // The call as XML; empty when the library made none.
  std::string ToXml();

 private:
  XMLRPC_REQUEST request_;
  XMLRPC_VALUE parameters_;
  bool attached_ = false;
};
