/*
 * Walks a script from one '>' to the next, turns the word after it into a code and lets
 * RunDirective act on it, with the arguments read from the same stream. WIND has to come before
 * the first page and a page before its controls, because Build hangs each control on
 * currentParent_, which Page, Group and CloseGroup move. Included files run through ParseSource
 * again with the same controller, parent, font and lists, while open groups and skips belong to
 * one parse. RegWindLoadedUpdate unwinds the parses of an abandoned script.
 */
#include "registration/kit/PageScriptReader.h"

#include <cstddef>
#include <cstdint>

#include "registration/kit/AccessibilitySettings.h"
#include "registration/kit/AttachmentRegistry.h"
#include "registration/kit/Constraint.h"
#include "registration/kit/HgFont.h"
#include "registration/kit/HgStrStream.h"
#include "registration/kit/HgStringList.h"
#include "registration/kit/HgStringTable.h"
#include "registration/kit/HgWind.h"
#include "registration/kit/LanguageAliases.h"
#include "registration/kit/MFGRConstraint.h"
#include "registration/kit/MaskConstraint.h"
#include "registration/kit/PageScriptArguments.h"
#include "registration/kit/PageScriptBuilder.h"
#include "registration/kit/PageScriptKeywords.h"
#include "registration/kit/PageScriptSettings.h"
#include "registration/kit/RegWindLoadedUpdate.h"
#include "registration/kit/ScriptFiles.h"
#include "registration/kit/ScriptReading.h"
#include "registration/kit/StringResources.h"
#include "registration/kit/StringTableMgr.h"
#include "registration/kit/WizardController.h"
#include "win/process.h"
#include "win/resources.h"
#include "win/text.h"
#include "win/user.h"

using Kind = PageScriptDiagnostic::Kind;

namespace {

constexpr std::size_t kMaxSkippedRest = 99;

// The directives whose objects show text take the current font.
bool TakesCurrentFont(int code) {
  switch (code) {
    case kCaption:
    case kSubCaption:
    case kHyperlink:
    case kCheckBox:
    case kRadioButton:
    case kPushButton:
    case kClearButton:
    case kEdit:
    case kMaskEdit:
    case kPopup:
    case kCombo:
    case kCountryDialer:
    case kDateField:
      return true;
    default:
      return false;
  }
}

constexpr DWORD kDefaultButtonFlag = 0x8;

// The text of a resource of UTF-16LE units (its size / 2 of them).
std::u16string ResourceText(HRSRC resource) {
  const auto* bytes = static_cast<const BYTE*>(LockResource(LoadResource(nullptr, resource)));
  const DWORD size = SizeofResource(nullptr, resource);
  std::u16string text;
  if (bytes == nullptr) return text;
  text.reserve(size / 2);
  // The low byte comes first, so 0x41 0x00 gives 'A'. An odd last byte is dropped: with size 5 the
  // loop takes the pairs at 0 and 2 and stops at 4.
  for (DWORD i = 0; i + 1 < size; i += 2) text.push_back(static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8)));
  return text;
}

std::u16string FileKey(std::u16string_view path) {
  std::u16string key(path);
  _wcslwr(key.data());
  return key;
}

}  // namespace

int FindPageScriptCode(std::u16string_view keyword) { return FindStringIndex(PageScriptKeywords, keyword, true); }

std::unique_ptr<HgStrStream> PageScriptReader::OpenPageScript(const LangCode& language) {
  HRSRC resource = FindLocalizedResource(u"PAGES", u"TEXT", LookupLanguageAlias(language));
  if (resource == nullptr) {
    MessageBoxW(nullptr, u"Error Starting No Data File", u"Error", MB_OK | MB_TOPMOST);
    ExitProcess(1);
  }
  return std::make_unique<HgStrStream>(ResourceText(resource));
}

PageScriptReader::PageScriptReader(PageScriptBuilder& builder, HgStrStream* stream, std::u16string flagsText,
                                   const LangCode& language)
    : builder_(builder) {
  // Must come before stream_ is set, since Reset clears it. It also empties the string tables,
  // which are shared through StringTableMgr's instance, so making a second reader drops the tables
  // of the first.
  Reset();
  // Cleared here and not in Reset, so a page colour outlives a later LoadPages on the same reader.
  PageScriptSettings::Get().pageColour.reset();
  stream_ = stream;
  flagsText_ = std::move(flagsText);
  language_ = language;
}

