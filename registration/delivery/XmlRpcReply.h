// A server's XML-RPC reply read with xmlrpc-epi: its value's simplified type and the typed result,
// or the fault's code and text. A reply without a value (an HTML page, garbage, a broken document)
// is no answer: false, -3, "Invalid server response".
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <xmlrpc-epi/xmlrpc.h>

class XmlRpcReply {
 public:
  static constexpr int kInvalidReply = -3;

  XmlRpcReply() = default;
  ~XmlRpcReply();
  XmlRpcReply(const XmlRpcReply&) = delete;
  XmlRpcReply& operator=(const XmlRpcReply&) = delete;

  // Replaces what an earlier read held; true for a reply that is not a fault.
  bool Read(std::string_view text);

  bool Success() const { return success_; }
  // 0, kInvalidReply, or the fault's code.
  int Code() const { return code_; }
  const std::u16string& ErrorText() const { return errorText_; }
  XMLRPC_VALUE_TYPE_EASY Type() const { return type_; }

  const std::u16string& StringResult() const { return string_; }
  bool BooleanResult() const { return boolean_; }
  int IntResult() const { return integer_; }
  // The decoded bytes followed by two NUL bytes; empty unless the type is base64.
  const std::vector<char>& Base64Result() const { return base64_; }

 private:
  void Clear();
  void ReadFault(XMLRPC_VALUE members);

  XMLRPC_REQUEST response_ = nullptr;
  bool success_ = false;
  int code_ = -1;
  std::u16string errorText_;
  XMLRPC_VALUE_TYPE_EASY type_ = xmlrpc_type_none;
  std::u16string string_;
  bool boolean_ = false;
  int integer_ = 0;
  std::vector<char> base64_;
};
