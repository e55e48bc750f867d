// The parts of a page script that define texts and rules: string tables, constraints and masks,
// then values validated against them and texts that refer to table entries. Translated
// messages are formats, so this also runs the checked formatter over formats a script defines.
// Validation is silent: the messages are built but not shown.
//
// Attachments and field tests run on a windowless tree under a recording controller whose field
// values the input sets; attachments may feed each other in cycles.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/common/FuzzCheck.h"
#include "fuzz/common/FuzzInput.h"
#include "fuzz/common/FuzzMachine.h"
#include "platform/user/MessageBoxes.h"
#include "registration/kit/AttachmentRegistry.h"
#include "registration/kit/Constraint.h"
#include "registration/kit/FieldTest.h"
#include "registration/kit/HgStrStream.h"
#include "registration/kit/HgStringTable.h"
#include "registration/kit/KeyFilter.h"
#include "registration/kit/MaskConstraint.h"
#include "registration/kit/ScriptReading.h"
#include "registration/kit/StringTableMgr.h"
#include "registration/kit/TextReference.h"
#include "registration/kit/ValidationMode.h"
#include "registration/kit/tests/RecordingController.h"

namespace {

std::u16string Decimal(int n) {
  const std::string digits = std::to_string(n);
  return std::u16string(digits.begin(), digits.end());
}

void ReadTable(HgStrStream& stream) {
  HgStringTable* table = HgStringTable::Read(stream);
  fuzz::Check(table != nullptr, "a string table read gives no table");
  fuzz::Check(stream.AtEnd() || stream.Peek() == u'>', "a string table stops before its end mark");
  for (int i = 0; i < table->GetCount(); ++i)
    fuzz::Check(table->GetAt(i) != nullptr && !table->GetAt(i)->empty(), "a string table keeps an empty text");
  if (StringTableMgr::Instance().FindTable(table->GetSection(), kEnglishTables) != table) return;
  // The first ENGL table of a section answers references by position.
  for (int n = 1; n <= table->GetCount(); ++n) {
    std::u16string reference = u"=" + table->GetSection().Text();
    if (reference.size() != 5) return;  // a section tag with a NUL cannot be named in a text
    reference += u":" + Decimal(n);
    fuzz::Check(ResolveTextReference(reference) == *table->GetAt(n - 1), "a text reference does not give its entry");
  }
}

void Validate(HgStrStream& stream) {
  const std::u16string name = ReadWord(stream);
  const std::u16string value = ReadTextArgument(stream);
  Constraint* constraint = Constraint::Find(name);
  if (constraint == nullptr) return;
  if (!constraint->Validate(value, name)) return;
  if (const auto* masked = dynamic_cast<const MaskConstraint*>(constraint)) {
    std::u16string mask;
    masked->GetMaskTexts(&mask, nullptr);
    if (masked->GetFlags() & Constraint::kRequired)
      fuzz::Check(KeyFilter(mask).Matches(value), "a required mask passes a value it does not match");
  } else {
    fuzz::Check(value.size() <= static_cast<std::size_t>(constraint->GetMaximumLength()), "a value longer than its maximum passes");
  }
}

void Filter(HgStrStream& stream) {
  const KeyFilter filter(ReadWord(stream));
  std::u16string text = ReadTextArgument(stream);
  fuzz::Check(filter.GetCount() <= KeyFilter::kMaxPositions, "a key filter keeps more positions than it may");
  int failing = -1;
  if (!filter.Matches(text, &failing))
    fuzz::Check(failing >= 0 && static_cast<std::size_t>(failing) < text.size() && failing < filter.GetCount(),
                "a refused value names no position of its own");
  const int limit = static_cast<int>(text.size() % 7);
  for (int index = 0; index < static_cast<int>(text.size()); ++index) {
    int caret = index;
    if (filter.ApplyKey(text, index, limit, caret))
      fuzz::Check(caret >= 0 && caret <= std::max(limit - 1, 0), "a typed key moves the caret past its limit");
  }
}

// Each attachment on a window runs for every run that sets it, to the nesting limit: a few keep
// the number of runs small.
constexpr int kMaxAttaches = 3;

class Tree {
 public:
  Tree() {
    for (const char* code : {"CTRY", "ZIPC", "EMAL", "CMAL", "AAAA", "BBBB"}) new kittest::TextNode(&controller_, code);
    new kittest::ComboNode(&controller_, "PROV");
  }

