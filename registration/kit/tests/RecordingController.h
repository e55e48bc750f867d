// A wizard controller for tests and fuzzing: it records every call attachments make, looks
// field texts up in a map, and holds windowless nodes that keep their text.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "registration/kit/HgStringList.h"
#include "registration/kit/ListSwapAttachment.h"
#include "registration/kit/WizardController.h"

namespace kittest {

inline std::string Narrow(std::u16string_view text) { return std::string(text.begin(), text.end()); }

// A windowless node that keeps the text it is given.
class TextNode : public HgWind {
 public:
  TextNode(HgWind* parent, std::string_view code) : HgWind(parent) {
    SetCode(FourCharCode(code));
  }
  void SetText(std::u16string_view text) override { text_ = text; }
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
  void FillFromList(const HgStringList& list) override {
    filledFrom = list.GetName();
    SetText(u"");
  }
  std::u16string filledFrom;
};

class RecordingController : public WizardController {
 public:
  RecordingController() { SetCode(FourCharCode("!REG")); }

  std::u16string SubstituteFields(std::u16string_view text) override {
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
  HgStringList* FindList(std::u16string_view name) override {
    const auto found = lists.find(std::u16string(name));
    return found != lists.end() ? found->second.get() : nullptr;
  }
  void ShowChild(const FourCharCode& code, bool show) override {
    Record("ShowChild " + Narrow(code.Text()) + (show ? " 1" : " 0"));
    WizardController::ShowChild(code, show);
  }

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
  std::vector<std::string> calls;

 private:
  void Record(std::string call) { calls.push_back(std::move(call)); }
};

}  // namespace kittest
