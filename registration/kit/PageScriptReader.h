// Reads a page script and builds what it describes, in script order: the wizard controller,
// its pages and their controls (through a PageScriptBuilder), string tables, named lists,
// fonts, constraints and attachments, and hands the wizard's settings to the controller.
//
// Syntax: a directive is '>' and a keyword (exact case) with its arguments; whatever a
// directive leaves unread, up to the next '>', is skipped. A directive whose arguments do not
// read, or that lacks its controller, page or parent, builds and sets nothing, and the parse
// goes on at the next directive; each such case is noted in Diagnostics.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "registration/kit/HgList.h"
#include "registration/kit/LangCode.h"
#include "registration/kit/PageScriptArguments.h"
#include "registration/kit/PageScriptDiagnostic.h"
#include "win/types.h"

class FieldList;
class HgFont;
class HgStrStream;
class HgStringList;
class HgWind;
class PageScriptBuilder;
class WizardController;

class PageScriptReader {
 public:
  // WIND with a factory makes the application's controller; the factory keeps it.
  using WindFactory = std::function<WizardController*(const PageScriptArguments& arguments)>;

  // INCLUDE files and parses nested inside others (an update parsed while a page is added)
  // stop at this depth.
  static constexpr int kMaxNesting = 8;
  static constexpr int kMaxGroupNesting = 8;
  static constexpr int kMaxIniKeys = 4096;

  // The PAGES text resource of the language (after its alias), else of its first two letters,
  // else English. Without one, a box says so and the process ends with exit code 1.
  static std::unique_ptr<HgStrStream> OpenPageScript(const LangCode& language);

  // The stream is not owned. The flags text is copied into the controller at WIND.
  PageScriptReader(PageScriptBuilder& builder, HgStrStream* stream, std::u16string flagsText, const LangCode& language);
  ~PageScriptReader();
  PageScriptReader(const PageScriptReader&) = delete;
  PageScriptReader& operator=(const PageScriptReader&) = delete;

  void SetWindFactory(WindFactory factory) { windFactory_ = std::move(factory); }
  // The list GETCOMMANDLINEHEADERS hands to the controller; not owned.
  void SetCommandLineFields(FieldList* fields) { commandLineFields_ = fields; }
  // The page becomes the current page and parent; null makes the controller the parent (or
  // none). Returns the previous page.
  HgWind* SetCurrentPage(HgWind* page);

  // Parses the stream (the current one when null) and restores the previous stream afterwards,
  // so a parse may run inside another. At its end the controller sets its version headers and,
  // unless an INCLUDE file was parsed, shows its first page. Returns 0.
  int Parse(HgStrStream* stream);
  // Reset, then parse the language's script. Returns 1.
  int LoadPages(const LangCode& language);
  // Forgets the stream, the current page, the modem page and the current font, allows relative
  // positions and deletes the named lists and every string table; the controller, the current
  // parent, the factory and the command-line fields stay.
  void Reset();
  // Parses an 8-bit text file with the same controller, page, parent, font and lists.
  void Include(std::u16string_view path);
  // The first named list of exactly that name, or null.
  HgStringList* FindList(std::u16string_view name);

  WizardController* GetController() const { return controller_; }
  HgWind* GetCurrentPage() const { return currentPage_; }
  HgWind* GetCurrentParent() const { return currentParent_; }
  HgFont* GetCurrentFont() const { return currentFont_; }
  const std::vector<PageScriptDiagnostic>& Diagnostics() const { return diagnostics_; }

 private:
  struct OpenGroup {
    HgWind* group;  // null for a refused one
    HgWind* parent;
  };
  // What one Parse call keeps.
  struct ParseState {
    bool end = false;
    int skipDepth = 0;
    bool afterPage = false;
    std::vector<OpenGroup> groups;
  };

  void ParseSource(HgStrStream* stream, std::u16string_view source, bool included);
  void RunDirective(int code, ParseState& state);
  void Note(PageScriptDiagnostic::Kind kind, std::u16string_view detail = {});

  // Objects in the window tree.
  PageScriptArguments Arguments(int code) const;
  // The rest of the arguments, then the object as a child of the current parent; null when the
  // arguments are refused or nothing can hold it.
  HgWind* Build(PageScriptArguments& arguments);
  void Wind();
  void Page(int code, ParseState& state);
  void DropPage();
  void Group(int code, ParseState& state);
  void CloseGroup(ParseState& state);
  void EndGroup(ParseState& state);
  void EndOpenGroups(ParseState& state);
  void Font();
  void ListControl(int code);
  void DateField();
  void IncludeDirective();

  // Directives for the controller, the settings and the registries.
  void ControllerDirective(int code);
  bool NeedController();
  void FieldDirective(WCHAR list);
  void SetConstraint();
  void SetConstraintTries();
  void SetPhones();
  void Attach();
  void SystemInfo();
  void GetRegistry();
  void GetExternalFields();
  void ListFromIni();
  void FieldFromIni();
  void PrefFile();
  void WmiQuery();
  void SetErrorHandler();
  void OutputOrder();
  void Colour(int code);
  void AutoLanguage();

  PageScriptBuilder& builder_;
  HgStrStream* stream_;
  WizardController* controller_ = nullptr;
  HgWind* currentParent_ = nullptr;
  HgWind* currentPage_ = nullptr;
  HgList<std::unique_ptr<HgStringList>> lists_;
  HgWind* modemPage_ = nullptr;
  HgFont* currentFont_ = nullptr;
  WindFactory windFactory_;
  FieldList* commandLineFields_ = nullptr;
  std::u16string flagsText_;
  LangCode language_;
  std::u16string secondName_;
  bool nested_ = false;

  int depth_ = 0;
  std::vector<std::u16string> openFiles_;
  std::u16string source_;
  std::u16string keyword_;
  std::size_t directiveStart_ = 0;
  std::vector<PageScriptDiagnostic> diagnostics_;
};
