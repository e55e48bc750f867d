// The page-script reader's directives that set the wizard controller, the process-wide settings
// and the registries, and those that read ini files and the external-fields file.
#include <algorithm>
#include <optional>
#include <vector>

#include "afx/CWnd.h"
#include "registration/kit/AttachmentRegistry.h"
#include "registration/kit/Constraint.h"
#include "registration/kit/Field.h"
#include "registration/kit/FieldList.h"
#include "registration/kit/HgStrStream.h"
#include "registration/kit/HgStringList.h"
#include "registration/kit/HgWind.h"
#include "registration/kit/PageScriptBuilder.h"
#include "registration/kit/PageScriptKeywords.h"
#include "registration/kit/PageScriptReader.h"
#include "registration/kit/PageScriptSettings.h"
#include "registration/kit/ScriptFiles.h"
#include "registration/kit/ScriptReading.h"
#include "registration/kit/StringTableMgr.h"
#include "registration/kit/TextReference.h"
#include "registration/kit/WizardController.h"
#include "win/profile.h"
#include "win/text.h"
#include "win/user.h"

using Kind = PageScriptDiagnostic::Kind;

namespace {

// Lies in the WM_USER range; AutoLanguage posts it to the controller's window, whose handler must
// use the same number.
constexpr UINT kAutoLanguageMessage = 0x433;
constexpr std::size_t kMaxIniValue = 1023;
// Longer lines are cut here and their tail is dropped, not taken as another line.
constexpr std::size_t kMaxExternalLine = 519;
constexpr std::size_t kMaxSysParameter = 199;
constexpr LONG kMaxColourPart = 255;
constexpr LONG kMaxFontWeight = 1000;

// The rest of the line after blanks, at most max characters, trailing white space removed.
std::u16string Line(HgStrStream& stream, std::size_t max) {
  SkipBlanksOnLine(stream);
  return ReadScriptLine(stream, max + 1);
}

// What a directive leaves on its line, dropped.
void SkipRest(HgStrStream& stream, std::size_t max) { stream.GetLine(max + 1); }

// Numbers that all read, or none.
template <std::size_t N>
std::optional<std::array<LONG, N>> Numbers(HgStrStream& stream) {
  // Stops at the first number that does not read; the ones before it are already taken from the
  // stream.
  std::array<LONG, N> values{};
  for (LONG& value : values) {
    const auto number = ReadNumber(stream);
    if (!number) return std::nullopt;
    value = *number;
  }
  return values;
}

// SYSTEMINFO's item codes by item number; "????" items are asked for by no code.
constexpr std::u16string_view kSystemInfoCodes[] = {u"CPUM", u"MNRZ", u"????", u"CTYP", u"WP04", u"WP02",
                                                    u"WP03", u"WP01", u"OSYS", u"????", u"HDSZ"};

// Passed as the fallback to tell an absent key from an empty value. A key whose value is this very
// text also counts as absent.
const char16_t* kMissingIniKey = u"<missing>";
// An item with this text, in any letter case, marks where ListFromIni puts the items it loads.
const char16_t* kLoadedItemsMarker = u"<loadeditems>";

std::u16string ReadIniValue(const std::u16string& file, const std::u16string& section, const std::u16string& key,
                            const std::u16string& fallback) {
  // One character more than the longest value, for the terminating null. The call returns the
  // length without that null, and a longer value arrives cut to 1023 characters.
  std::vector<WCHAR> value(kMaxIniValue + 1);
  const DWORD length = GetPrivateProfileStringW(section.c_str(), key.c_str(), fallback.c_str(), value.data(),
                                                static_cast<DWORD>(value.size()), file.c_str());
  return std::u16string(value.data(), std::min<std::size_t>(length, kMaxIniValue));
}

std::u16string Decimal(int n) {
  const std::string digits = std::to_string(n);
  // The digits are plain ASCII, so each char widens to the same UTF-16 character.
  return std::u16string(digits.begin(), digits.end());
}

}  // namespace

