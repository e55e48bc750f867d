// What kit code asks of the wizard controller: the root of the window tree, found from any
// window with FindRootWind and a type test. The program's controller implements it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "registration/kit/FourCharCode.h"
#include "registration/kit/HgWind.h"

class FieldList;
class HgStringList;
class PageScriptReader;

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
  // The field's display name from the "CODE:name" entries of the string table FLDN (the last
  // one for the code); empty when none names it.
  std::u16string GetFieldDisplayName(const FourCharCode& code);

  // What the page-script reader hands over while it reads.
  // The field lists by index: 0 U, 1 H, 2 P, 3 D, 4 B, 5 the external file's '=' fields,
  // 6 R (derived); null for any other index.
  static constexpr int kUserFields = 0;
  static constexpr int kHeaderFields = 1;
  static constexpr int kPrivateFields = 2;
  static constexpr int kEqualsFields = 5;
  static constexpr int kDerivedFields = 6;
  // AddPage kinds.
  static constexpr int kPlainPage = 0;
  static constexpr int kMethodPage = 2;

  virtual void SetReader(PageScriptReader* reader) = 0;
  virtual void SetFlagsText(std::u16string_view text) = 0;
  virtual void SetNumberSourceLocation(std::u16string_view text) = 0;
  // The first page may make the controller load a downloaded page script: it then throws
  // RegWindLoadedUpdate, and the page handed in is no longer the reader's to touch.
  virtual void AddPage(HgWind* page, int kind) = 0;
  virtual void SetVersionHeaders() = 0;
  virtual void ShowFirstPage() = 0;
  virtual FieldList* GetFieldList(int index) = 0;
  // The field that receives the registration number (SERNUMCREATE).
  virtual void SetSerialNumberCode(const FourCharCode& code) = 0;
  virtual void SetPhones(std::u16string_view first, std::u16string_view second) = 0;
  virtual void SetWebRegSite(std::u16string_view address) = 0;
  virtual void SetReminderId(LONG id) = 0;
  virtual void SetMailOptions(std::u16string_view flags, std::u16string_view recipient) = 0;
  virtual void AddHeaderFields(const FieldList* fields) = 0;
  virtual void SetRegSuccessPage(const FourCharCode& code) = 0;
  virtual void SetFtpRedirectLoc(std::u16string_view text) = 0;
  virtual void SetDefaultCancelCommand(LONG command) = 0;
  virtual void SubstituteListItems(std::u16string_view listName) = 0;
  virtual void SetCleanupFlags(std::u16string_view letters) = 0;
  virtual void AddSysParameterField(const FourCharCode& code, std::u16string_view value) = 0;
  // An external field file gave "=SRM" a value beginning with '1'.
  virtual void SetExternalFieldsFlag(bool set) = 0;
  virtual void SetStartPages(LONG first, LONG reminder, LONG external) = 0;
  virtual void SetIpRedirectLoc(std::u16string_view text) = 0;
  virtual void SetRpcRedirectLoc(std::u16string_view text) = 0;
  virtual void SetUniqueRegId(LONG length, std::u16string_view codes) = 0;
  virtual void SetUniqueRegKey(std::u16string_view key) = 0;
  // Takes the preference file's name and loads its fields into P.
  virtual void LoadPrefFile(std::u16string_view name) = 0;
  virtual void SetReminderLink(std::u16string_view name) = 0;
  virtual void SetReminderDays(LONG days) = 0;
  virtual void SetRegKeyCode(const FourCharCode& code) = 0;
  virtual void SetResUpdateMode(WCHAR mode) = 0;
  virtual void SetOutputOrder(const HgStringList& list) = 0;
  virtual void SetBackupRegMethod(std::u16string_view method) = 0;

  // The reads the controller does for directives. A registry value as text ('L' local machine,
  // 'U' current user, 'A' the program's own key; any other root reads nothing): empty when the
  // value is missing.
  virtual std::optional<std::u16string> ReadRegistryText(WCHAR root, std::u16string_view path, bool hex) = 0;
  virtual std::u16string GetSystemInfo(int item, DWORD parameter) = 0;
  // Empty when the query fails.
  virtual std::u16string QueryWmi(std::u16string_view query, std::u16string_view property) = 0;
  virtual std::u16string GetSysParameter(std::u16string_view name) = 0;

  // The controller at the root of the tree that holds source; null when source is no window or
  // the root is no controller.
  static WizardController* Above(Attachable* source) {
    return dynamic_cast<WizardController*>(FindRootWind(dynamic_cast<HgWind*>(source)));
  }
};
