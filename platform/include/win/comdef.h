// The compiler's COM support: the error a failed call raises in the raising call form, the
// functions that raise it, and the owned string that converts narrow and wide texts to BSTRs.
//
// An interface's raising form wraps its plain method:
//   HRESULT Method(BSTR* text) {
//     const HRESULT hr = raw_Method(text);
//     if (FAILED(hr)) _com_issue_errorex(hr, this, IID_IThing);
//     return hr;
//   }
#pragma once

#include "win/oleauto.h"

class _com_error {
 public:
  explicit _com_error(HRESULT hr) noexcept : hr_(hr) {}
  HRESULT Error() const noexcept { return hr_; }

 private:
  HRESULT hr_;
};

// Throws _com_error(hr).
[[noreturn]] void _com_issue_error(HRESULT hr);
// The same for a failed call of `object`'s interface `iid`; no object here offers error
// information beyond the HRESULT.
[[noreturn]] void _com_issue_errorex(HRESULT hr, IUnknown* object, REFIID iid);

// An owned BSTR. A narrow text is converted through the ANSI code page. A string that cannot be
// allocated raises E_OUTOFMEMORY.
class _bstr_t {
 public:
  _bstr_t() noexcept = default;
  _bstr_t(const char* text);     // NOLINT: converts as the compiler's one does
  _bstr_t(const WCHAR* text);    // NOLINT
  _bstr_t(const _bstr_t& other);
  _bstr_t& operator=(const _bstr_t& other);
  ~_bstr_t();

  // The held string (null for an empty one), which the holder keeps; its address passes it to
  // a method that takes a string's address.
  BSTR& GetBSTR() noexcept { return text_; }
  BSTR GetBSTR() const noexcept { return text_; }
  // For an out-parameter: frees the held string and gives the address to store a new one at.
  BSTR* GetAddress() noexcept;
  // Characters, embedded zeros included.
  unsigned int length() const noexcept { return SysStringLen(text_); }
  // The characters, "" for an empty string.
  operator const WCHAR*() const noexcept { return text_ != nullptr ? text_ : u""; }

 private:
  BSTR text_ = nullptr;
};