// Directives with arguments read them before asking here, so the stream is past them even when the
// directive is ignored.
bool PageScriptReader::NeedController() {
  if (controller_ != nullptr) return true;
  Note(Kind::Ignored, u"no controller");
  return false;
}

// Short directives are handled in their case, longer ones in a method of their own. Those that set
// PageScriptSettings work without a controller; those that set the controller go through
// NeedController. A value that does not read leaves the old setting in place.
void PageScriptReader::ControllerDirective(int code) {
  HgStrStream& s = *stream_;
  PageScriptSettings& settings = PageScriptSettings::Get();
  switch (code) {
    case kSetField:
      // The letter tells SetListField which of the controller's lists gets the value.
      return FieldDirective(u'U');
    case kSetHeader:
      return FieldDirective(u'H');
    case kSetInitialValue:
      return FieldDirective(u'P');
    case kSetBlankValue:
      return FieldDirective(u'B');
    case kRule: {
      // Read before the page check, so the rule's text leaves the stream even when there is no
      // page.
      const std::u16string rule = ReadScriptLine(s, 100);
      if (currentPage_ == nullptr) return Note(Kind::Ignored, u"no page");
      return builder_.AddRule(*currentPage_, rule);
    }
    case kSerNumCreate: {
      const FourCharCode field = FourCharCode::Read(s);
      if (NeedController()) controller_->SetSerialNumberCode(field);
      return;
    }
    case kSetPhones:
      return SetPhones();
    case kSetConstraint:
      return SetConstraint();
    case kSetConstraintTries:
      return SetConstraintTries();
    case kWebRegSite: {
      const std::u16string site = ReadToken(s);
      if (NeedController()) controller_->SetWebRegSite(site);
      return;
    }
    case kDefaultFlag: {
      const auto flags = ReadHexNumber(s);
      if (!flags) return Note(Kind::Refused);
      SkipRest(s, 99);
      settings.defaultFlags = *flags;
      return;
    }
    case kRemindId:
    case kDefaultCancelCmd:
    case kRemindDays: {
      const auto value = ReadNumber(s);
      if (!value) return Note(Kind::Refused);
      // The reminder days leave the rest of their line in the stream; the other two directives
      // drop it.
      if (code != kRemindDays) SkipRest(s, code == kRemindId ? 199 : 99);
      if (!NeedController()) return;
      if (code == kRemindId) return controller_->SetReminderId(*value);
      if (code == kDefaultCancelCmd) return controller_->SetDefaultCancelCommand(*value);
      return controller_->SetReminderDays(*value);
    }
    case kSetMail: {
      const std::u16string flags = ReadWord(s);
      // The recipient is the whole rest of the line, so it may contain blanks.
      const std::u16string recipient = Line(s, 199);
      if (NeedController()) controller_->SetMailOptions(flags, recipient);
      return;
    }
    case kGetCommandLineHeaders:
      if (NeedController()) controller_->AddHeaderFields(commandLineFields_);
      return;
    case kRegSuccessPage:
    case kRegKey: {
      const FourCharCode page = FourCharCode::Read(s);
      if (!NeedController()) return;
      if (code == kRegKey) return controller_->SetRegKeyCode(page);
      return controller_->SetRegSuccessPage(page);
    }
    case kSetFontColor:
    case kSetPageColor:
    case kSetRadioColor:
      return Colour(code);
    case kSetFontWeight: {
      const auto weight = ReadNumber(s);
      // 0 to 1000 is the range Windows takes for a font weight.
      if (!weight || *weight < 0 || *weight > kMaxFontWeight) return Note(Kind::Refused);
      SkipRest(s, 99);
      settings.fontWeight = *weight;
      return;
    }
    case kFtpRedirectLoc:
    case kIpRedirectLoc:
    case kRpcRedirectLoc:
    case kGenUniqueRegKey: {
      // The four directives have the same form, one line of text, so they are read together and
      // told apart afterwards.
      const std::u16string text = Line(s, 99);
      if (!NeedController()) return;
      if (code == kFtpRedirectLoc) return controller_->SetFtpRedirectLoc(text);
      if (code == kIpRedirectLoc) return controller_->SetIpRedirectLoc(text);
      if (code == kRpcRedirectLoc) return controller_->SetRpcRedirectLoc(text);
      return controller_->SetUniqueRegKey(text);
    }
    case kSystemInfo:
      return SystemInfo();
    case kGetRegistry:
      return GetRegistry();
    case kDoListSubs:
    case kAppCleanup: {
      const std::u16string word = ReadWord(s);
      if (!NeedController()) return;
      if (code == kDoListSubs) return controller_->SubstituteListItems(word);
      return controller_->SetCleanupFlags(word);
    }
    case kSysParameter: {
      const std::u16string name = ReadWord(s);
      const FourCharCode field = FourCharCode::Read(s);
      if (!NeedController()) return;
      std::u16string value = controller_->GetSysParameter(name);
      // The min keeps resize from lengthening a short value with null characters.
      value.resize(std::min(value.size(), kMaxSysParameter));
      return controller_->AddSysParameterField(field, value);
    }
    case kGetExternalFields:
      return GetExternalFields();
    case kSetStartPages: {
      const auto pages = Numbers<3>(s);
      if (!pages) return Note(Kind::Refused);
      if (NeedController()) controller_->SetStartPages((*pages)[0], (*pages)[1], (*pages)[2]);
      return;
    }
    case kGenUniqueRegId: {
      const auto length = ReadNumber(s);
      if (!length) return Note(Kind::Refused);
      const std::u16string codes = Line(s, 99);
      if (NeedController()) controller_->SetUniqueRegId(*length, codes);
      return;
    }
    case kDerive: {
      const FourCharCode field(ReadWord(s));
      const std::u16string templateText = Line(s, 99);
      if (!NeedController()) return;
      // The template text is stored as read; no fields are filled in here. Without a derived list
      // the directive does nothing.
      if (FieldList* derived = controller_->GetFieldList(WizardController::kDerivedFields))
        derived->SetValue(field, templateText);
      return;
    }
    case kAutoLanguage:
      return AutoLanguage();
    case kPrefFile:
      return PrefFile();
    case kRemindLink: {
      SkipBlanksOnLine(s);
      // Drops the first non-blank character, whatever it is, before the name. At the end of the
      // line nothing is dropped, so the line break is not eaten.
      if (!s.AtEnd() && s.Peek() != u'\r' && s.Peek() != u'\n') s.Get();
      const std::u16string name = ReadScriptLine(s, 260);
      if (NeedController()) controller_->SetReminderLink(name);
      return;
    }
    case kResUpdate: {
      SkipBlanksOnLine(s);
      // Only looked at first, so that a missing mode leaves the line break in the stream.
      const int mode = s.Peek();
      if (mode == HgStrStream::kEnd || mode == u'\r' || mode == u'\n') return Note(Kind::Refused);
      s.Get();
      if (NeedController()) controller_->SetResUpdateMode(static_cast<WCHAR>(mode));
      return;
    }
    case kRemindFlags: {
      const auto flags = ReadHexNumber(s);
      if (!flags) return Note(Kind::Refused);
      SkipRest(s, 99);
      settings.reminderFlags = *flags;
      return;
    }
    case kWmiQuery:
      return WmiQuery();
    case kAttach:
      return Attach();
    case kSetErrorHandler:
      return SetErrorHandler();
    case kOutputOrder:
      return OutputOrder();
    case kSetPageBackground: {
      // Both arguments are read before either setting changes, so a refused directive keeps the
      // old bitmap name together with its old flags.
      const std::u16string name = ReadToken(s);
      const auto flags = ReadHexNumber(s);
      if (!flags) return Note(Kind::Refused);
      settings.pageBackground = name;
      settings.pageBackgroundFlags = *flags;
      return;
    }
    case kBackupRegMethod: {
      const std::u16string method = ReadToken(s);
      if (NeedController()) controller_->SetBackupRegMethod(method);
      return;
    }
    case kListFromIni:
      return ListFromIni();
    case kFieldFromIni:
      return FieldFromIni();
    default:
      return;
  }
}

