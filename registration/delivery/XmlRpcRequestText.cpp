/*
 * Builds a call as library objects and serialises it on demand. The constructor makes the request
 * and the parameter vector separately, the Add methods append to the vector, and ToXml joins the
 * two. From then on the request owns the vector, and attached_ tells the destructor what is left
 * to free.
 */
#include "registration/delivery/XmlRpcRequestText.h"

#include <climits>

#include "registration/kit/Conversions.h"

XmlRpcRequestText::XmlRpcRequestText(const char16_t* methodName)
    : request_(XMLRPC_RequestNew()), parameters_(XMLRPC_CreateVector(nullptr, xmlrpc_vector_array)) {
  XMLRPC_RequestSetMethodName(request_, WideToMultiByteDup(methodName != nullptr ? methodName : u"").c_str());
  XMLRPC_RequestSetRequestType(request_, xmlrpc_request_call);
  STRUCT_XMLRPC_REQUEST_OUTPUT_OPTIONS output{};
  output.xml_elem_opts.verbosity = xml_elem_no_white_space;
  output.xml_elem_opts.escaping = xml_elem_markup_escaping;
  output.xml_elem_opts.encoding = nullptr;
  output.version = xmlrpc_version_1_0;
  XMLRPC_RequestSetOutputOptions(request_, &output);
}

XmlRpcRequestText::~XmlRpcRequestText() {
  // Attached parameters go with the request.
  if (!attached_) XMLRPC_CleanupValue(parameters_);
  XMLRPC_RequestFree(request_, 1);
}

// The null id leaves the parameter unnamed: XML-RPC parameters are positional, so the order of the
// Add calls is their order in the call.
void XmlRpcRequestText::AddInt(int value) { XMLRPC_VectorAppendInt(parameters_, nullptr, value); }

void XmlRpcRequestText::AddString(const char16_t* text) {
  const std::string utf8 = WideToUtf8Dup(text);
  XMLRPC_VectorAppendString(parameters_, nullptr, utf8.c_str(), static_cast<int>(utf8.size()));
}

void XmlRpcRequestText::AddBase64(const char16_t* text) {
  const std::string utf8 = WideToUtf8Dup(text);
  XMLRPC_VectorAppendBase64(parameters_, nullptr, utf8.c_str(), static_cast<int>(utf8.size()));
}

std::string XmlRpcRequestText::ToXml() {
  // Attached once only, so a repeated ToXml does not hand the same vector over twice.
  if (!attached_) {
    XMLRPC_RequestSetData(request_, parameters_);
    attached_ = true;
  }
  int length = 0;
  char* text = XMLRPC_REQUEST_ToXML(request_, &length);
  if (text == nullptr) return {};
  std::string xml(text, length > 0 ? static_cast<size_t>(length) : 0);
  XMLRPC_Free(text);
  return xml;
}
