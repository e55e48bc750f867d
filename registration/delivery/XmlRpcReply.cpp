#include "registration/delivery/XmlRpcReply.h"

#include <expat.h>

#include <climits>
#include <cstring>

#include "win/text.h"

namespace {

std::u16string ValueText(XMLRPC_VALUE value) {
  const char* text = XMLRPC_GetValueString(value);
  const int length = XMLRPC_GetValueStringLen(value);
  if (text == nullptr || length <= 0) return {};
  return platform::Utf8ToWide(std::string_view(text, static_cast<size_t>(length)));
}

// The library keeps the part it built of a document that breaks off, and reports the break on
// the standard error: such a text is judged first by the same parser and never reaches it.
bool WellFormedXml(std::string_view text) {
  XML_Parser parser = XML_ParserCreate(nullptr);
  if (parser == nullptr) return false;
  const bool whole = XML_Parse(parser, text.data(), static_cast<int>(text.size()), XML_TRUE) == XML_STATUS_OK;
  XML_ParserFree(parser);
  return whole;
}

}  // namespace

XmlRpcReply::~XmlRpcReply() {
  if (response_ != nullptr) XMLRPC_RequestFree(response_, 1);
}

void XmlRpcReply::Clear() {
  if (response_ != nullptr) XMLRPC_RequestFree(response_, 1);
  response_ = nullptr;
  success_ = false;
  code_ = -1;
  errorText_.clear();
  type_ = xmlrpc_type_none;
  string_.clear();
  boolean_ = false;
  integer_ = 0;
  base64_.clear();
}

bool XmlRpcReply::Read(std::string_view text) {
  Clear();
  if (text.size() > static_cast<size_t>(INT_MAX) || !WellFormedXml(text)) {
    code_ = kInvalidReply;
    errorText_ = u"Invalid server response";
    return false;
  }
  response_ = XMLRPC_REQUEST_FromXML(text.data(), static_cast<int>(text.size()), nullptr);
  success_ = true;
  code_ = 0;
  const XMLRPC_VALUE value = response_ != nullptr ? XMLRPC_RequestGetData(response_) : nullptr;
  type_ = value != nullptr ? XMLRPC_GetValueTypeEasy(value) : xmlrpc_type_none;
  // Only a method response carries a value: the library finds an empty one in any document.
  if (type_ == xmlrpc_type_empty || XMLRPC_RequestGetRequestType(response_) != xmlrpc_request_response)
    type_ = xmlrpc_type_none;
  switch (type_) {
    case xmlrpc_type_none:
      // No value is no answer, whatever the library made of the text.
      success_ = false;
      code_ = kInvalidReply;
      errorText_ = u"Invalid server response";
      break;
    case xmlrpc_type_base64: {
      const char* bytes = XMLRPC_GetValueBase64(value);
      const int length = XMLRPC_GetValueStringLen(value);
      if (bytes != nullptr && length > 0) base64_.assign(bytes, bytes + length);
      base64_.push_back('\0');
      base64_.push_back('\0');
      break;
    }
    case xmlrpc_type_boolean: boolean_ = XMLRPC_GetValueBoolean(value) != 0; break;
    case xmlrpc_type_int: integer_ = XMLRPC_GetValueInt(value); break;
    case xmlrpc_type_string: string_ = ValueText(value); break;
    case xmlrpc_type_struct: ReadFault(value); break;
    default: break;
  }
  return success_;
}

void XmlRpcReply::ReadFault(XMLRPC_VALUE members) {
  for (XMLRPC_VALUE member = XMLRPC_VectorRewind(members); member != nullptr; member = XMLRPC_VectorNext(members)) {
    const char* id = XMLRPC_GetValueID(member);
    if (id == nullptr) continue;
    if (std::strcmp(id, "faultCode") == 0) {
      code_ = XMLRPC_GetValueInt(member);
      success_ = false;
    } else if (std::strcmp(id, "faultString") == 0) {
      errorText_ = ValueText(member);
      success_ = false;
    }
  }
}