void PageScriptReader::FieldDirective(WCHAR list) {
  const FourCharCode field = FourCharCode::Read(*stream_);
  std::u16string value = ReadLineTextArgument(*stream_);
  // "_" stands for an empty text. An empty value, or one of white space only, sets nothing, so
  // these directives cannot clear a field that already has a value.
  if (value == u"_") value.clear();
  TrimSpace(value);
  if (value.empty() || !NeedController()) return;
  controller_->SetListField(list, field, value);
}

void PageScriptReader::SetPhones() {
  const std::u16string first = ReadWord(*stream_);
  const std::u16string second = ReadWord(*stream_);
  // The modem page gets the numbers even without a controller, and the controller gets them even
  // without a modem page.
  if (modemPage_ != nullptr) builder_.SetPhones(*modemPage_, first, second);
  if (NeedController()) controller_->SetPhones(first, second);
}

void PageScriptReader::SetConstraint() {
  const FourCharCode field = FourCharCode::Read(*stream_);
  const std::u16string name = Line(*stream_, 49);
  // Looked up at once, so the constraint must exist by the time this line is read.
  Constraint* constraint = Constraint::Find(name);
  if (constraint == nullptr) return Note(Kind::MissingReference, name);
  // The code is searched under both the controller and the current page, and each window found
  // gets the constraint. Finding the same window twice only sets it again.
  HgWind* windows[] = {controller_ != nullptr ? controller_->FindByCode(field) : nullptr,
                       currentPage_ != nullptr ? currentPage_->FindByCode(field) : nullptr};
  if (windows[0] == nullptr && windows[1] == nullptr) return Note(Kind::MissingReference, field.Text());
  for (HgWind* window : windows)
    if (window != nullptr) window->SetConstraint(constraint);
}