// Defined here because the header only declares HgStringList, and destroying lists_ needs the
// whole type.
PageScriptReader::~PageScriptReader() = default;

void PageScriptReader::Reset() {
  stream_ = nullptr;
  currentPage_ = nullptr;
  modemPage_ = nullptr;
  currentFont_ = nullptr;
  PageScriptSettings::Get().relativePositions = true;
  lists_.RemoveAll();
  StringTableMgr::Instance().DeleteAll();
}

HgWind* PageScriptReader::SetCurrentPage(HgWind* page) {
  HgWind* previous = currentPage_;
  currentPage_ = page;
  // A null page still leaves the controller as parent, unlike DropPage, after which nothing can
  // hold a control.
  currentParent_ = page != nullptr ? page : controller_;
  return previous;
}

HgStringList* PageScriptReader::FindList(std::u16string_view name) {
  // LIST adds whatever Read returns, so an entry is checked for null before its name is compared.
  for (const auto& list : lists_)
    if (list && list->GetName() == name) return list.get();
  return nullptr;
}

int PageScriptReader::Parse(HgStrStream* stream) {
  // Passing false for included makes a loaded update end here instead of being thrown on to the
  // caller.
  ParseSource(stream != nullptr ? stream : stream_, u"", false);
  return 0;
}

int PageScriptReader::LoadPages(const LangCode& language) {
  Reset();
  // Lives for this parse only: a parse never outlasts its stream.
  const std::unique_ptr<HgStrStream> script = OpenPageScript(language);
  // Reset left stream_ null and ParseSource puts that null back, so no pointer to the script
  // remains once it is destroyed.
  Parse(script.get());
  return 1;
}

void PageScriptReader::Include(std::u16string_view path) {
  const std::u16string key = FileKey(path);
  // Catches cycles through several files as well, in any letter case: a.txt including b.txt
  // including A.TXT is refused at the third step. The key is the path's text, so kMaxNesting is
  // the bound for anything this comparison does not match.
  for (const auto& open : openFiles_) {
    if (open != key) continue;
    Note(Kind::Refused, u"a file that includes itself");
    return;
  }
  std::u16string text;
  switch (ReadScriptFile(path, text)) {
    case ScriptFileResult::Missing:
      Note(Kind::MissingReference, path);
      return;
    case ScriptFileResult::TooLarge:
      Note(Kind::Refused, u"a file over 1 MiB");
      return;
    case ScriptFileResult::Read:
      break;
  }
  HgStrStream file(std::move(text));
  const bool wasNested = nested_;
  // Undone by a destructor because RegWindLoadedUpdate may leave ParseSource as an exception.
  struct Restore {
    PageScriptReader& reader;
    bool nested;
    ~Restore() {
      reader.nested_ = nested;
      reader.openFiles_.pop_back();
    }
  } restore{*this, wasNested};
  nested_ = true;
  openFiles_.push_back(key);
  const std::size_t slash = path.find_last_of(u"\\/");
  ParseSource(&file, path.substr(slash == std::u16string_view::npos ? 0 : slash + 1), true);
}

