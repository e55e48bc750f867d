// The compiler's COM support: raising failures and the owned BSTR.
#include <string>

#include "win/comdef.h"
#include "win/text.h"

void _com_issue_error(HRESULT hr) { throw _com_error(hr); }

// The object and interface id are dropped; the exception carries hr alone.
void _com_issue_errorex(HRESULT hr, IUnknown*, REFIID) { _com_issue_error(hr); }

namespace {

// With null text the BSTR has room for length characters and the caller fills it in.
BSTR Copy(const WCHAR* text, UINT length) {
  BSTR copy = SysAllocStringLen(text, length);
  if (copy == nullptr) _com_issue_error(E_OUTOFMEMORY);
  return copy;
}

}  // namespace

_bstr_t::_bstr_t(const char* text) {
  if (text == nullptr) return;
  const int bytes = static_cast<int>(std::char_traits<char>::length(text));
  // The first conversion only counts. The byte count leaves out the terminator, so "abc" gives 3,
  // and SysAllocStringLen adds the terminator itself.
  const int length = MultiByteToWideChar(CP_ACP, 0, text, bytes, nullptr, 0);
  text_ = Copy(nullptr, static_cast<UINT>(length));
  MultiByteToWideChar(CP_ACP, 0, text, bytes, text_, length);
}

_bstr_t::_bstr_t(const WCHAR* text) {
  if (text != nullptr) text_ = Copy(text, static_cast<UINT>(std::char_traits<WCHAR>::length(text)));
}

_bstr_t::_bstr_t(const _bstr_t& other) {
  if (other.text_ != nullptr) text_ = Copy(other.text_, other.length());
}

_bstr_t& _bstr_t::operator=(const _bstr_t& other) {
  if (this != &other) {
    // Copied before the old text is freed, so a failed allocation throws with this object
    // unchanged.
    BSTR copy = other.text_ != nullptr ? Copy(other.text_, other.length()) : nullptr;
    SysFreeString(text_);
    text_ = copy;
  }
  return *this;
}

_bstr_t::~_bstr_t() { SysFreeString(text_); }

BSTR* _bstr_t::GetAddress() noexcept {
  // The callee overwrites the pointer, so the old text must go first.
  SysFreeString(text_);
  text_ = nullptr;
  return &text_;
}