void PageScriptReader::SetConstraintTries() {
  const std::u16string name = ReadWord(*stream_);
  const auto limit = ReadNumber(*stream_);
  // The later arguments are read only if the limit was. A missing limit therefore leaves id empty
  // too, and the one test of id below also covers the use of *limit.
  const FourCharCode section = limit ? FourCharCode::Read(*stream_) : FourCharCode();
  const auto id = limit ? ReadNumber(*stream_) : std::nullopt;
  if (!id) return Note(Kind::Refused);
  Constraint* constraint = Constraint::Find(name);
  if (constraint == nullptr) return Note(Kind::MissingReference, name);
  constraint->SetErrorLimit(*limit, section, *id);
}

void PageScriptReader::Attach() {
  const FourCharCode target = FourCharCode::Read(*stream_);
  const std::u16string name = ReadToken(*stream_);
  const auto mask = ReadHexNumber(*stream_);
  if (!mask) return Note(Kind::Refused);
  if (!NeedController()) return;
  // "!REG" names the controller itself; any other code is searched among its windows.
  HgWind* window = target == FourCharCode("!REG") ? controller_ : controller_->FindByCode(target);
  auto attachment = FindAttachment(name);
  if (window == nullptr) return Note(Kind::MissingReference, target.Text());
  if (!attachment) return Note(Kind::MissingReference, name);
  // The attachment is moved into the call, so the local variable must not be used after this.
  window->Attach(std::move(attachment), *mask);
}

