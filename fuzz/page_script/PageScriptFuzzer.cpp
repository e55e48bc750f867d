// Page scripts come from resources and from downloaded updates: the reader runs over any text,
// with a recording builder and controller behind it and a few files to include and read.
// Whatever the text, the parse ends, every object it builds has arguments in range and hangs
// below the controller, and groups nest no deeper than the reader allows.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/common/FuzzCheck.h"
#include "fuzz/common/FuzzInput.h"
#include "fuzz/common/FuzzMachine.h"
#include "platform/user/MessageBoxes.h"
#include "registration/kit/HgStrStream.h"
#include "registration/kit/PageScriptKeywords.h"
#include "registration/kit/PageScriptReader.h"
#include "registration/kit/PageScriptSettings.h"
#include "registration/kit/ScriptFiles.h"
#include "registration/kit/ValidationMode.h"
#include "registration/kit/tests/RecordingBuilder.h"
#include "registration/kit/tests/ScriptTestSupport.h"

namespace {

// The controller, a page and the groups above a control, at most.
constexpr int kMaxDepth = 2 + PageScriptReader::kMaxGroupNesting;
constexpr std::size_t kMaxLine = 2048;

bool InRange(LONG value) {
  return value >= -PageScriptSettings::kMaxCoordinate && value <= PageScriptSettings::kMaxCoordinate;
}

int DepthBelow(const HgWind* root, const HgWind* node) {
  int depth = 0;
  for (; node != nullptr && node != root; node = node->GetParent()) ++depth;
  return node == root ? depth : -1;
}

class CheckingBuilder : public kittest::RecordingBuilder {
 public:
  explicit CheckingBuilder(kittest::RecordingController& controller)
      : RecordingBuilder(controller), controller_(controller) {}

  HgWind* CreatePage(const PageScriptArguments& arguments, WizardController& controller) override {
    CheckArguments(arguments);
    fuzz::Check(&controller == &controller_, "a page is made for another controller");
    return Keep(RecordingBuilder::CreatePage(arguments, controller));
  }
  HgWind* CreateControl(const PageScriptArguments& arguments, HgWind& parent) override {
    CheckArguments(arguments);
    fuzz::Check(DepthBelow(&controller_, &parent) >= 1, "a control's parent is no page or group of the controller");
    fuzz::Check(DepthBelow(&controller_, &parent) < kMaxDepth, "groups nest deeper than allowed");
    if (arguments.directive == kPopup || arguments.directive == kCombo)
      fuzz::Check(arguments.list != nullptr, "a list control is made without its list");
    if (arguments.directive == kDateField)
      fuzz::Check((arguments.list == nullptr) == (arguments.secondList == nullptr), "a date field has one list");
    return Keep(RecordingBuilder::CreateControl(arguments, parent));
  }

  // Every node made still hangs below the controller.
  void CheckTree() const {
    for (const HgWind* node : made_)
      fuzz::Check(DepthBelow(&controller_, node) >= 1, "a node made does not reach the controller");
  }

 private:
  static void CheckArguments(const PageScriptArguments& arguments) {
    fuzz::Check(arguments.directive >= 0 && arguments.directive < kDirectiveCount, "a directive out of the table");
    const RECT& r = arguments.rect;
    for (LONG value : {r.left, r.top, r.right, r.bottom})
      fuzz::Check(InRange(value), "a rectangle beyond the coordinate range");
    fuzz::Check(arguments.minimum <= 0x7FFFFFFF && arguments.maximum <= 0x7FFFFFFF, "a check group bound below 0");
    // A text is a line, or the string-table entry it names, which is a line too.
    fuzz::Check(arguments.text.size() <= kMaxLine && arguments.title.size() <= kMaxLine, "a text beyond its maximum");
  }
  HgWind* Keep(HgWind* node) {
    made_.push_back(node);
    return node;
  }

  kittest::RecordingController& controller_;
  std::vector<const HgWind*> made_;
};

void PlantFiles() {
  static const bool planted = [] {
    const std::u16string folder = ExecutableFolder();
    kittest::PlantFile(folder + u"inc.txt", ">INCLUDE inc.txt\r\n>GROUP INCG 0 0 5 5 -1 0\r\n>CAPTION -INC 0 0 1 1 x\r\n");
    kittest::PlantFile(folder + u"end.txt", ">CAPTION -END 0 0 1 1 x\r\n>END\r\n>INCLUDE inc.txt\r\n");
    kittest::PlantFile(folder + u"list.ini", "[S]\r\n0=a\r\n1=b\r\n");
    kittest::PlantFile(TemporaryFolder() + u"ext.txt", "FNAM:Ann\r\n=SRM:1\nbad\rLNAM:Lee");
    return true;
  }();
  (void)planted;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 14) return 0;
  platform::TestMachine& machine = fuzz::FuzzMachine();
  PlantFiles();
  ValidationMode::Set(ValidationMode::kSilent);
  kittest::ResetScriptRegistries();
  {
    kittest::RecordingController controller;
    CheckingBuilder builder(controller);
    PageScriptReader reader(builder, nullptr, u"", LangCode("EN"));
    HgStrStream stream(fuzz::FuzzInput(data, size).RestText16());
    reader.Parse(&stream);
    builder.CheckTree();
    for (const auto& note : reader.Diagnostics()) fuzz::Check(note.line >= 1, "a diagnostic names no line");
  }
  kittest::ResetScriptRegistries();
  machine->Get<platform::MessageBoxes>().Clear();
  return 0;
}
