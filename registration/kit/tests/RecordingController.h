// A wizard controller for tests and fuzzing: it records every call attachments make, looks
// field texts up in a map, and holds windowless nodes that keep their text.
#pragma once

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "registration/kit/FieldList.h"
#include "registration/kit/HgStringList.h"
#include "registration/kit/ListSwapAttachment.h"
#include "registration/kit/PageScriptReader.h"
#include "registration/kit/WizardController.h"

namespace kittest {

// Keeps only the low byte of each UTF-16 unit, which is enough for ASCII. Other characters change:
// U+263A becomes 0x3A, a colon.
inline std::string Narrow(std::u16string_view text) { return std::string(text.begin(), text.end()); }
inline std::string Narrow(const FourCharCode& code) { return Narrow(code.Text()); }

// A windowless node that keeps the text it is given.
class TextNode : public HgWind {
 public:
  TextNode(HgWind* parent, std::string_view code) : HgWind(parent) {
    SetCode(FourCharCode(code));
  }
  void SetText(std::u16string_view text) override { text_ = text; }
  // The maximum counts the terminator, and the result does not: "hello" with a maximum of 4 gives
  // "hel" and returns 3. A null buffer or a maximum below 1 returns 0 and writes nothing.
  int GetText(WCHAR* buffer, int max) override {
    if (buffer == nullptr || max <= 0) return 0;
    const auto copied = text_.copy(buffer, static_cast<std::size_t>(max - 1));
    buffer[copied] = u'\0';
    return static_cast<int>(copied);
  }
  const std::u16string& Text() const { return text_; }

 private:
  std::u16string text_;
};

// A node standing for a combo box: filling it empties its value, as a refilled box does.
class ComboNode : public TextNode, public ListSwapTarget {
 public:
  using TextNode::TextNode;
  // Notes only the list's name, not its items, so a test can tell which list was used but not what
  // it held at the time.
  void FillFromList(const HgStringList& list) override {
    filledFrom = list.GetName();
    SetText(u"");
  }
  std::u16string filledFrom;
};

// Most overrides just add a line to the log and have no other effect. The questions are answered
// from the public members, which a test fills beforehand: field texts, lists, registry texts and
// the WMI answer. Lookups of fields, lists and field lists are not logged, so they do not disturb
// an expected sequence of calls.
class RecordingController : public WizardController {
 public:
  // Gives the root of the tree a code, so that a control created directly under it is logged as
  // "in !REG".
  RecordingController() { SetCode(FourCharCode("!REG")); }

  std::u16string SubstituteFields(std::u16string_view text) override {
    // The whole text is the key; nothing is searched for inside it. With "<NAME>" in the map,
    // "<NAME>" is replaced but "Dear <NAME>" comes back as it is.
    const auto found = fields.find(std::u16string(text));
    return found != fields.end() ? found->second : std::u16string(text);
  }
  void SetListField(WCHAR list, const FourCharCode& code, std::u16string_view value) override {
    Record("SetListField " + std::string(1, static_cast<char>(list)) + " " + Narrow(code.Text()) + " " + Narrow(value));
  }
  void SetConstraintRequired(const FourCharCode& code, bool required) override {
    Record("SetConstraintRequired " + Narrow(code.Text()) + (required ? " 1" : " 0"));
  }
  void RemoveField(const FourCharCode& code, int how) override {
    Record("RemoveField " + Narrow(code.Text()) + " " + std::to_string(how));
  }
  void SetNoSend(const FourCharCode& code, bool noSend) override {
    Record("SetNoSend " + Narrow(code.Text()) + (noSend ? " 1" : " 0"));
  }
  void SetFieldEverywhere(const FourCharCode& code, std::u16string_view value) override {
    Record("SetFieldEverywhere " + Narrow(code.Text()) + " " + Narrow(value));
  }
  // Lists added by the test come first, so one of them hides a script list of the same name.
  // Without a reader an unknown name gives null.
  HgStringList* FindList(std::u16string_view name) override {
    const auto found = lists.find(std::u16string(name));
    if (found != lists.end()) return found->second.get();
    return reader != nullptr ? reader->FindList(name) : nullptr;
  }