void PageScriptReader::SystemInfo() {
  const std::u16string item = ReadWord(*stream_);
  const auto parameter = ReadHexNumber(*stream_);
  if (!parameter) return Note(Kind::Refused);
  SkipRest(*stream_, 199);
  const int number = item == u"????" ? -1 : FindStringIndex(kSystemInfoCodes, item, true);
  if (number < 0) return Note(Kind::MissingReference, item);
  if (!NeedController()) return;
  // The result is stored under the item's own code, so the field for OSYS is also called OSYS.
  controller_->SetListField(u'U', FourCharCode(item), controller_->GetSystemInfo(number, *parameter));
}

void PageScriptReader::GetRegistry() {
  const FourCharCode field = FourCharCode::Read(*stream_);
  const std::u16string root = ReadWord(*stream_);
  const std::u16string list = ReadWord(*stream_);
  const auto format = ReadHexNumber(*stream_);
  if (!format) return Note(Kind::Refused);
  std::u16string path = Line(*stream_, 255);
  std::erase(path, u'\r');
  if (!NeedController()) return;
  // Only the first character of the root counts, and an empty root passes a null character. Bit
  // 0x1 of the format is handed on as a flag.
  const auto text = controller_->ReadRegistryText(root.empty() ? u'\0' : root[0], path, (*format & 0x1) != 0);
  // A value that is absent or empty leaves the field as it was.
  if (!text || text->empty()) return;
  // A list word starting with a capital H picks list H; anything else, an empty word included,
  // picks U.
  controller_->SetListField(!list.empty() && list[0] == u'H' ? u'H' : u'U', field, *text);
}

void PageScriptReader::WmiQuery() {
  const FourCharCode field = FourCharCode::Read(*stream_);
  const std::u16string query = ReadToken(*stream_);
  const std::u16string property = ReadToken(*stream_);
  // The rest of the line becomes a stream of its own, so the options are looked for on this line
  // only and not on the next.
  HgStrStream optionsLine(Line(*stream_, 99));
  const auto options = ReadHexNumber(optionsLine);
  if (!options) return Note(Kind::Refused);
  if (!NeedController()) return;
  std::u16string text = controller_->QueryWmi(query, property);
  if (*options & 0x1) TrimSpace(text);
  // Unlike a registry value, an empty result is stored too.
  controller_->SetListField(u'H', field, text);
}

void PageScriptReader::SetErrorHandler() {
  if (currentPage_ == nullptr) return Note(Kind::Ignored, u"no page");
  const FourCharCode target(ReadToken(*stream_));
  const std::u16string mode = ReadToken(*stream_);
  // Only the first character of the mode counts; an empty mode passes a null character.
  builder_.SetErrorHandler(*currentPage_, target, mode.empty() ? u'\0' : mode[0]);
}

void PageScriptReader::OutputOrder() {
  const std::u16string name = ReadToken(*stream_);
  const HgStringList* list = FindList(name);
  if (list == nullptr) return Note(Kind::MissingReference, name);
  if (NeedController()) controller_->SetOutputOrder(*list);
}

void PageScriptReader::Colour(int code) {
  const auto parts = Numbers<3>(*stream_);
  if (!parts) return Note(Kind::Refused);
  // Three times -1 means no colour. A mixture such as -1 0 0 is refused by the range check below.
  const bool none = (*parts)[0] == -1 && (*parts)[1] == -1 && (*parts)[2] == -1;
  for (LONG part : *parts)
    if (!none && (part < 0 || part > kMaxColourPart)) return Note(Kind::Refused, u"a colour part beyond 0 to 255");
  PageScriptSettings& settings = PageScriptSettings::Get();
  // For "none" these casts give 65535, but the paths below return or reset the colour without
  // using them.
  const auto r = static_cast<WORD>((*parts)[0]);
  const auto g = static_cast<WORD>((*parts)[1]);
  const auto b = static_cast<WORD>((*parts)[2]);
  if (code == kSetFontColor) {
    // The font colour setting takes a colour only, so "none" cannot be stored there.
    if (none) return Note(Kind::Refused, u"a font colour of none");
    SkipRest(*stream_, 99);
    settings.fontColour = HgColour{r, g, b};
    return;
  }
  // A reference to the setting itself, so that "none" empties it instead of storing some colour.
  std::optional<COLORREF>& colour = code == kSetPageColor ? settings.pageColour : settings.radioColour;
  if (none)
    colour.reset();
  else
    colour = HgColour{r, g, b}.ToColorRef();
}

