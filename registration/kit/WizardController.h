// What kit code asks of the wizard controller: the root of the window tree, found from any
// window with FindRootWind and a type test. The program's controller implements it.
#pragma once

#include <string>
#include <string_view>

#include "registration/kit/FourCharCode.h"
#include "registration/kit/HgWind.h"

class HgStringList;

class WizardController : public HgWind {
 public:
  using HgWind::HgWind;

  // The text with its field references ("<CMAL>") replaced by the fields' values; nothing is
  // escaped.
  virtual std::u16string SubstituteFields(std::u16string_view text) = 0;
  // The field in the list the letter names ('H': the header fields).
  virtual void SetListField(WCHAR list, const FourCharCode& code, std::u16string_view value) = 0;
  virtual void SetConstraintRequired(const FourCharCode& code, bool required) = 0;
  // how 1 clears the field.
  virtual void RemoveField(const FourCharCode& code, int how) = 0;
  virtual void SetNoSend(const FourCharCode& code, bool noSend) = 0;
  // The value in every list that holds the field.
  virtual void SetFieldEverywhere(const FourCharCode& code, std::u16string_view value) = 0;
  // A named list of the page-script reader that built the controller; null when none.
  virtual HgStringList* FindList(std::u16string_view name) = 0;

  // The controller at the root of the tree that holds source; null when source is no window or
  // the root is no controller.
  static WizardController* Above(Attachable* source) {
    return dynamic_cast<WizardController*>(FindRootWind(dynamic_cast<HgWind*>(source)));
  }
};
