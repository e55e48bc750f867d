// What a page does when it fails validation: a code and a kind the wizard controller reads.
#pragma once

#include "registration/kit/FourCharCode.h"
#include "win/types.h"

class HgErrorHandler {
 public:
  static constexpr WCHAR kDefaultKind = u'P';

  virtual ~HgErrorHandler() = default;

  void Set(const FourCharCode& code, WCHAR kind) {
    code_ = code;
    kind_ = kind;
    set_ = true;
  }
  const FourCharCode& GetCode() const { return code_; }
  WCHAR GetKind() const { return kind_; }
  bool IsSet() const { return set_; }

 private:
  FourCharCode code_;
  WCHAR kind_ = kDefaultKind;
  bool set_ = false;
};
