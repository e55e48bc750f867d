/*
 * Reads a comparison from a script and later decides it against the controller's fields. Parse
 * turns the operation's name into one of four basic comparisons plus an inverted flag, and
 * resolves string-table references in the values. Evaluate substitutes field references on both
 * sides at each call, so one parsed test follows the fields as they change.
 */
#include "registration/kit/FieldTest.h"

#include <array>

#include "registration/kit/ScriptReading.h"
#include "registration/kit/TextReference.h"
#include "registration/kit/WizardController.h"
#include "win/text.h"

namespace {

struct OperationName {
  std::u16string_view text;
  FieldTest::Operation operation;
  bool inverted;
};

// Half of the names are negations, which matters with several values: "<=" means greater than none
// of them. For 5 and 10, a left side of 7 is greater than 5, so "<=" is false, while "<" is true
// because 7 is below 10.
constexpr std::array<OperationName, 8> kOperations{{
    {u"eq", FieldTest::kEquals, false},
    {u"ne", FieldTest::kEquals, true},
    {u"contains", FieldTest::kContains, false},
    {u"ncontains", FieldTest::kContains, true},
    {u"<", FieldTest::kLessThan, false},
    {u"<=", FieldTest::kGreaterThan, true},
    {u">", FieldTest::kGreaterThan, false},
    {u">=", FieldTest::kLessThan, true},
}};

constexpr std::size_t kFieldCodeLength = 4;

// Reads the leading digits only: "12abc" gives 12.
LONG Number(const std::u16string& text) { return wcstol(text.c_str(), nullptr, 10); }

}  // namespace

bool FieldTest::Parse(HgStrStream& stream) {
  values_.RemoveAll();
  leftSide_ = ReadToken(stream);
  std::u16string name = ReadToken(stream);
  // The table's names are lower case, so this makes the match ignore case.
  _wcslwr(name.data());
  // Set anew for each parse; an unknown name leaves these defaults in force.
  operation_ = kEquals;
  inverted_ = false;
  for (const OperationName& known : kOperations)
    if (known.text == name) {
      operation_ = known.operation;
      inverted_ = known.inverted;
    }
  return values_.AddFromStream(stream, [](std::u16string_view token) { return ResolveTextReference(token); });
}

bool FieldTest::Evaluate(WizardController& controller) const {
  // A bare code such as FNAM becomes <FNAM>, the form of a field reference; a plain text of four
  // characters is treated the same way.
  const std::u16string left = controller.SubstituteFields(
      leftSide_.size() == kFieldCodeLength ? u"<" + leftSide_ + u">" : leftSide_);
  bool matched = false;
  for (const std::u16string& value : values_)
    if (Matches(left, controller.SubstituteFields(value))) {
      matched = true;
      break;
    }
  // With no values nothing matches, so the result is simply the inverted flag: "ne" is true and
  // "eq" false.
  return matched != inverted_;
}

bool FieldTest::Matches(std::u16string_view left, std::u16string_view value) const {
  switch (operation_) {
    case kEquals:
      return left == value;
    case kContains:
      // An empty value is found in every text, so it always matches.
      return left.find(value) != std::u16string_view::npos;
    case kLessThan:
      return Number(std::u16string(left)) < Number(std::u16string(value));
    case kGreaterThan:
      return Number(std::u16string(left)) > Number(std::u16string(value));
  }
  return false;
}
