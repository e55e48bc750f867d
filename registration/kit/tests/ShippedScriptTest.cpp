/*
 * Loads page scripts by language code through PageScriptReader and checks what they make it do.
 * The fixture plants the ini files and fields the English script asks for; LoadPages then drives a
 * recording controller, whose calls come back as lines of text in the order they were made. One
 * test compares that whole log, then the pages, list and notes left behind. The language test
 * builds a fresh machine, controller and reader for each case and looks at the first recorded call
 * alone.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "registration/kit/FieldList.h"
#include "registration/kit/HgStrStream.h"
#include "registration/kit/HgStringList.h"
#include "registration/kit/LanguageAliases.h"
#include "registration/kit/ScriptFiles.h"
#include "registration/kit/tests/ScriptFixture.h"

namespace {

using kittest::Log;

class ShippedScript : public kittest::ScriptFixture {
 protected:
  void SetUp() override {
    const std::u16string folder = ExecutableFolder();
    // The log's _PLM line carries EN, the value held here for EN, and the script's whpr<_PLM>.ini
    // then stands for whprEN.ini.
    kittest::PlantFile(folder + u"zivu.ini", "[Product_Language_Mappings]\r\nEN=EN\r\nDE=DE\r\n");
    kittest::PlantFile(folder + u"whprEN.ini", "[Which_Product]\r\n0=Speaker Set^SPK\r\n1=Pod^POD\r\n");
    // The key is the whole path as the script spells it, placeholders included, and the value is
    // the planted file. A path spelled differently in the script would not match this entry.
    controller_.fields[u"<$APP.ExeDirectory>\\zivu.ini"] = folder + u"zivu.ini";
    controller_.fields[u"<$APP.ExeDirectory>\\whpr<_PLM>.ini"] = folder + u"whprEN.ini";
    controller_.fields[u"<LANG>"] = u"EN";
    controller_.fields[u"<PRNM>"] = u"Tellvarn";
    commandLine_.SetValue(FourCharCode("PRNM"), u"Tellvarn");
    reader_.SetCommandLineFields(&commandLine_);
  }

  // A member and not a local of SetUp, because reader_ is given its address and the test body
  // loads the script after SetUp has returned.
  FieldList commandLine_;
};

// Peek does not consume, so the byte order mark is still the first character GetLine returns.
// GetLine takes the carriage return off the stream but leaves it out of its result, which makes
// the line feed the next character for Get.
TEST_F(ShippedScript, IsUtf16WithByteOrderMarkAndCarriageReturns) {
  const std::unique_ptr<HgStrStream> script = PageScriptReader::OpenPageScript(LangCode("EN"));
  EXPECT_EQ(script->Peek(), 0xFEFF);
  EXPECT_EQ(script->GetLine(100, u'\r'), u"\xFEFF>CMNT Corvana Tellvarn Registration");
  EXPECT_EQ(script->Get(), u'\n');
}

TEST_F(ShippedScript, BuildsTheWizardInScriptOrder) {
  // The result is 1 even though the load leaves a note about a missing font, checked at the end:
  // an unknown font does not fail the load.
  EXPECT_EQ(reader_.LoadPages(LangCode("EN")), 1);
  const Log log = controller_.Take();
  // The log is compared as a whole, so an added, missing or moved call fails the test. Codes such
  // as -CAP and -OTH repeat, and a SetFont line belongs to the control created just before it.
  // Positions inside a group count from the group: -MAL at 70,0 in GNDR, which starts at 240,381,
  // lies at 310,381 on the page. ShowChild is logged for -Tw2 and -Hg2 although no Create line
  // names them, so that line does not prove that the child exists.
  EXPECT_EQ(log, (Log{
                     "Create WIND HOLD 0,0,616,480 flags=4194304 title==CAPT:1",
                     "SetReader",
                     "SetFlagsText FLAGS=X",
                     "SetNumberSourceLocation ",
                     "Create FONT name=MSFont8 face=MS_Shell_Dlg size=8 align=L",
                     "Create FONT name=MSFont8R face=MS_Shell_Dlg size=8 align=R",
                     "Create FONT name=MSFont10 face=MS_Shell_Dlg size=10 align=L",
                     "Create FONT name=MSFont10 face=MS_Shell_Dlg size=10 align=L",
                     "Create FONT name=MSFont8Red face=MS_Shell_Dlg size=8 align=L",
                     "Create FONT name=MSFont16WHT face=MS_Shell_Dlg size=16 align=L",
                     "Create FONT name=MSFont8BLU face=MS_Shell_Dlg size=8 align=L",
                     "SetListField H MFGR 0000",
                     "SetListField H PROD 0000",
                     "SetListField H mFNM Corvana",
                     "SetListField H LANG EN",
                     "AddHeaderFields 1",
                     "SetListField U _CAL 5550100",
                     "SetReminderId 2100",
                     "SetReminderLink Product Registration",
                     "SetReminderDays 14",
                     "SetRpcRedirectLoc http://register.example.test/droplocs/crv2.rpc",
                     "SetListField U _PLM EN",
                     "Create PAGE -RGM 0,0,616,480 id=1201 'Product Registration'",
                     "AddPage -RGM 0",
                     "Create CAPTION -CAP 10,10,610,40 'Product Registration' in -RGM",
                     "SetFont -CAP MSFont16WHT",
                     "Create CAPTION -CAP 10,55,610,95 'Please take a moment to register your product.' in -RGM",
                     "SetFont -CAP MSFont10",
                     "Create CAPTION -CAP 10,100,610,120 'Fields marked with an asterisk (*) are required.' in -RGM",
                     "SetFont -CAP MSFont8",
                     "Create CAPTION -CAP 10,125,210,145 'What product are you registering?*' in -RGM",
                     "SetFont -CAP MSFont8",
                     "Create POPUP WHPR 240,281,390,301 id=-1 user=-1 flags=516 list=Which_Product 'Select One^_nil' in -RGM",
                     "SetFont WHPR MSFont8",
                     "Create COMBO PUSE 240,306,390,426 id=-1 user=-1 flags=4 list=Uses '_' in -RGM",
                     "SetFont PUSE MSFont8",
                     "Create COMBO CTRY 240,331,390,451 id=-1 user=-1 flags=4 list=CTRY '_' in -RGM",
                     "SetFont CTRY MSFont8",
                     "Create COMBO YEAR 240,356,390,476 id=-1 user=-1 flags=4 list=Year '_' in -RGM",
                     "SetFont YEAR MSFont8",
                     "Create GROUP GNDR 240,381,440,401 id=-1 in -RGM",
                     "Create RADIOBUTTON -FEM 0,0,60,20 id=-1 flags=2 'Female^Female' in GNDR",
                     "SetFont -FEM MSFont8",
                     "Create RADIOBUTTON -MAL 70,0,130,20 id=-1 flags=2 'Male^Male' in GNDR",
                     "SetFont -MAL MSFont8",
                     "EndGroup GNDR",
                     "Create GRAPHIC -Hg1 515,25,515,25 name=Hg in -RGM",
                     "Create GRAPHIC -Tw1 515,25,515,25 name=Tw in -RGM",
                     "ShowChild -Tw1 1",
                     "ShowChild -Tw2 1",
                     "ShowChild -Hg1 0",
                     "ShowChild -Hg2 0",
                     "Create PUSHBUTTON -CAN 421,430,496,454 id=-1 user=811 'Cancel' in -RGM",
                     "SetFont -CAN MSFont8",
                     "Create PUSHBUTTON -OTH 501,430,576,454 id=-1 user=2001 flags=8 'Next' in -RGM",
                     "SetFont -OTH MSFont8",
                     "SetDefaultButton -RGM -OTH",
                     "Create HYPERLINK -CAP 10,440,160,460 'Privacy && Security^http://register.example.test/corvana/privacy.aspx?PAGE=privacy&LANG=<LANG>' in -RGM",
                     "SetFont -CAP MSFont8BLU",
                     "Create MODEMPAGE -DEM 0,0,616,480 id=1203 'Product Registration'",
                     "AddPage -DEM 0",
                     "Create CAPTION -CAP 10,10,610,40 'Product Registration' in -DEM",
                     "Create CAPTION -CAP 10,172,170,192 'First Name*' in -DEM",
                     "SetFont -CAP MSFont8R",
                     "Create CAPTION -CAP 10,197,170,217 'Last Name*' in -DEM",
                     "SetFont -CAP MSFont8R",
                     "Create EDIT FNAM 175,172,325,192 options=16384 '_' in -DEM",
                     "SetFont FNAM MSFont8",
                     "Create EDIT LNAM 175,197,325,217 '_' in -DEM",
                     "SetFont LNAM MSFont8",
                     "Create COMBO STAT 175,222,325,342 id=-1 user=-1 flags=4 list=State '_' in -DEM",
                     "SetFont STAT MSFont8",
                     "Create EDIT STOU 175,222,325,242 '_' in -DEM",
                     "SetFont STOU MSFont8",
                     "Create MASKEDIT _CZP 175,247,325,267 '_' in -DEM",
                     "SetFont _CZP MSFont8",
                     "Create COMBO NEMA 175,272,325,392 id=-1 user=-1 flags=4 list=YesNo '_' in -DEM",
                     "SetFont NEMA MSFont8",
                     "Create COMBO PLNG 175,297,325,417 id=-1 user=-1 flags=4 list=Preferred '_' in -DEM",
                     "SetFont PLNG MSFont8",
                     "Create EDIT EMAL 175,322,325,342 '_' in -DEM",
                     "SetFont EMAL MSFont8",
                     "Create EDIT CMAL 175,347,325,367 '_' in -DEM",
                     "SetFont CMAL MSFont8",
                     "Create GROUP ;MTH 175,372,375,392 id=-1 flags=261 in -DEM",
                     "Create RADIOBUTTON ;RPC 0,0,60,20 id=-1 flags=2 'Network' in ;MTH",
                     "SetFont ;RPC MSFont8",
                     "EndGroup ;MTH",
                     "Create PUSHBUTTON -CAN 421,430,496,454 id=-1 user=2000 'Previous' in -DEM",
                     "SetFont -CAN MSFont8",
                     "Create PUSHBUTTON -OTH 501,430,576,454 id=-1 user=824 flags=8 'Register' in -DEM",
                     "SetFont -OTH MSFont8",
                     "SetDefaultButton -DEM -OTH",
                     "Create PAGE -BYB 0,0,616,480 id=1204 'Product Registration'",
                     "AddPage -BYB 0",
                     "Create CAPTION -CAP 10,10,610,40 'Product Registration' in -BYB",
                     "SetFont -CAP MSFont16WHT",
                     "Create PUSHBUTTON -QTB 501,430,576,454 id=-1 user=2999 flags=8 'Close' in -BYB",
                     "SetFont -QTB MSFont8",
                     "SetDefaultButton -BYB -QTB",
                     "SetVersionHeaders",
                     "ShowFirstPage",
                 }));
  // Three pages in order; the closing page's logos lie after END.
  std::vector<std::string> pages;
  for (HgWind* child : controller_.GetChildren()) pages.push_back(kittest::Narrow(child->GetCode()));
  EXPECT_EQ(pages, (std::vector<std::string>{"-RGM", "-DEM", "-BYB"}));
  EXPECT_EQ(controller_.FindByCode(FourCharCode("-BYB"))->FindByCode(FourCharCode("-Hg3")), nullptr);
  // The popup WHPR was created with list=Which_Product, and the reader keeps the list under that
  // name. The popup's own text, Select One^_nil, comes first, ahead of the two ini entries.
  const HgStringList* products = reader_.FindList(u"Which_Product");
  ASSERT_NE(products, nullptr);
  EXPECT_EQ(std::vector<std::u16string>(products->begin(), products->end()),
            (std::vector<std::u16string>{u"Select One^_nil", u"Speaker Set^SPK", u"Pod^POD"}));
  // MSFont10B is not among the fonts created above. The first caption of -DEM is the one caption
  // with no SetFont line after it.
  EXPECT_EQ(Notes(), (std::vector<std::string>{"171 missing USEFONT: MSFont10B"}));
}

// The code in the first WIND line tells which script was opened: PTPT or, for English, HOLD. PTB
// has no script of its own and is cut to PT; BRA becomes PTB through the alias and goes the same
// way; XYZ finds nothing under XYZ or XY and ends at English.
TEST(PageScriptLanguages, ALanguageWithoutItsScriptTakesItsFirstTwoLettersThenEnglish) {
  struct Case {
    const char* language;
    std::string wind;
  };
  // Set once for all cases, since ResetScriptRegistries does not touch aliases. Without it BRA
  // would be shortened to BR, not PT.
  SetLanguageAlias(LangCode("BRA"), LangCode("PTB"));
  const Case cases[] = {{"PTB", "Create WIND PTPT"}, {"BRA", "Create WIND PTPT"}, {"XYZ", "Create WIND HOLD"},
                        {"EN", "Create WIND HOLD"}};
  for (const Case& c : cases) {
    platform::TestMachine machine;
    // The registries outlive a case, so they are emptied before the load as well as after it;
    // otherwise the fonts and string tables of one script would still be there for the next.
    kittest::ResetScriptRegistries();
    kittest::RecordingController controller;
    kittest::RecordingBuilder builder(controller);
    PageScriptReader reader(builder, nullptr, u"", LangCode(c.language));
    // The result is not checked: the ini files and fields of ShippedScript are not set up here,
    // and the first call is enough to tell the scripts apart.
    reader.LoadPages(LangCode(c.language));
    ASSERT_FALSE(controller.calls.empty());
    EXPECT_EQ(controller.calls[0].substr(0, c.wind.size()), c.wind) << c.language;
    kittest::ResetScriptRegistries();
  }
}

}  // namespace
