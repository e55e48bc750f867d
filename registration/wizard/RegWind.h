// The wizard controller: one modeless top-level dialog that owns the pages a page script builds,
// the field lists and the registration state. It moves between pages (validating forward moves
// and collecting what the user typed), starts the wizard, and acts on the events that controls,
// attachments and the web view raise.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "afx/CDialog.h"
#include "afx/CGdiObject.h"
#include "registration/kit/FieldList.h"
#include "registration/kit/HgList.h"
#include "registration/kit/LangCode.h"
#include "registration/kit/WizardController.h"

class HgRegPage;
struct PageScriptArguments;

class RegWind : public CDialog, public WizardController {
 public:
  static constexpr int kMaxPages = 20;
  // Window flags of the WIND line.
  static constexpr DWORD kNoDataFile = 0x200;
  static constexpr DWORD kTopmost = 0x10000;
  static constexpr DWORD kHiddenAtStart = 0x20000;
  static constexpr DWORD kClientSize = 0x400000;
  // Messages the controller posts to itself.
  static constexpr UINT kLanguageChoiceMessage = 0x432;
  static constexpr UINT kAutoLanguageMessage = 0x433;
  // The settings key of the program (token key, recipient), under HKLM.
  static constexpr const WCHAR* kSettingsKey = u"SOFTWARE\\Harrowgate\\Enrolla";

  // The WIND line: code, left, top, width, height, flags and title.
  explicit RegWind(const PageScriptArguments& arguments);
  ~RegWind() override;

  // Operations the reader, the application and the registration methods use.
  virtual void SetFieldValue(const FourCharCode& code, std::u16string_view value, DWORD flags);
  virtual int FilterCommand(int code) { return code; }
  virtual void OnPageButton(int id);
  virtual int Start(int page);
  virtual bool GetFieldValue(std::u16string& out, const FourCharCode& code);
  virtual bool IsReminderDue();
  virtual bool OnCommand(int code);
  virtual void CheckForUpdates();
  virtual bool ConfirmCancel(bool hideCancel);
  virtual void OnEnterPage(int index);
  virtual bool OnLeavePage(int index);
  virtual void ManipulatePages(int op, const FourCharCode& first, const FourCharCode& second);
  virtual void StripNoSendFields(FieldList& list);
  virtual bool SubmitRegistration(const std::u16string& method);

  void SetPage(int index);
  void GoToPageByCode(std::u16string_view text);
  bool CollectPage(bool validate);
  void SwitchLanguage(const LangCode& language);
  void ResetPages();

  int GetPageCount() const { return pageCount_; }
  int GetCurrentIndex() const { return current_; }
  HgRegPage* GetPage(int index) const;
  HgRegPage* GetCurrentPage() const { return GetPage(current_); }
  FieldList& Fields(WCHAR list);
  void SetValidateForward(bool on) { validateForward_ = on; }
  void SetQuitAfterEvent(bool on) { quitAfterEvent_ = on; }
  const std::u16string& GetTokenKey() const { return tokenKey_; }
  const std::u16string& GetEmailRecipient() const { return emailRecipient_; }
  // The kit's side.
  LRESULT OnEvent(HgWind* source, int event, LPARAM data) override;
  std::u16string SubstituteFields(std::u16string_view text) override;
  void SetListField(WCHAR list, const FourCharCode& code, std::u16string_view value) override;
  void SetConstraintRequired(const FourCharCode& code, bool required) override;
  void RemoveField(const FourCharCode& code, int how) override;
  void SetNoSend(const FourCharCode& code, bool noSend) override;
  void SetFieldEverywhere(const FourCharCode& code, std::u16string_view value) override;
  HgStringList* FindList(std::u16string_view name) override;

