#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "registration/kit/Constraint.h"
#include "registration/kit/FieldList.h"
#include "registration/kit/PageScriptSettings.h"
#include "registration/kit/RegWindLoadedUpdate.h"
#include "registration/kit/tests/ScriptFixture.h"

namespace {

using kittest::Log;
using Texts = std::vector<std::string>;

class PageScriptReaders : public kittest::ScriptFixture {};

TEST_F(PageScriptReaders, BuildsPagesAndControlsInScriptOrder) {
  const Log log = Run(
      u"\xFEFF>CMNT page before the controller\r\n"
      u">PAGE -OLD 0 0 10 10 1 lost\r\n"
      u">CAPTION -CAP 1 1 5 5 dropped\r\n"
      u">WIND HOLD 0 0 616 480 0x00400000 =CAPT:1\r\n"
      u">FONT MSFont8 MS_Shell_Dlg 8  L\r\n"
      u">PAGE -RGM 0 0 616 480 1201 Title\r\n"
      u">CAPTION -CAP 10 55 600 40 Welcome\r\n"
      u">EDIT FNAM 175 172 150 20 _\r\n"
      u">EDIT LNAM +0 +25 +0 20 _\r\n"
      u">USEFONT Nothing\r\n"
      u">PUSHBUTTON -OTH 501 430 75 24 -1 2001 8 Next\r\n"
      u">END\r\n");
  EXPECT_EQ(log, (Log{
                     "Create WIND HOLD 0,0,616,480 flags=4194304 title==CAPT:1",
                     "SetReader",
                     "SetFlagsText FLAGS=X",
                     "SetNumberSourceLocation ",
                     "Create FONT name=MSFont8 face=MS_Shell_Dlg size=8 align=L",
                     "Create PAGE -RGM 0,0,616,480 id=1201 'Title'",
                     "AddPage -RGM 0",
                     "Create CAPTION -CAP 10,55,610,95 'Welcome' in -RGM",
                     "SetFont -CAP MSFont8",
                     "Create EDIT FNAM 175,172,325,192 options=16384 '_' in -RGM",
                     "SetFont FNAM MSFont8",
                     "Create EDIT LNAM 175,197,325,217 '_' in -RGM",
                     "SetFont LNAM MSFont8",
                     "Create PUSHBUTTON -OTH 501,430,576,454 id=-1 user=2001 flags=8 'Next' in -RGM",
                     "SetDefaultButton -RGM -OTH",
                     "SetVersionHeaders",
                     "ShowFirstPage",
                 }));
  EXPECT_EQ(Notes(), (Texts{"2 ignored PAGE: a page before WIND", "3 ignored CAPTION: no page or group to hold it",
                            "10 missing USEFONT: Nothing"}));
}

TEST_F(PageScriptReaders, KeywordsAndSkippedText) {
  const Log log = Run(
      u">WIND HOLD 0 0 10 10 0 T\n"
      u">SKIP\n>SKIP\n>LIST x\nitem\n>ENDSKIP\n>EDIT E1 0 0 1 1 _\n>ENDSKIP\n"
      u">CMNT a > b\n"
      u">page -LOW 0 0 1 1 1 x\n"
      u">  \r\n  PAGE -TWO 0 0 1 1 1 x\n"
      u">>CAPTION -CAP 0 0 1 1 shown\n"
      u">SKIP\n>CAPTION -NOT 0 0 1 1 skipped\n");
  EXPECT_EQ(log, (Log{"Create WIND HOLD 0,0,10,10 title=T", "SetReader", "SetFlagsText FLAGS=X",
                      "SetNumberSourceLocation ", "Create PAGE -TWO 0,0,1,1 id=1 'x'", "AddPage -TWO 0",
                      "Create CAPTION -CAP 0,0,1,1 'shown' in -TWO", "SetVersionHeaders", "ShowFirstPage"}));
  EXPECT_EQ(Notes(), (Texts{"9 unknown b", "10 unknown page", "16 unclosed: SKIP"}));
}

TEST_F(PageScriptReaders, AFailedReadEndsItsDirectiveNotTheParse) {
  const Log log = Run(
      u">WIND HOLD 0 0 10 10 0 T\n"
      u">REMINDID x\n"
      u">REMINDDAYS 7\n"
      u">CONSTRAINT FNAM 1 0\n"
      u">CONSTRAINT LNAM 1 0 25\n"
      u">PAGE -P1 0 0 1 1 x caption\n"
      u">CAPTION -CAP 0 0 1 1 dropped with its page\n"
      u">SETPAGECOLOR 0 256 0\n"
      u">SETFONTWEIGHT 1001\n"
      u">SETSTARTPAGES 1 2\n"
      u">END");
  EXPECT_EQ(log, (Log{"Create WIND HOLD 0,0,10,10 title=T", "SetReader", "SetFlagsText FLAGS=X",
                      "SetNumberSourceLocation ", "SetReminderDays 7", "SetVersionHeaders", "ShowFirstPage"}));
  EXPECT_EQ(Constraint::Find(u"FNAM"), nullptr);
  EXPECT_NE(Constraint::Find(u"LNAM"), nullptr);
  EXPECT_FALSE(PageScriptSettings::Get().pageColour.has_value());
  EXPECT_EQ(PageScriptSettings::Get().fontWeight, 0);
  EXPECT_EQ(Notes(), (Texts{"2 refused REMINDID", "4 refused CONSTRAINT", "6 refused PAGE",
                            "7 ignored CAPTION: no page or group to hold it",
                            "8 refused SETPAGECOLOR: a colour part beyond 0 to 255", "9 refused SETFONTWEIGHT",
                            "10 refused SETSTARTPAGES"}));
}

TEST_F(PageScriptReaders, WithoutEndTheTextEndsTheParse) {
  EXPECT_EQ(Run(u">WIND HOLD 0 0 10 10 0 T"),
            (Log{"Create WIND HOLD 0,0,10,10 title=T", "SetReader", "SetFlagsText FLAGS=X", "SetNumberSourceLocation ",
                 "SetVersionHeaders", "ShowFirstPage"}));
  // A second WIND changes nothing; an empty text still ends with the controller's calls.
  EXPECT_EQ(Run(u">WIND OTHR 0 0 1 1 0 U\n>END remark >WIND"), (Log{"SetVersionHeaders", "ShowFirstPage"}));
  EXPECT_EQ(Run(u""), (Log{"SetVersionHeaders", "ShowFirstPage"}));
  EXPECT_EQ(Notes(), (Texts{"1 ignored WIND: a second WIND"}));
}

// A controller and a page, whose calls are taken away.
class PageScriptPages : public PageScriptReaders {
 protected:
  void SetUp() override { Run(u">WIND HOLD 0 0 616 480 0 T\n>PAGE -PG1 0 0 616 480 1 x\n"); }
};

TEST_F(PageScriptPages, GroupsNestAndEndInnermostFirst) {
  const Log log = Run(
      u">ENDGROUP\n"
      u">GROUP GNDR +0 +25 200 20 -1 0 \"Gender\" rest\n"
      u">RADIOBUTTON -FEM 0 0 60 20 -1 0 2 Female^Female\n"
      u">BASICGROUP INNR 0 0 10 10 -1 0x100\n"
      u">CHECKBOX -BOX 0 0 5 5 -1 0 0 In\n"
      u">ENDGROUP\n"
      u">CHECKGROUP CHKG 0 0 10 10 -1 0 \"Some\"\n2 3\n"
      u">CHECKGROUP BADG 0 0 10 10 -1 0 1 -1\n"
      u">CHECKBOX -LST 0 0 5 5 -1 0 0 goes nowhere\n"
      u">ENDGROUP\n"
      u">PAGE -PG2 0 0 616 480 2 y\n");
  EXPECT_EQ(log, (Log{
                     "Create GROUP GNDR 0,25,200,45 id=-1 title=Gender in -PG1",
                     "Create RADIOBUTTON -FEM 0,0,60,20 id=-1 flags=2 'Female^Female' in GNDR",
                     "Create BASICGROUP INNR 0,0,10,10 id=-1 flags=256 in GNDR",
                     "Create CHECKBOX -BOX 0,0,5,5 id=-1 'In' in INNR",
                     "EndGroup INNR",
                     "Create CHECKGROUP CHKG 0,0,10,10 id=-1 title=Some min=2 max=3 in GNDR",
                     "EndGroup CHKG",
                     "EndGroup GNDR",
                     "Create PAGE -PG2 0,0,616,480 id=2 'y'",
                     "AddPage -PG2 0",
                     "SetVersionHeaders",
                     "ShowFirstPage",
                 }));
  // The refused group's ENDGROUP closes it; the page ends the two still open.
  EXPECT_EQ(Notes(), (Texts{"1 ignored ENDGROUP: no open group", "9 refused CHECKGROUP",
                            "10 ignored CHECKBOX: no page or group to hold it", "12 unclosed PAGE: GROUP",
                            "12 unclosed PAGE: GROUP"}));
}

TEST_F(PageScriptPages, GroupsNestEightDeep) {
  std::u16string script;
  for (int i = 0; i < 9; ++i) script += u">BASICGROUP G00" + std::u16string(1, char16_t(u'0' + i)) + u" 0 0 1 1 -1 0\n";
  script += u">CAPTION -IN9 0 0 1 1 deepest\n>ENDGROUP\n>CAPTION -IN8 0 0 1 1 eighth\n";
  const Log log = Run(script);
  ASSERT_EQ(log.size(), 19u);
  EXPECT_EQ(log[7], "Create BASICGROUP G007 0,0,1,1 id=-1 in G006");
  // The ninth is refused with its member; its ENDGROUP returns to the eighth.
  EXPECT_EQ(log[8], "Create CAPTION -IN8 0,0,1,1 'eighth' in G007");
  // The end of the text ends the eight, innermost first.
  EXPECT_EQ(log[9], "EndGroup G007");
  EXPECT_EQ(log[16], "EndGroup G000");
  EXPECT_EQ(Notes().at(0), "9 refused BASICGROUP: groups nested too deep");
  EXPECT_EQ(Notes().at(1), "10 ignored CAPTION: no page or group to hold it");
}

TEST_F(PageScriptPages, RelativeRectanglesFollowTheLastOneRead) {
  const Log log = Run(
      u">CAPTION -CA1 25 285 200 40 a\n"
      u">CAPTION -CA2 +0 +25 +5 40 b\n"
      u">HYPERLINK -CA3 -265 +25 150 20 c\n"
      u">CAPTION -CA4 +0 +0 +0 +0 x y z\n"
      u">CAPTION -CA5 32767 0 1 1 refused\n"
      u">GRAPHIC -Hg1 515 25 0 Hg\n"
      u">TOGGLEBUTTON -TG1 1 2 3 4 5 6 7 base  A caption  \n"
      u">CAPTION -CA6 +1 +1 +0 +0 after\n"
      u">PAGE -PG2 0 0 616 480 2 y\n"
      u">CAPTION -CA7 +10 +10 +0 20 page\n");
  // GRAPHIC and TOGGLEBUTTON read plain numbers and leave the reference alone; a page is one.
  EXPECT_EQ(log, (Log{
                     "Create CAPTION -CA1 25,285,225,325 'a' in -PG1",
                     "Create CAPTION -CA2 25,310,225,350 'b' in -PG1",
                     "Create HYPERLINK -CA3 -240,335,-90,355 'c' in -PG1",
                     "Create CAPTION -CA4 -240,335,-90,355 'x y z' in -PG1",
                     "Create GRAPHIC -Hg1 515,25,515,25 name=Hg in -PG1",
                     "Create TOGGLEBUTTON -TG1 1,2,4,6 id=5 user=6 flags=7 name=base 'A caption' in -PG1",
                     "Create CAPTION -CA6 -239,336,-89,356 'after' in -PG1",
                     "Create PAGE -PG2 0,0,616,480 id=2 'y'",
                     "AddPage -PG2 0",
                     "Create CAPTION -CA7 10,10,626,30 'page' in -PG2",
                     "SetVersionHeaders",
                     "ShowFirstPage",
                 }));
  EXPECT_EQ(Notes(), (Texts{"5 refused CAPTION"}));
}

TEST_F(PageScriptPages, ListsFontsAndTheirUsers) {
  const Log log = Run(
      u">POPUP Missing WHPR 240 281 150 20 -1 -1 0x204 =CAPT:41\n"
      u">LIST Year\r\nYear^_nil\r\n1900^1900\r\n"
      u">COMBO Year YEAR +0 +25 150 120 -1 -1 4 _\n"
      u">POPUP Year WHPR 240 281 150 20 -1 -1 0x204 Pick\n"
      u">DATEFIELD Year Nope DATE 0 0 200 20 -1 0 \"When\"\n"
      u">DATEFIELD Year Year DAT2 0 0 200 20 -1 0\n"
      u">FONT MSFont8R MS_Shell_Dlg 8\nR\n"
      u">CAPTION -CAP 0 0 1 1 right\n"
      u">USEFONT MSFont8R\n"
      u">GRAPHICBUTTON -GB1 0 0 1 1 -1 3 0 Bmp text\n"
      u">DATAHOLDER HOLD  some value  \n"
      u">BOX -BOX 0 0 1 1 0 _title\n");
  EXPECT_EQ(log, (Log{
                     "Create COMBO YEAR 0,25,150,145 id=-1 user=-1 flags=4 list=Year '_' in -PG1",
                     "Create POPUP WHPR 240,281,390,301 id=-1 user=-1 flags=516 list=Year 'Pick' in -PG1",
                     "Create DATEFIELD DATE 0,0,200,20 id=-1 title=When in -PG1",
                     "Create DATEFIELD DAT2 0,0,200,20 id=-1 list=Year list2=Year in -PG1",
                     "Create FONT name=MSFont8R face=MS_Shell_Dlg size=8",
                     "Create CAPTION -CAP 0,0,1,1 'right' in -PG1",
                     "SetFont -CAP MSFont8R",
                     "Create GRAPHICBUTTON -GB1 0,0,1,1 id=-1 user=3 name=Bmp 'text' in -PG1",
                     "Create DATAHOLDER HOLD 'some value' in -PG1",
                     "Create BOX -BOX 0,0,1,1 title=_title in -PG1",
                     "SetVersionHeaders",
                     "ShowFirstPage",
                 }));
  EXPECT_EQ(Notes(), (Texts{"1 missing POPUP: Missing", "7 missing DATEFIELD: Nope"}));
}

}  // namespace
