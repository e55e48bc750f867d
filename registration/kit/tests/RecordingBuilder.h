// A page-script builder for tests and fuzzing: it makes windowless nodes for the controller's
// tree, fonts without a screen use, and records every call, in order, in the log it shares
// with the recording controller.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "registration/kit/HgFont.h"
#include "registration/kit/HgStringList.h"
#include "registration/kit/PageScriptArguments.h"
#include "registration/kit/PageScriptBuilder.h"
#include "registration/kit/PageScriptKeywords.h"
#include "registration/kit/tests/RecordingController.h"

namespace kittest {

// A node of the tree that notes the fonts it is given.
class BuiltNode : public TextNode {
 public:
  // TextNode takes its code as text, so it first gets an empty one, which SetCode then replaces
  // with the code already parsed. The log is held by reference and must outlive the node.
  BuiltNode(HgWind* parent, const FourCharCode& code, std::vector<std::string>& log) : TextNode(parent, ""), log_(log) {
    SetCode(code);
  }
  // A null font leaves no trace in the log. The font itself is not kept, only its name is written
  // down.
  void SetFont(const HgFont* font) override {
    if (font != nullptr) log_.push_back("SetFont " + Narrow(GetCode()) + " " + Narrow(font->GetName()));
  }

 private:
  std::vector<std::string>& log_;
};

// The arguments that differ from a fresh record, in a fixed order.
inline std::string Describe(const PageScriptArguments& a) {
  // The directive's enum value is the index into the keyword table, so the two must stay in the
  // same order.
  std::string text = Narrow(PageScriptKeywords[static_cast<std::size_t>(a.directive)]);
  auto add = [&](const std::string& part) { text += " " + part; };
  if (!(a.code == FourCharCode())) add(Narrow(a.code));
  const RECT& r = a.rect;
  // One edge other than zero is enough to print all four, as in "0,0,616,480".
  if (r.left != 0 || r.top != 0 || r.right != 0 || r.bottom != 0)
    add(std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
        std::to_string(r.bottom));
  if (a.controlId != 0) add("id=" + std::to_string(a.controlId));
  if (a.userValue != 0) add("user=" + std::to_string(a.userValue));
  if (a.flags != 0) add("flags=" + std::to_string(a.flags));
  if (!a.name.empty()) add("name=" + Narrow(a.name));
  if (!a.face.empty()) add("face=" + Narrow(a.face));
  if (a.size != 0) add("size=" + std::to_string(a.size));
  if (!a.alignment.empty()) add("align=" + Narrow(a.alignment));
  // Tests the flag and not the text, so a title given as empty still shows as "title=".
  if (a.hasTitle) add("title=" + Narrow(a.title));
  // The two limits appear together: a range from 0 to 5 reads "min=0 max=5".
  if (a.minimum != 0 || a.maximum != 0) add("min=" + std::to_string(a.minimum) + " max=" + std::to_string(a.maximum));
  if (a.options != 0) add("options=" + std::to_string(a.options));
  if (a.list != nullptr) add("list=" + Narrow(a.list->GetName()));
  if (a.secondList != nullptr) add("list2=" + Narrow(a.secondList->GetName()));
  if (!a.text.empty()) add("'" + Narrow(a.text) + "'");
  return text;
}

class RecordingBuilder : public PageScriptBuilder {
 public:
  // Binds the log to the controller's own vector, so builder, node and controller calls end up in
  // one sequence. The controller must therefore outlive the builder.
  explicit RecordingBuilder(RecordingController& controller) : controller_(controller), log_(controller.calls) {}

  WizardController* CreateController(const PageScriptArguments& arguments) override {
    log_.push_back("Create " + Describe(arguments));
    // Nothing new is made: the caller gets the controller the builder was constructed with,
    // whatever the arguments say.
    return &controller_;
  }
  HgWind* CreatePage(const PageScriptArguments& arguments, WizardController& controller) override {
    log_.push_back("Create " + Describe(arguments));
    return new BuiltNode(&controller, arguments.code, log_);
  }
  HgWind* CreateControl(const PageScriptArguments& arguments, HgWind& parent) override {
    log_.push_back("Create " + Describe(arguments) + " in " + Narrow(parent.GetCode()));
    return new BuiltNode(&parent, arguments.code, log_);
  }
  void EndGroup(HgWind& group) override { log_.push_back("EndGroup " + Narrow(group.GetCode())); }
  HgFont* CreateFont(const PageScriptArguments& arguments) override {
    log_.push_back("Create " + Describe(arguments));
    LOGFONTW logFont{};
    // GDI takes a negative height as the character height without internal leading, and a positive
    // one as the cell height.
    logFont.lfHeight = -arguments.size;
    // The two added letters guarantee that indexes 0 and 1 exist. An empty alignment gives L and
    // C, while "RT" keeps R and T.
    const std::u16string align = arguments.alignment + u"LC";
    fonts_.push_back(std::make_unique<HgFont>(arguments.name, logFont, align[0], align[1], HgColour{}));
    return fonts_.back().get();
  }
  // Searches in order of creation, so of two fonts with the same name the earlier one is found.
  // Null means there is no such font.
  HgFont* FindFont(std::u16string_view name) override {
    for (const auto& font : fonts_)
      if (font->GetName() == name) return font.get();
    return nullptr;
  }
  void AddRule(HgWind& page, std::u16string_view rule) override {
    log_.push_back("AddRule " + Narrow(page.GetCode()) + " '" + Narrow(rule) + "'");
  }
  void SetErrorHandler(HgWind& page, const FourCharCode& code, WCHAR kind) override {
    log_.push_back("SetErrorHandler " + Narrow(page.GetCode()) + " " + Narrow(code) + " " +
                   std::string(1, static_cast<char>(kind)));
  }
  void SetDefaultButton(HgWind& page, HgWind& button) override {
    log_.push_back("SetDefaultButton " + Narrow(page.GetCode()) + " " + Narrow(button.GetCode()));
  }
  void SetPhones(HgWind& modemPage, std::u16string_view first, std::u16string_view second) override {
    // Logged under a different word than the controller's SetPhones, so the two calls can be told
    // apart in the shared log.
    log_.push_back("ModemPhones " + Narrow(modemPage.GetCode()) + " " + Narrow(first) + " " + Narrow(second));
  }

 private:
  RecordingController& controller_;
  std::vector<std::string>& log_;
  // Owns the fonts. Each has its own allocation, so pointers handed out stay valid when the vector
  // grows, until the builder is destroyed.
  std::vector<std::unique_ptr<HgFont>> fonts_;
};

}  // namespace kittest