void PageScriptReader::AutoLanguage() {
  if (!NeedController()) return;
  CWnd* window = controller_->GetWindow();
  // The handle is checked as well as the object, because PostMessageW with a null handle posts to
  // the thread and no window would get the message.
  if (window == nullptr || window->m_hWnd == nullptr) return Note(Kind::Ignored, u"a controller without window");
  // Posted, not sent: the call returns at once and the window handles the message when its thread
  // next takes messages from the queue.
  PostMessageW(window->m_hWnd, kAutoLanguageMessage, 0, 0);
}

void PageScriptReader::PrefFile() {
  const std::u16string name = ReadWord(*stream_);
  if (!IsPlainFileName(name)) return Note(Kind::Refused, name);
  if (!NeedController()) return;
  // The private fields are emptied before the load, whatever the file then yields.
  if (FieldList* privateFields = controller_->GetFieldList(WizardController::kPrivateFields))
    privateFields->RemoveAll();
  controller_->LoadPrefFile(name);
}

void PageScriptReader::GetExternalFields() {
  // Of the arguments only the second word, the file name, is used. The others are read to get past
  // them, yet the directive is refused if the closing number does not read.
  ReadWord(*stream_);
  const std::u16string name = ReadWord(*stream_);
  ReadWord(*stream_);
  if (!ReadNumber(*stream_)) return Note(Kind::Refused);
  // Tested before the name is joined to the temporary folder, so a name that is more than a plain
  // file name is never opened.
  if (!IsPlainFileName(name)) return Note(Kind::Refused, name);
  if (!NeedController()) return;
  std::u16string text;
  switch (ReadScriptFile(TemporaryFolder() + name, text)) {
    case ScriptFileResult::TooLarge:
      return Note(Kind::Refused, u"a file over 1 MiB");
    case ScriptFileResult::Missing: {
      Note(Kind::MissingReference, name);
      CWnd* window = controller_->GetWindow();
      const std::u16string message = GetTableString(u"An external reg file is missing.", 1, FourCharCode("PARS"));
      // The box is modal, so reading the script waits here until it is closed. A null owner is
      // allowed when the controller has no window.
      MessageBoxW(window != nullptr ? window->m_hWnd : nullptr, message.c_str(), nullptr,
                  MB_OK | MB_TOPMOST | MB_ICONQUESTION);
      return;
    }
    case ScriptFileResult::Read:
      break;
  }
  // Collected in local lists first, so the controller's lists change only after the whole file has
  // been parsed.
  FieldList main;
  FieldList equals;
  bool serialRun = false;
  const std::u16string_view rest(text);
  for (std::size_t start = 0; start < rest.size();) {
    // Lines end at CR, LF or CR LF.
    const std::size_t end = std::min(rest.find_first_of(u"\r\n", start), rest.size());
    // Only the text handed on is cut; the next start is counted from the true end of the line.
    const std::u16string_view line = rest.substr(start, std::min(end - start, kMaxExternalLine));
    // In "AB" CR LF "CD" end is 2 and start becomes 4; with LF alone it becomes 3. On the last
    // line end equals the size, where substr gives an empty view, and start passes the size and
    // ends the loop.
    start = end + (rest.substr(end, 2) == u"\r\n" ? 2 : 1);
    Field field;
    // Lines that do not parse are skipped without a note.
    if (!field.Parse(line)) continue;
    if (field.GetCode().At(0) == '=') {
      equals.SetField(field);
      // Only the first character decides, so "10" counts like "1". If the code occurs more than
      // once, the last one holds.
      if (field.GetCode() == FourCharCode("=SRM")) serialRun = !field.GetValue().empty() && field.GetValue()[0] == u'1';
    } else {
      main.SetField(field);
    }
  }
  if (FieldList* header = controller_->GetFieldList(WizardController::kHeaderFields)) {
    // The header fields are replaced, while the private and equals fields are merged into what
    // those lists already hold.
    header->RemoveAll();
    header->Merge(&main);
  }
  if (FieldList* privateFields = controller_->GetFieldList(WizardController::kPrivateFields))
    privateFields->Merge(&main);
  if (FieldList* equalsFields = controller_->GetFieldList(WizardController::kEqualsFields))
    equalsFields->Merge(&equals);
  // Set on each successful read, so a file without =SRM turns the flag off again.
  controller_->SetExternalFieldsFlag(serialRun);
}