void PageScriptReader::ParseSource(HgStrStream* stream, std::u16string_view source, bool included) {
  // The outermost parse enters with depth_ 0, so eight can be open at once and a ninth is refused.
  // The check stands before Restore is made, so a refused parse leaves depth_ alone.
  if (depth_ >= kMaxNesting) {
    Note(Kind::Refused, u"parses nested too deep");
    return;
  }
  // Puts the outer stream and source name back on every way out, exceptions included. keyword_ and
  // directiveStart_ are not restored, so a directive has to make its notes before it starts a
  // nested parse; later ones would carry the wrong keyword and line.
  struct Restore {
    PageScriptReader& reader;
    HgStrStream* stream;
    std::u16string source;
    ~Restore() {
      reader.stream_ = stream;
      reader.source_ = std::move(source);
      --reader.depth_;
    }
  } restore{*this, stream_, source_};
  stream_ = stream;
  source_ = source;
  ++depth_;

  // Fresh for each source: a group or SKIP opened in an included file ends with that file, and an
  // ENDGROUP there cannot close a group of the includer.
  ParseState state;
  bool loadedUpdate = false;
  while (!state.end && stream_ != nullptr && !stream_->AtEnd()) {
    while (!stream_->AtEnd() && stream_->Get() != u'>') {
    }
    if (stream_->AtEnd()) break;
    // The position of the '>' itself, from which Note works out the line.
    directiveStart_ = stream_->Position() - 1;
    keyword_ = ReadToken(*stream_, kMaxWordLength);
    // Drops further '>' signs, so ">>PAGE" still gives PAGE. A word of nothing but '>' makes the
    // search return npos, which min turns into the word's length, leaving it empty.
    keyword_.erase(0, std::min(keyword_.find_first_not_of(u'>'), keyword_.size()));
    const int code = FindPageScriptCode(keyword_);
    // While skipping, only SKIP and ENDSKIP count; unknown keywords go unnoted and END does not
    // end the parse. SKIP SKIP ENDSKIP ENDSKIP takes the depth through 1, 2, 1, 0, so the outer
    // ENDSKIP is the one that resumes.
    if (state.skipDepth > 0) {
      if (code == kSkip) ++state.skipDepth;
      if (code == kEndSkip) --state.skipDepth;
      continue;
    }
    if (code < 0) {
      Note(Kind::UnknownKeyword);
      continue;
    }
    try {
      RunDirective(code, state);
    } catch (const RegWindLoadedUpdate&) {
      loadedUpdate = true;
    }
    // stream_ can be null here although the loop began with one: a LoadPages run inside the
    // directive resets it and restores that null.
    if (stream_ == nullptr || loadedUpdate) break;
    // A failed read ends this directive, never the parse.
    stream_->Clear();
  }
  // After an update, an includer may still have groups open whose windows went with the old pages.
  // Closing them would use those windows and move currentParent_ back to one of them.
  if (!loadedUpdate) {
    // Notes made at the end belong to no directive, so they carry an empty keyword and the line
    // where reading stopped.
    keyword_.clear();
    if (stream_ != nullptr) directiveStart_ = stream_->Position();
    if (state.skipDepth > 0) Note(Kind::Unclosed, u"SKIP");
    EndOpenGroups(state);
  }
  if (controller_ != nullptr) {
    controller_->SetVersionHeaders();
    if (!nested_) controller_->ShowFirstPage();
  }
  // The includer's script is abandoned with this one.
  if (loadedUpdate && included) throw RegWindLoadedUpdate{};
}

void PageScriptReader::Note(Kind kind, std::u16string_view detail) {
  const int line = stream_ != nullptr ? stream_->LineAt(directiveStart_) : 0;
  // Reset does not clear diagnostics_, so the notes of successive parses add up in order.
  diagnostics_.push_back(PageScriptDiagnostic{source_, line, kind, keyword_, std::u16string(detail)});
}