  void Attach(HgStrStream& stream) {
    const auto attachment = FindAttachment(ReadWord(stream));
    HgWind* window = controller_.FindByCode(FourCharCode::Read(stream));
    const auto mask = ReadHexNumber(stream);
    if (!attachment || window == nullptr || !mask || attaches_ == kMaxAttaches) return;
    ++attaches_;
    window->Attach(attachment, *mask);
  }

  // SET code text: the field's value and its window's, which runs its attachments.
  void Set(HgStrStream& stream) {
    const FourCharCode code = FourCharCode::Read(stream);
    const std::u16string value = ReadTextArgument(stream);
    controller_.fields[u"<" + code.Text() + u">"] = value;
    if (HgWind* window = controller_.FindByCode(code)) window->SetValue(value);
    controller_.Take();
  }

  void Check(HgStrStream& stream) {
    if (HgWind* window = controller_.FindByCode(FourCharCode::Read(stream))) window->Validate();
  }

  void Field(HgStrStream& stream) {
    std::u16string text = ReadToken(stream);
    controller_.fields[text] = ReadToken(stream);
  }

  void List(HgStrStream& stream) {
    auto list = HgStringList::Read(stream);
    std::u16string name = list->GetName();
    controller_.lists[name] = std::move(list);
  }

  void Test(HgStrStream& stream) {
    FieldTest test;
    if (!test.Parse(stream)) {
      fuzz::Check(stream.Failed(), "a field test that does not read leaves the stream readable");
      return;
    }
    const bool result = test.Evaluate(controller_);
    fuzz::Check(test.Evaluate(controller_) == result, "a field test changes its answer");
  }

  void MakeAttachment(HgStrStream& stream) {
    if (!CreateAttachment(stream) && !stream.Failed()) stream.GetLine(2048);  // an unknown type's arguments
  }

 private:
  kittest::RecordingController controller_;
  int attaches_ = 0;
};

void Run(HgStrStream& stream) {
  Tree tree;
  while (!stream.AtEnd()) {
    const std::size_t before = stream.Position();
    const std::u16string directive = ReadWord(stream);
    if (directive == u"STRINGTABLE") {
      ReadTable(stream);
    } else if (directive == u"CONSTRAINT") {
      Constraint::Register(Constraint::Read(stream));
    } else if (directive == u"MASK") {
      Constraint::Register(MaskConstraint::Read(stream));
    } else if (directive == u"VALIDATE") {
      Validate(stream);
    } else if (directive == u"FILTER") {
      Filter(stream);
    } else if (directive == u"ATTACHMENT") {
      tree.MakeAttachment(stream);
    } else if (directive == u"ATTACH") {
      tree.Attach(stream);
    } else if (directive == u"SET") {
      tree.Set(stream);
    } else if (directive == u"CHECK") {
      tree.Check(stream);
    } else if (directive == u"FIELD") {
      tree.Field(stream);
    } else if (directive == u"LIST") {
      tree.List(stream);
    } else if (directive == u"FIELDTEST") {
      tree.Test(stream);
    } else {
      stream.GetLine(2048);
    }
    stream.Clear();
    if (stream.Position() == before) stream.Get();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 14) return 0;
  ValidationMode::Set(ValidationMode::kSilent);
  platform::TestMachine& machine = fuzz::FuzzMachine();
  HgStrStream stream(fuzz::FuzzInput(data, size).RestText16());
  Run(stream);
  DeleteAllAttachments();
  machine->Get<platform::MessageBoxes>().Clear();
  Constraint::DeleteAll();
  StringTableMgr::Instance().DeleteAll();
  return 0;
}