  // The reader is borrowed, and FindList goes on using it until another call replaces it, so it
  // must live that long. The log line is the same for a null reader.
  void SetReader(PageScriptReader* r) override {
    reader = r;
    Record("SetReader");
  }
  void SetFlagsText(std::u16string_view text) override { Record("SetFlagsText " + Narrow(text)); }
  void SetNumberSourceLocation(std::u16string_view text) override { Record("SetNumberSourceLocation " + Narrow(text)); }
  void AddPage(HgWind* page, int kind) override {
    // Reads the page's code, so the page must not be null.
    Record("AddPage " + Narrow(page->GetCode()) + " " + std::to_string(kind));
    if (onAddPage) onAddPage(page);
  }
  void SetVersionHeaders() override { Record("SetVersionHeaders"); }
  void ShowFirstPage() override { Record("ShowFirstPage"); }
  // Valid indexes are 0 to 6; a negative or larger one gives null. The pointer leads into the
  // controller's own array and lasts as long as the controller.
  FieldList* GetFieldList(int index) override {
    return index >= 0 && index < static_cast<int>(fieldLists.size()) ? &fieldLists[static_cast<std::size_t>(index)]
                                                                      : nullptr;
  }
  void SetSerialNumberCode(const FourCharCode& code) override { Record("SetSerialNumberCode " + Narrow(code)); }
  void SetPhones(std::u16string_view first, std::u16string_view second) override {
    Record("SetPhones " + Narrow(first) + " " + Narrow(second));
  }
  void SetWebRegSite(std::u16string_view address) override { Record("SetWebRegSite " + Narrow(address)); }
  void SetReminderId(LONG id) override { Record("SetReminderId " + std::to_string(id)); }
  void SetMailOptions(std::u16string_view flags, std::u16string_view recipient) override {
    // The bar keeps the two texts apart even when one is empty or contains spaces.
    Record("SetMailOptions " + Narrow(flags) + "|" + Narrow(recipient));
  }
  void AddHeaderFields(const FieldList* fields) override {
    // A null pointer is logged as -1, which keeps it distinct from an empty list, logged as 0.
    Record("AddHeaderFields " + std::to_string(fields != nullptr ? fields->GetCount() : -1));
  }
  void SetRegSuccessPage(const FourCharCode& code) override { Record("SetRegSuccessPage " + Narrow(code)); }
  void SetFtpRedirectLoc(std::u16string_view text) override { Record("SetFtpRedirectLoc " + Narrow(text)); }
  void SetDefaultCancelCommand(LONG command) override { Record("SetDefaultCancelCommand " + std::to_string(command)); }
  // Only the request is logged; the items of the list stay as they were.
  void SubstituteListItems(std::u16string_view listName) override { Record("SubstituteListItems " + Narrow(listName)); }
  void SetCleanupFlags(std::u16string_view letters) override { Record("SetCleanupFlags " + Narrow(letters)); }
  void AddSysParameterField(const FourCharCode& code, std::u16string_view value) override {
    Record("AddSysParameterField " + Narrow(code) + " " + Narrow(value));
  }
  // The explicit std::string is needed because both operands would otherwise be character
  // pointers, which cannot be added.
  void SetExternalFieldsFlag(bool set) override { Record(std::string("SetExternalFieldsFlag ") + (set ? "1" : "0")); }
  void SetStartPages(LONG first, LONG reminder, LONG external) override {
    Record("SetStartPages " + std::to_string(first) + " " + std::to_string(reminder) + " " + std::to_string(external));
  }
  void SetIpRedirectLoc(std::u16string_view text) override { Record("SetIpRedirectLoc " + Narrow(text)); }
  void SetRpcRedirectLoc(std::u16string_view text) override { Record("SetRpcRedirectLoc " + Narrow(text)); }
  void SetUniqueRegId(LONG length, std::u16string_view codes) override {
    Record("SetUniqueRegId " + std::to_string(length) + " " + Narrow(codes));
  }
  void SetUniqueRegKey(std::u16string_view key) override { Record("SetUniqueRegKey " + Narrow(key)); }
  void LoadPrefFile(std::u16string_view name) override { Record("LoadPrefFile " + Narrow(name)); }
  void SetReminderLink(std::u16string_view name) override { Record("SetReminderLink " + Narrow(name)); }
  void SetReminderDays(LONG days) override { Record("SetReminderDays " + std::to_string(days)); }
  void SetRegKeyCode(const FourCharCode& code) override { Record("SetRegKeyCode " + Narrow(code)); }
  void SetResUpdateMode(WCHAR mode) override { Record("SetResUpdateMode " + std::string(1, static_cast<char>(mode))); }
  void SetOutputOrder(const HgStringList& list) override { Record("SetOutputOrder " + Narrow(list.GetName())); }
  void SetBackupRegMethod(std::u16string_view method) override { Record("SetBackupRegMethod " + Narrow(method)); }
  // Root and hex appear in the log but play no part in the lookup, so the same path under two
  // roots gives the same text. A path not in the map gives nullopt, which differs from a stored
  // empty text.
  std::optional<std::u16string> ReadRegistryText(WCHAR root, std::u16string_view path, bool hex) override {
    Record("ReadRegistryText " + std::string(1, static_cast<char>(root)) + " " + Narrow(path) + (hex ? " hex" : ""));
    const auto found = registry.find(std::u16string(path));
    if (found == registry.end()) return std::nullopt;
    return found->second;
  }
  std::u16string GetSystemInfo(int item, DWORD parameter) override {
    Record("GetSystemInfo " + std::to_string(item) + " " + std::to_string(parameter));
    // The answer carries the last digit of the item: 12 gives "info2", and so does 2. The log line
    // has the full number and the parameter.
    return u"info" + std::u16string(1, static_cast<char16_t>(u'0' + item % 10));
  }
  std::u16string QueryWmi(std::u16string_view query, std::u16string_view property) override {
    Record("QueryWmi " + Narrow(query) + "|" + Narrow(property));
    // The same answer serves whatever query and property are asked for; until a test sets it, it
    // is empty.
    return wmiAnswer;
  }
  std::u16string GetSysParameter(std::u16string_view name) override {
    Record("GetSysParameter " + Narrow(name));
    return u"value of " + std::u16string(name);
  }
  // Unlike the other overrides, this one goes on to the base class after logging, so the base's
  // own handling of the child still takes place.
  void ShowChild(const FourCharCode& code, bool show) override {
    Record("ShowChild " + Narrow(code.Text()) + (show ? " 1" : " 0"));
    WizardController::ShowChild(code, show);
  }