void PageScriptReader::RunDirective(int code, ParseState& state) {
  switch (code) {
    case kList:
      lists_.Add(HgStringList::Read(*stream_));
      break;
    case kStringTable:
      HgStringTable::Read(*stream_);
      break;
    case kFont:
      Font();
      break;
    case kUseFont: {
      const std::u16string name = ReadWord(*stream_);
      // An unknown name leaves no current font rather than the previous one.
      currentFont_ = builder_.FindFont(name);
      if (currentFont_ == nullptr) Note(Kind::MissingReference, name);
      break;
    }
    case kWind:
      Wind();
      break;
    case kPage:
    case kMethodPage:
    case kModemPage:
      Page(code, state);
      break;
    case kBasicGroup:
    case kCheckGroup:
    case kGroup:
    case kMultiGroup:
      Group(code, state);
      break;
    case kEndGroup:
      EndGroup(state);
      break;
    case kPopup:
    case kCombo:
      ListControl(code);
      break;
    case kDateField:
      DateField();
      break;
    case kPushButton: {
      PageScriptArguments arguments = Arguments(code);
      HgWind* button = Build(arguments);
      // The default button is set on the page even when the button sits in a group, hence
      // currentPage_ and not currentParent_.
      if (button != nullptr && (arguments.flags & kDefaultButtonFlag) != 0 && currentPage_ != nullptr)
        builder_.SetDefaultButton(*currentPage_, *button);
      break;
    }
    case kEdit:
    case kMaskEdit: {
      PageScriptArguments arguments = Arguments(code);
      // Used up by the first EDIT or MASKEDIT after a page, even if its arguments are then
      // refused. The mark lives in ParseState, so an edit in an included file does not see a page
      // made by the includer.
      if (state.afterPage) arguments.options |= PageScriptArguments::kFirstEditAfterPage;
      state.afterPage = false;
      Build(arguments);
      break;
    }
    case kCaption:
    case kSubCaption:
    case kHyperlink:
    case kCheckBox:
    case kRadioButton:
    case kClearButton:
    case kCountryDialer:
    case kGraphic:
    case kHoverButton:
    case kToggleButton:
    case kHorizRule:
    case kDataHolder:
    case kBox:
    case kWebView:
    case kGraphicButton: {
      PageScriptArguments arguments = Arguments(code);
      Build(arguments);
      break;
    }
    case kConstraint:
      if (Constraint::Register(Constraint::Read(*stream_)) == nullptr) Note(Kind::Refused);
      break;
    case kMask:
      if (Constraint::Register(MaskConstraint::Read(*stream_)) == nullptr) Note(Kind::Refused);
      break;
    case kMfgrConstraint:
      if (NeedController()) Constraint::Register(std::make_unique<MFGRConstraint>(controller_));
      break;
    case kAttachment:
      // A failed stream means the arguments did not read; otherwise the null is noted as something
      // missing.
      if (CreateAttachment(*stream_) == nullptr) Note(stream_->Failed() ? Kind::Refused : Kind::MissingReference);
      break;
    case kAccessibility:
      AccessibilitySettings::Parse(*stream_);
      AccessibilitySettings::Get().Refresh();
      break;
    case kSkip:
      state.skipDepth = 1;
      break;
    case kEndScript:
      state.end = true;
      break;
    // Nothing is read for these: the search for the next '>' passes over their text. A '>' inside
    // a comment therefore starts a directive.
    case kEndSkip:
    case kUseList:
    case kComment:
      break;
    case kInclude:
      IncludeDirective();
      break;
    default:
      ControllerDirective(code);
  }
}

PageScriptArguments PageScriptReader::Arguments(int code) const {
  PageScriptArguments arguments;
  arguments.directive = code;
  arguments.language = language_;
  return arguments;
}

HgWind* PageScriptReader::Build(PageScriptArguments& arguments) {
  if (!ReadBuildArguments(*stream_, arguments)) {
    Note(Kind::Refused);
    return nullptr;
  }
  // Null before the first page, after a refused page and inside a refused group, so controls there
  // are noted and dropped instead of landing on an earlier parent.
  if (currentParent_ == nullptr) {
    Note(Kind::Ignored, u"no page or group to hold it");
    return nullptr;
  }
  HgWind* made = builder_.CreateControl(arguments, *currentParent_);
  if (made != nullptr && TakesCurrentFont(arguments.directive)) made->SetFont(currentFont_);
  return made;
}

void PageScriptReader::Wind() {
  PageScriptArguments arguments = Arguments(kWind);
  if (!ReadBuildArguments(*stream_, arguments)) return Note(Kind::Refused);
  if (controller_ != nullptr) return Note(Kind::Ignored, u"a second WIND");
  // A null from the factory does not fall back to the builder. controller_ then stays null, so a
  // later WIND may try again. The controller does not become currentParent_ here, so controls
  // before the first page have no parent.
  controller_ = windFactory_ ? windFactory_(arguments) : builder_.CreateController(arguments);
  if (controller_ == nullptr) return Note(Kind::Refused, u"no controller made");
  controller_->SetReader(this);
  controller_->SetFlagsText(flagsText_);
  controller_->SetNumberSourceLocation(secondName_);
}

void PageScriptReader::Font() {
  PageScriptArguments arguments = Arguments(kFont);
  if (!ReadBuildArguments(*stream_, arguments)) return Note(Kind::Refused);
  currentFont_ = builder_.CreateFont(arguments);
}

void PageScriptReader::DropPage() {
  currentPage_ = nullptr;
  currentParent_ = nullptr;
}