  void SetReader(PageScriptReader* reader) override { reader_ = reader; }
  void SetFlagsText(std::u16string_view text) override { flagsText_ = text; }
  void SetNumberSourceLocation(std::u16string_view text) override { numberLocation_ = text; }
  void AddPage(HgWind* page, int kind) override;
  void SetVersionHeaders() override {}
  void ShowFirstPage() override { SetPage(0); }
  FieldList* GetFieldList(int index) override;
  void SetSerialNumberCode(const FourCharCode& code) override { serialCode_ = code; }
  void SetPhones(std::u16string_view first, std::u16string_view) override { phones_ = first; }
  void SetWebRegSite(std::u16string_view address) override { webRegSite_ = address; }
  void SetReminderId(LONG id) override { reminderId_ = id; }
  void SetMailOptions(std::u16string_view, std::u16string_view) override {}
  void AddHeaderFields(const FieldList* fields) override;
  void SetRegSuccessPage(const FourCharCode& code) override { successPage_ = code; }
  void SetFtpRedirectLoc(std::u16string_view) override {}
  void SetDefaultCancelCommand(LONG command) override { defaultCancel_ = command; }
  void SubstituteListItems(std::u16string_view) override {}
  void SetCleanupFlags(std::u16string_view letters) override;
  void AddSysParameterField(const FourCharCode&, std::u16string_view) override {}
  void SetExternalFieldsFlag(bool set) override { externalFields_ = set ? 1 : 0; }
  void SetStartPages(LONG first, LONG reminder, LONG external) override { startPages_ = {first, reminder, external}; }
  void SetIpRedirectLoc(std::u16string_view text) override { ipRedirect_ = text; }
  void SetRpcRedirectLoc(std::u16string_view text) override { rpcLocator_ = text; }
  void SetUniqueRegId(LONG length, std::u16string_view codes) override;
  void SetUniqueRegKey(std::u16string_view key) override { tokenKey_ = key; }
  void LoadPrefFile(std::u16string_view) override {}
  void SetReminderLink(std::u16string_view name) override { shortcutName_ = name; }
  void SetReminderDays(LONG days) override { reminderDays_ = days; }
  void SetRegKeyCode(const FourCharCode& code) override { regKeyCode_ = code; }
  // 'N' never, 'A' ask first, 'F' without asking; other letters change nothing.
  void SetResUpdateMode(WCHAR mode) override;
  void SetOutputOrder(const HgStringList&) override {}
  void SetBackupRegMethod(std::u16string_view) override {}
  std::optional<std::u16string> ReadRegistryText(WCHAR root, std::u16string_view path, bool hex) override;
  std::u16string GetSystemInfo(int, DWORD) override { return {}; }
  std::u16string QueryWmi(std::u16string_view, std::u16string_view) override { return {}; }
  std::u16string GetSysParameter(std::u16string_view) override { return {}; }

  // The window's flags from the WIND line.
  DWORD GetWindowFlags() const { return windowFlags_; }
  int GetUpdateMode() const { return updateMode_; }
  LONG GetDefaultCancelCommand() const { return defaultCancel_; }
  int GetReminderMode() const { return reminderMode_; }

  // Whether an update check may still start in this process; tests set it again.
  static void AllowUpdateCheck(bool allowed);
  // Whether the automatic language choice may still run in this process.
  static void AllowAutoLanguage(bool allowed);

 protected:
  // Both the dialog's and the tree's: the tree's is the one the kit calls.
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnOK() override {}
  void OnCancel() override {}
  BOOL OnEraseBkgnd(CDC* dc);
  LRESULT OnLanguageChoice(WPARAM wParam, LPARAM lParam);
  LRESULT OnAutoLanguage(WPARAM wParam, LPARAM lParam);
  LRESULT OnSettingChange(WPARAM wParam, LPARAM lParam);
  void PostQuit();
  void SetReminderMode(int mode) { reminderMode_ = mode; }

  DECLARE_MESSAGE_MAP()

 private:
  void CreateWindowFromArguments(const PageScriptArguments& arguments);
  void HandleEvent(HgWind* source, int event, LPARAM data);
  void MoveBy(int step);
  void GoToPageText(HgWind* source, LPARAM data, bool validate);
  void StepNumberSource();
  void ApplyNextRule();
  void OpenLink(HgWind* source);
  // The quit of 809, 811 and 2999.
  void CollectAndQuit();
  int FindPageByCode(const FourCharCode& code) const;

  std::array<HgRegPage*, kMaxPages> pages_{};
  int pageCount_ = 0;
  int current_ = -1;
  int previous_ = -1;
  HgList<HgWind*> auxiliary_;

  FieldList user_, private_, header_, data_, blankDrop_, equals_, derived_, noSend_;
  bool validateForward_ = true;
  bool serverMovedPage_ = false;
  bool modemReplySeen_ = false;
  bool useX25_ = false;
  bool modemRunOk_ = false;
  bool quitAfterEvent_ = false;
  bool numberSourceActive_ = false;
  FourCharCode serialCode_;
  std::u16string flagsText_;
  std::u16string numberLocation_;
  std::u16string dataFileName_ = u"Enrol.dat";
  bool lastProductMatch_ = false;
  std::u16string webRegSite_;
  HgRegPage* methodPage_ = nullptr;
  PageScriptReader* reader_ = nullptr;
  LONG reminderId_ = 0;
  int externalFields_ = 0;
  std::array<LONG, 3> startPages_{};
  std::u16string phones_;
  FourCharCode successPage_;
  LONG defaultCancel_ = 0;
  DWORD cleanupFlags_ = 0;
  std::u16string ipRedirect_;
  std::u16string rpcLocator_;
  std::u16string tokenCodes_;
  LONG tokenLength_ = 0;
  std::u16string tokenKey_;
  std::u16string emailRecipient_;
  std::u16string shortcutName_ = u"<PRNM> Registration";
  FourCharCode regKeyCode_{"PRNM"};
  LONG reminderDays_ = 14;
  int updateMode_ = 0;
  bool updateTried_ = false;
  int reminderMode_ = 0;

  DWORD windowFlags_ = 0;
  CBitmap background_;
  DWORD backgroundFlags_ = 0;
  std::optional<COLORREF> pageColour_;
};

// The controller above any kit window; null when there is none.
RegWind* FindRegWind(HgWind* window);