  // A second call with the same name destroys the earlier list and puts an empty one in its place,
  // so references to the earlier one must no longer be used. Adding other names leaves existing
  // references valid.
  HgStringList& AddList(const std::u16string& name) {
    auto& list = lists[name];
    list = std::make_unique<HgStringList>(name);
    return *list;
  }
  // The calls since the last Take.
  std::vector<std::string> Take() { return std::exchange(calls, {}); }

  // "<CODE>" and other texts with what they stand for.
  std::map<std::u16string, std::u16string> fields;
  std::map<std::u16string, std::unique_ptr<HgStringList>> lists;
  // RecordingBuilder writes to this vector too, through a reference. Take swaps the contents out
  // and leaves the vector itself in place, so that reference stays good.
  std::vector<std::string> calls;
  std::array<FieldList, 7> fieldLists;
  // Not owned; null until SetReader is called.
  PageScriptReader* reader = nullptr;
  // Registry texts by path.
  std::map<std::u16string, std::u16string> registry;
  std::u16string wmiAnswer;
  // Runs inside AddPage, after the call is recorded.
  std::function<void(HgWind* page)> onAddPage;

 private:
  // Overrides call this before doing anything else, so the log shows the order in which calls
  // arrived, even when one leads to another.
  void Record(std::string call) { calls.push_back(std::move(call)); }
};

}  // namespace kittest