void PageScriptReader::ListFromIni() {
  const std::u16string name = ReadToken(*stream_);
  const std::u16string fileToken = ReadToken(*stream_);
  const std::u16string sectionToken = ReadToken(*stream_);
  if (!NeedController()) return;
  // File and section may contain field references. The checks below must come after the
  // substitution, since a field's value can bring in a parent folder or name another file.
  const std::u16string file = controller_->SubstituteFields(fileToken);
  const std::u16string section = controller_->SubstituteFields(sectionToken);
  if (HasParentPart(file)) return Note(Kind::Refused, file);
  // A file whose size is not known counts as 0 bytes and passes; its keys then read as missing and
  // no items are added.
  if (ScriptFileSize(file).value_or(0) > kMaxScriptFileBytes) return Note(Kind::Refused, u"a file over 1 MiB");
  HgStringList* list = FindList(name);
  if (list == nullptr) {
    lists_.Add(std::make_unique<HgStringList>(name));
    // The new list belongs to lists_; it was just added at the end, so the last entry is the one
    // to use.
    list = lists_.GetAt(lists_.GetCount() - 1)->get();
  }
  // Builds the result aside: the items before the marker, the loaded ones, then those after it. A,
  // marker, B with keys 0=X and 1=Y gives A, X, Y, B. The marker is not kept, so a second load
  // adds at the end.
  HgStringList loaded(name);
  int marker = -1;
  for (int i = 0; i < list->GetCount() && marker < 0; ++i) {
    if (_wcsicmp(list->GetItem(i)->c_str(), kLoadedItemsMarker) == 0)
      marker = i;
    else
      loaded.AddString(*list->GetItem(i));
  }
  // Keys are numbered from 0 without gaps: with 0, 1 and 3 present, 3 is not read.
  for (int key = 0; key < kMaxIniKeys; ++key) {
    const std::u16string value = ReadIniValue(file, section, Decimal(key), kMissingIniKey);
    if (value == kMissingIniKey) break;
    loaded.AddText(value);
  }
  // Without a marker the first loop has already copied the whole list, so nothing is added here.
  for (int i = marker + 1; marker >= 0 && i < list->GetCount(); ++i) loaded.AddString(*list->GetItem(i));
  // The same list object is emptied and refilled, so pointers to it stay valid.
  list->RemoveAll();
  for (const auto& item : loaded) list->AddString(item);
}

void PageScriptReader::FieldFromIni() {
  const FourCharCode field = FourCharCode::Read(*stream_);
  // In order: file, section, key and the value to use when the key is missing.
  std::u16string tokens[4];
  for (auto& token : tokens) token = ReadToken(*stream_);
  if (!NeedController()) return;
  for (auto& token : tokens) token = controller_->SubstituteFields(token);
  if (HasParentPart(tokens[0])) return Note(Kind::Refused, tokens[0]);
  // An absent file passes this check, and the field then gets the fallback value.
  if (ScriptFileSize(tokens[0]).value_or(0) > kMaxScriptFileBytes) return Note(Kind::Refused, u"a file over 1 MiB");
  controller_->SetListField(u'U', field, ReadIniValue(tokens[0], tokens[1], tokens[2], tokens[3]));
}