void PageScriptReader::Page(int code, ParseState& state) {
  // Open groups belong to the page before, so they are closed while it is still current.
  EndOpenGroups(state);
  PageScriptArguments arguments = Arguments(code);
  if (!ReadBuildArguments(*stream_, arguments)) {
    Note(Kind::Refused);
    return DropPage();
  }
  if (controller_ == nullptr) {
    Note(Kind::Ignored, u"a page before WIND");
    return DropPage();
  }
  HgWind* page = builder_.CreatePage(arguments, *controller_);
  if (page == nullptr) {
    Note(Kind::Refused, u"no page made");
    return DropPage();
  }
  // Kept for comparison: if AddPage throws and a pointer still has its old value, the update set
  // nothing in its place and the pointer leads to a page that is gone.
  HgWind* const page0 = currentPage_;
  HgWind* const parent0 = currentParent_;
  HgWind* const modem0 = modemPage_;
  try {
    controller_->AddPage(page, code == kMethodPage ? WizardController::kMethodPage : WizardController::kPlainPage);
  } catch (const RegWindLoadedUpdate&) {
    // The abandoned script's pages are gone; what a parse of the update set stays.
    if (currentPage_ == page0) currentPage_ = nullptr;
    if (currentParent_ == parent0) currentParent_ = currentPage_;
    if (modemPage_ == modem0) modemPage_ = nullptr;
    throw;
  }
  currentPage_ = page;
  currentParent_ = page;
  if (code == kModemPage) modemPage_ = page;
  state.afterPage = true;
}

void PageScriptReader::Group(int code, ParseState& state) {
  PageScriptArguments arguments = Arguments(code);
  HgWind* group = nullptr;
  // The ninth group open at once is refused, counting refused ones too. Its arguments stay unread
  // and are passed over by the search for the next '>'.
  if (state.groups.size() >= static_cast<std::size_t>(kMaxGroupNesting))
    Note(Kind::Refused, u"groups nested too deep");
  else
    group = Build(arguments);
  // A refused group keeps its place, so that its ENDGROUP closes it and its members go nowhere.
  state.groups.push_back(OpenGroup{group, currentParent_});
  // With page P, GROUP A stores P and makes A the parent, and GROUP B stores A and makes B the
  // parent. Each ENDGROUP then steps back, to A and to P.
  currentParent_ = group;
}

void PageScriptReader::CloseGroup(ParseState& state) {
  // A copy, since pop_back destroys the entry; groups must not be empty.
  const OpenGroup open = state.groups.back();
  state.groups.pop_back();
  if (open.group != nullptr) builder_.EndGroup(*open.group);
  currentParent_ = open.parent;
}

void PageScriptReader::EndGroup(ParseState& state) {
  if (state.groups.empty()) return Note(Kind::Ignored, u"no open group");
  CloseGroup(state);
}

void PageScriptReader::EndOpenGroups(ParseState& state) {
  while (!state.groups.empty()) {
    // Noted under the directive that forces the close, such as PAGE with its line, not where the
    // group began.
    Note(Kind::Unclosed, u"GROUP");
    CloseGroup(state);
  }
}

void PageScriptReader::ListControl(int code) {
  const std::u16string name = code == kPopup ? ReadWord(*stream_) : ReadToken(*stream_);
  PageScriptArguments arguments = Arguments(code);
  arguments.list = FindList(name);
  if (arguments.list == nullptr) return Note(Kind::MissingReference, name);
  Build(arguments);
}

void PageScriptReader::DateField() {
  const std::u16string month = ReadWord(*stream_);
  const std::u16string year = ReadWord(*stream_);
  PageScriptArguments arguments = Arguments(kDateField);
  arguments.list = FindList(month);
  arguments.secondList = FindList(year);
  for (const auto* name : {&month, &year})
    if (FindList(*name) == nullptr) Note(Kind::MissingReference, *name);
  // The lists count only as a pair: with the month list found and the year list missing, both
  // become null and one note is made. The field is still built, unlike a POPUP without its list.
  if (arguments.list == nullptr || arguments.secondList == nullptr) arguments.list = arguments.secondList = nullptr;
  Build(arguments);
}

void PageScriptReader::IncludeDirective() {
  const std::u16string name = ReadWord(*stream_);
  // Drops the rest of the line first, so the includer goes on after it once the file is parsed.
  stream_->GetLine(kMaxSkippedRest + 1);
  if (!IsPlainFileName(name)) return Note(Kind::Refused, name);
  // The name holds no separator, so the file is looked for directly in the program's folder. The
  // joined path is a temporary that lasts until Include returns, which its view relies on.
  Include(ExecutableFolder() + name);
}
