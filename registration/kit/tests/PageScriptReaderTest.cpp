/*
 * Feeds page-script texts to a reader and checks what comes out. Run parses one text and returns
 * the calls the recording controller received, in order; Notes lists what was ignored, refused,
 * missing, unknown or unclosed, led by the script line, or file and line, where it was noticed.
 * Reader, controller and notes carry over between Run calls of one test, so a later script goes on
 * from the earlier one's page. Log comparisons are mostly exact, so a call that is added, dropped
 * or moved fails the test. Directives that only change settings, lists or constraints leave no
 * call and are checked through those objects.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "afx/CWnd.h"
#include "registration/kit/Constraint.h"
#include "registration/kit/FieldList.h"
#include "registration/kit/MFGRConstraint.h"
#include "registration/kit/PageScriptSettings.h"
#include "registration/kit/RegWindLoadedUpdate.h"
#include "registration/kit/ScriptFiles.h"
#include "registration/kit/tests/LastMessageBox.h"
#include "registration/kit/tests/ScriptFixture.h"
#include "win/user.h"

namespace {

using kittest::Log;
using Texts = std::vector<std::string>;

// Starts with no controller, so a script here must bring its own WIND before pages and controls
// can be made.
class PageScriptReaders : public kittest::ScriptFixture {};

// Covers the whole path from WIND to END. LNAM is placed against FNAM's rectangle 175,172,325,192:
// +0 keeps left 175, +25 moves top to 197, +0 as a width keeps 150 and so gives right 325, and the
// unsigned 20 gives bottom 217.
TEST_F(PageScriptReaders, BuildsPagesAndControlsInScriptOrder) {
  const Log log = Run(
      u"\xFEFF>CMNT page before the controller\r\n"
      u">PAGE -OLD 0 0 10 10 1 lost\r\n"
      u">CAPTION -CAP 1 1 5 5 dropped\r\n"
      u">WIND HOLD 0 0 600 400 0x00400000 =CAPT:1\r\n"
      u">FONT MSFont8 MS_Shell_Dlg 8  L\r\n"
      u">PAGE -RGM 0 0 616 480 1201 Title\r\n"
      u">CAPTION -CAP 10 55 600 40 Welcome\r\n"
      u">EDIT FNAM 175 172 150 20 _\r\n"
      u">EDIT LNAM +0 +25 +0 20 _\r\n"
      u">USEFONT Nothing\r\n"
      u">PUSHBUTTON -OTH 501 430 75 24 -1 2001 8 Next\r\n"
      u">END\r\n");
  // WIND yields four calls, and a page is created and added before its controls. SetFont follows a
  // control's own Create. The button after the failed USEFONT gets no SetFont call.
  // SetVersionHeaders and ShowFirstPage close the parse.
  EXPECT_EQ(log, (Log{
                     "Create WIND HOLD 0,0,600,400 flags=4194304 title==CAPT:1",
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

// A > starts a directive wherever it stands, even inside a CMNT, so "a > b" yields the unknown
// keyword b. Keywords are case-sensitive, which makes "page" unknown, and blanks or a line break
// may separate > from its keyword, as with -TWO. The doubled > before CAPTION is an empty
// directive and passes without a note.
TEST_F(PageScriptReaders, KeywordsAndSkippedText) {
  const Log log = Run(
      u">WIND HOLD 0 0 10 10 0 T\n"
      u">SKIP\n>SKIP\n>LIST x\nitem\n>ENDSKIP\n>EDIT E1 0 0 1 1 _\n>ENDSKIP\n"
      u">CMNT a > b\n"
      u">page -LOW 0 0 1 1 1 x\n"
      u">  \r\n  PAGE -TWO 0 0 1 1 1 x\n"
      u">>CAPTION -CAP 0 0 1 1 shown\n"
      u">SKIP\n>CAPTION -NOT 0 0 1 1 skipped\n");
  // SKIP nests: the first ENDSKIP closes the inner one, so EDIT E1 is still skipped and the second
  // ENDSKIP brings the text back. If nesting were not counted, an EDIT would be reported or
  // created here.
  EXPECT_EQ(log, (Log{"Create WIND HOLD 0,0,10,10 title=T", "SetReader", "SetFlagsText FLAGS=X",
                      "SetNumberSourceLocation ", "Create PAGE -TWO 0,0,1,1 id=1 'x'", "AddPage -TWO 0",
                      "Create CAPTION -CAP 0,0,1,1 'shown' in -TWO", "SetVersionHeaders", "ShowFirstPage"}));
  EXPECT_EQ(Notes(), (Texts{"9 unknown b", "10 unknown page", "16 unclosed: SKIP"}));
}

// The bad arguments are a word for a number, a number too few and values out of range. In each
// case the directive has no effect and parsing resumes at the next >, so REMINDDAYS 7 still works
// after the refused REMINDID.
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
  // Constraints make no controller call, so the table is asked directly. FNAM lacks its third
  // number and must not be registered half read, while LNAM on the next line has all three and is.
  EXPECT_EQ(Constraint::Find(u"FNAM"), nullptr);
  EXPECT_NE(Constraint::Find(u"LNAM"), nullptr);
  // A refused directive must leave the setting as it was: the colour stays unset although its
  // first part, 0, was valid, and the weight stays 0.
  EXPECT_FALSE(PageScriptSettings::Get().pageColour.has_value());
  EXPECT_EQ(PageScriptSettings::Get().fontWeight, 0);
  EXPECT_EQ(Notes(), (Texts{"2 refused REMINDID", "4 refused CONSTRAINT", "6 refused PAGE",
                            "7 ignored CAPTION: no page or group to hold it",
                            "8 refused SETPAGECOLOR: a colour part beyond 0 to 255", "9 refused SETFONTWEIGHT",
                            "10 refused SETSTARTPAGES"}));
}

// Three scripts share one reader. The first ends without END or a line break, the second stops at
// END so that the WIND in its remark is not read, and the third is empty. All three still make the
// two closing calls.
TEST_F(PageScriptReaders, WithoutEndTheTextEndsTheParse) {
  EXPECT_EQ(Run(u">WIND HOLD 0 0 10 10 0 T"),
            (Log{"Create WIND HOLD 0,0,10,10 title=T", "SetReader", "SetFlagsText FLAGS=X", "SetNumberSourceLocation ",
                 "SetVersionHeaders", "ShowFirstPage"}));
  // A second WIND changes nothing; an empty text still ends with the controller's calls.
  EXPECT_EQ(Run(u">WIND OTHR 0 0 1 1 0 U\n>END remark >WIND"), (Log{"SetVersionHeaders", "ShowFirstPage"}));
  EXPECT_EQ(Run(u""), (Log{"SetVersionHeaders", "ShowFirstPage"}));
  // Run does not clear the notes: this one comes from the second script and is still there after
  // the third. Its line number restarted at 1 with that script.
  EXPECT_EQ(Notes(), (Texts{"1 ignored WIND: a second WIND"}));
}

// A controller and a page, whose calls are taken away.
class PageScriptPages : public PageScriptReaders {
 protected:
  // The log is dropped, so a test's own log starts with its first directive. -PG1 stays the
  // current page for the next Run, and its rectangle 0,0,616,480 is the reference for the first
  // relative rectangle a test reads.
  void SetUp() override { Run(u">WIND HOLD 0 0 616 480 0 T\n>PAGE -PG1 0 0 616 480 1 x\n"); }
};

// Controls go into the innermost open group, and ENDGROUP returns to the one around it. GNDR's +0
// +25 is measured from the page, giving 0,25,200,45. CHKG takes its minimum 2 and maximum 3 from
// the following line, so a line break does not end the arguments there.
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
  // BADG is refused but still counts as open until its ENDGROUP. Otherwise -LST would land in CHKG
  // and that ENDGROUP would close CHKG too early. CHKG and GNDR are then both open at the next
  // PAGE, which ends them inside out and gives one note for each.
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

// Nine groups are opened, one more than the reader allows. The refused ninth must still be
// counted, or its ENDGROUP would close G007 and -IN8 would land in G006.
TEST_F(PageScriptPages, GroupsNestEightDeep) {
  std::u16string script;
  // Builds the codes G000 to G008. Adding i to '0' gives one digit, which keeps the code at four
  // characters and works for i up to 9.
  for (int i = 0; i < 9; ++i) script += u">BASICGROUP G00" + std::u16string(1, char16_t(u'0' + i)) + u" 0 0 1 1 -1 0\n";
  script += u">CAPTION -IN9 0 0 1 1 deepest\n>ENDGROUP\n>CAPTION -IN8 0 0 1 1 eighth\n";
  const Log log = Run(script);
  // Eight Create calls for groups, one caption, eight EndGroup calls and the two closing calls
  // make 19. The assertion stops the test here if the count is off, because the lines below index
  // into the log.
  ASSERT_EQ(log.size(), 19u);
  EXPECT_EQ(log[7], "Create BASICGROUP G007 0,0,1,1 id=-1 in G006");
  // The ninth is refused with its member; its ENDGROUP returns to the eighth.
  EXPECT_EQ(log[8], "Create CAPTION -IN8 0,0,1,1 'eighth' in G007");
  // The end of the text ends the eight, innermost first.
  EXPECT_EQ(log[9], "EndGroup G007");
  EXPECT_EQ(log[16], "EndGroup G000");
  // Just the first two notes are checked. at() throws if there are fewer, where [] would read past
  // the end.
  EXPECT_EQ(Notes().at(0), "9 refused BASICGROUP: groups nested too deep");
  EXPECT_EQ(Notes().at(1), "10 ignored CAPTION: no page or group to hold it");
}

// A signed left or top is added to the last rectangle's, and a signed width or height keeps the
// last one whatever its number. So -CA2 after 25,285,225,325 gets 25,310, width 200 despite the
// +5, and height 40. For -CA3, 25-265 gives left -240, and 150 more gives right -90.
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
  // -CA5 is refused because 32767 plus width 1 passes the upper limit of 32767. It also leaves the
  // reference untouched: -CA6 is measured from -CA4's -240,335,-90,355 and becomes
  // -239,336,-89,356.
  EXPECT_EQ(Notes(), (Texts{"5 refused CAPTION"}));
}

// A list must be defined before the control that names it. The failed POPUP on the first line also
// leaves the reference rectangle alone: YEAR's +0 +25 is still measured from the page and gives
// 0,25, not 240,306.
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
  // A missing list stops a POPUP but not a DATEFIELD: DATE is created with neither list, although
  // Year exists, and DAT2 with both. FONT looks for its alignment on its own line, so the R on the
  // next line is passed over and no align appears. FONT also makes its font current, which is why
  // -CAP has it before USEFONT is read.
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
  // The name in the note is the list that was not found. For DATE that is the second one, Nope.
  EXPECT_EQ(Notes(), (Texts{"1 missing POPUP: Missing", "7 missing DATEFIELD: Nope"}));
}

// ATTACHMENT defines a named action without running it, and ATTACH runs it against a control that
// exists by then.
TEST_F(PageScriptPages, AttachmentsRunWhenAttachedAndMissingPartsAttachNothing) {
  const Log log = Run(
      u">ATTACHMENT ShowOther HideShow CTRY ne \"USA\" (STAT) (STOU) 0\n"
      u">CAPTION CTRY 0 0 1 1 x\n"
      u">ATTACH NONE ShowOther 0x11\n"
      u">ATTACH CTRY Missing 0x11\n"
      u">ATTACH CTRY ShowOther 0x11\n"
      u">CAPTION -AFT 0 0 1 1 after\n"
      u">ATTACHMENT Odd NoSuchType a b c\n"
      u">ATTACHMENT Bad HideShow CTRY\n"
      u">ATTACH !REG ShowOther 0x10\n");
  // The ShowChild calls stand between the two captions, which shows that the action runs at the
  // ATTACH itself and not at the end of the page. The last ATTACH, to !REG with 0x10, logs nothing
  // and adds no note.
  EXPECT_EQ(log, (Log{
                     "Create CAPTION CTRY 0,0,1,1 'x' in -PG1",
                     "ShowChild STOU 1",
                     "ShowChild STAT 0",
                     "Create CAPTION -AFT 0,0,1,1 'after' in -PG1",
                     "SetVersionHeaders",
                     "ShowFirstPage",
                 }));
  // Both the control and the attachment are looked up, and the note names the one not found. An
  // unknown type counts as missing, while a known type with too few arguments is refused.
  EXPECT_EQ(Notes(), (Texts{"3 missing ATTACH: NONE", "4 missing ATTACH: Missing", "7 missing ATTACHMENT",
                            "8 refused ATTACHMENT"}));
}

// Re-enters the reader: while the outer parse is inside AddPage for -OLD, the callback parses a
// second script on the same reader and then throws to abandon the first.
TEST_F(PageScriptReaders, AnUpdateLoadedByTheFirstPageReplacesTheScript) {
  bool updated = false;
  controller_.onAddPage = [&](HgWind* page) {
    if (updated) return;
    // Must be set before Parse, because the update's own PAGE calls AddPage and comes back into
    // this callback. Without the flag the update would load itself again without end.
    updated = true;
    HgStrStream update(std::u16string(u">PAGE -NEW 0 0 1 1 1 new\n>CAPTION -NCP 0 0 1 1 fresh\n>END"));
    reader_.Parse(&update);
    delete page;  // the controller drops the old script's pages
    // Leaves the outer AddPage by exception, so the rest of the old script is not read and nothing
    // goes on using the page deleted above.
    throw RegWindLoadedUpdate{};
  };
  const Log log = Run(
      u">WIND HOLD 0 0 10 10 0 T\n>GROUP GRP1 0 0 1 1 -1 0\n>PAGE -OLD 0 0 1 1 1 old\n"
      u">CAPTION -OCP 0 0 1 1 never\n>END");
  // The closing calls appear twice: the update's parse makes the first pair, and the outer parse
  // still makes its own after the exception. -OCP is absent, and -NCP belongs to -NEW.
  EXPECT_EQ(log, (Log{
                     "Create WIND HOLD 0,0,10,10 title=T",
                     "SetReader",
                     "SetFlagsText FLAGS=X",
                     "SetNumberSourceLocation ",
                     "Create PAGE -OLD 0,0,1,1 id=1 'old'",
                     "AddPage -OLD 0",
                     "Create PAGE -NEW 0,0,1,1 id=1 'new'",
                     "AddPage -NEW 0",
                     "Create CAPTION -NCP 0,0,1,1 'fresh' in -NEW",
                     "SetVersionHeaders",
                     "ShowFirstPage",
                     "SetVersionHeaders",
                     "ShowFirstPage",
                 }));
  // Ending the outer parse must not reset the page to null or back to the deleted -OLD. The check
  // for null comes first because the next line dereferences it.
  ASSERT_NE(reader_.GetCurrentPage(), nullptr);
  EXPECT_EQ(reader_.GetCurrentPage()->GetCode(), FourCharCode("-NEW"));
  // The next parse carries on from the update's page.
  EXPECT_EQ(Run(u">CAPTION -MOR 0 0 1 1 more")[0], "Create CAPTION -MOR 0,0,1,1 'more' in -NEW");
}

// INCLUDE runs another file at the point where it stands and then goes on after its own line. The
// rest of that line is dropped, including the CAPTION written on it, and an INCLUDE inside a SKIP
// is not run.
TEST_F(PageScriptPages, IncludedFilesAreParsedInPlace) {
  const std::u16string folder = ExecutableFolder();
  // The byte E9 is one character on its own, so included files are read one byte per character and
  // not as UTF-8. The END here ends this file alone: -NOT is not read, but the includer goes on to
  // -AFT.
  kittest::PlantFile(folder + u"inc.txt", ">CAPTION -IN1 0 0 1 1 caf\xE9\r\n>END remark\r\n>CAPTION -NOT 0 0 1 1 x\r\n");
  // The name differs from the including one in case, so the check for a file including itself must
  // ignore case. The open SKIP ends with the file and does not swallow the rest of the includer.
  kittest::PlantFile(folder + u"self.txt", ">INCLUDE SELF.TXT\r\n>CAPTION -SLF 0 0 1 1 once\r\n>SKIP\r\n");
  const Log log = Run(
      u">SKIP\n>INCLUDE inc.txt\n>ENDSKIP\n"
      u">INCLUDE inc.txt rest of line >CAPTION -EAT 0 0 1 1 eaten\n"
      u">CAPTION -AFT 0 0 1 1 after\n"
      u">INCLUDE self.txt\n>ENDSKIP\n"
      u">INCLUDE ..\\up.txt\n>INCLUDE C:\\inc.txt\n>INCLUDE missing.txt\n");
  // An included file that is read to its end adds a SetVersionHeaders of its own, but
  // ShowFirstPage comes once, from the outermost parse. The refused and missing files add neither.
  EXPECT_EQ(log, (Log{
                     "Create CAPTION -IN1 0,0,1,1 'caf\xE9' in -PG1",
                     "SetVersionHeaders",
                     "Create CAPTION -AFT 0,0,1,1 'after' in -PG1",
                     "Create CAPTION -SLF 0,0,1,1 'once' in -PG1",
                     "SetVersionHeaders",
                     "SetVersionHeaders",
                     "ShowFirstPage",
                 }));
  // Notes from an included file carry its name and its own line count, and the outer count goes on
  // unaffected. Names that climb with .. or start at a drive are refused, while a plain name that
  // is not found is reported with its full path.
  EXPECT_EQ(Notes(), (Texts{"self.txt:1 refused INCLUDE: a file that includes itself", "self.txt:4 unclosed: SKIP",
                            "8 refused INCLUDE: ..\\up.txt", "9 refused INCLUDE: C:\\inc.txt",
                            "10 missing INCLUDE: " + kittest::Narrow(folder) + "missing.txt"}));
}

// INCLUDE looks in the executable's folder and GETEXTERNALFIELDS in the temporary one, so the
// oversized file is planted in both. It is one byte over the limit.
TEST_F(PageScriptPages, FilesOverOneMebibyteAreRefused) {
  const std::string big(kMaxScriptFileBytes + 1, ' ');
  kittest::PlantFile(ExecutableFolder() + u"big.txt", big);
  kittest::PlantFile(TemporaryFolder() + u"big.txt", big);
  // The caption is 23 characters long, so this file is 7 bytes under the limit and must still be
  // read to its very end.
  kittest::PlantFile(ExecutableFolder() + u"edge.txt", std::string(kMaxScriptFileBytes - 30, ' ') + ">CAPTION -EDG 0 0 1 1 e");
  EXPECT_EQ(Run(u">INCLUDE big.txt\n>GETEXTERNALFIELDS a big.txt b 0\n>INCLUDE edge.txt\n"),
            (Log{"Create CAPTION -EDG 0,0,1,1 'e' in -PG1", "SetVersionHeaders", "SetVersionHeaders", "ShowFirstPage"}));
  EXPECT_EQ(Notes(), (Texts{"1 refused INCLUDE: a file over 1 MiB", "2 refused GETEXTERNALFIELDS: a file over 1 MiB"}));
}

// The exception has to pass through the included file's parse and stop the includer as well, or
// -NOT would be created from the remaining text.
TEST_F(PageScriptReaders, AnUpdateLoadedInAnIncludedFileEndsTheIncluderToo) {
  kittest::PlantFile(ExecutableFolder() + u"pages.txt", ">PAGE -INC 0 0 1 1 1 x\r\n>CAPTION -NOT 0 0 1 1 x\r\n");
  controller_.onAddPage = [](HgWind*) { throw RegWindLoadedUpdate{}; };
  const Log log = Run(u">WIND HOLD 0 0 10 10 0 T\n>INCLUDE pages.txt\n>CAPTION -NOT 0 0 1 1 y\n>END");
  // Skips the four calls made by WIND. Both parses still send their SetVersionHeaders, and the
  // outer one adds ShowFirstPage.
  EXPECT_EQ(std::vector<std::string>(log.begin() + 4, log.end()),
            (Log{"Create PAGE -INC 0,0,1,1 id=1 'x'", "AddPage -INC 0", "SetVersionHeaders", "SetVersionHeaders",
                 "ShowFirstPage"}));
  // No update put a new page in place here, so the reader must not keep pointing at the page of
  // the abandoned script.
  EXPECT_EQ(reader_.GetCurrentPage(), nullptr);
  EXPECT_EQ(reader_.GetCurrentParent(), nullptr);
}

// Renders a list as CODE:value in list order, so one comparison covers codes, values and order.
// The list must not be null.
std::vector<std::string> Fields(const FieldList* list) {
  std::vector<std::string> fields;
  for (const auto& field : *list) fields.push_back(kittest::Narrow(field->GetCode()) + ":" + kittest::Narrow(field->GetValue()));
  return fields;
}

TEST_F(PageScriptPages, ExternalFieldsFillTheHeaderPrivateAndEqualsLists) {
  // Mixes the three line endings, an empty line, a line without a field and a repeated code. The
  // later FNAM replaces the value but keeps the first position, so the result starts with
  // FNAM:Anne.
  kittest::PlantFile(TemporaryFolder() + u"ext.txt",
                     "FNAM:Ann\r\nnot a field\r\nLNAM:Lee\n=SRM:1\r=XYZ:q\r\n\r\nEMAL:a@b\r\nFNAM:Anne");
  // Seeds two lists to show the difference: list 1 is emptied before the file's fields go in, so
  // OLDH disappears, while list 2 keeps KEEP and gets the fields added after it.
  controller_.GetFieldList(1)->SetValue(FourCharCode("OLDH"), u"gone");
  controller_.GetFieldList(2)->SetValue(FourCharCode("KEEP"), u"kept");
  EXPECT_EQ(Run(u">GETEXTERNALFIELDS a ext.txt b 0\n"), (Log{"SetExternalFieldsFlag 1", "SetVersionHeaders", "ShowFirstPage"}));
  EXPECT_EQ(Fields(controller_.GetFieldList(1)), (Texts{"FNAM:Anne", "LNAM:Lee", "EMAL:a@b"}));
  EXPECT_EQ(Fields(controller_.GetFieldList(2)), (Texts{"KEEP:kept", "FNAM:Anne", "LNAM:Lee", "EMAL:a@b"}));
  // Codes that begin with = go to list 5 with the sign kept and do not appear in lists 1 and 2.
  EXPECT_EQ(Fields(controller_.GetFieldList(5)), (Texts{"=SRM:1", "=XYZ:q"}));

  kittest::PlantFile(TemporaryFolder() + u"zero.txt", "=SRM:0\r\nPROD:X\r\n");
  // The flag follows the file's =SRM value: 1 for the first file, 0 for this one.
  EXPECT_EQ(Run(u">GETEXTERNALFIELDS a zero.txt b 0\n")[0], "SetExternalFieldsFlag 0");

  // A missing file is reported in a box; nothing changes.
  EXPECT_EQ(Run(u">GETEXTERNALFIELDS a none.txt b 0\n>GETEXTERNALFIELDS a ..\\ext.txt b 0\n>GETEXTERNALFIELDS a ext.txt b\n"),
            (Log{"SetVersionHeaders", "ShowFirstPage"}));
  const auto box = TakeLastMessageBox(machine_.machine());
  ASSERT_TRUE(box.has_value());
  EXPECT_EQ(box->text, u"An external reg file is missing.");
  EXPECT_EQ(box->type, static_cast<UINT>(MB_OK | MB_TOPMOST | MB_ICONQUESTION));
  // Still holds the field from zero.txt. The three failed directives must not empty the list
  // before they know that there is a file to read.
  EXPECT_EQ(Fields(controller_.GetFieldList(1)), (Texts{"PROD:X"}));
  EXPECT_EQ(Notes(), (Texts{"1 missing GETEXTERNALFIELDS: none.txt", "2 refused GETEXTERNALFIELDS: ..\\ext.txt",
                            "3 refused GETEXTERNALFIELDS"}));
}

// A controller with a window of its own, as the program's is.
class WindowedController : public kittest::RecordingController {
 public:
  // Creates a real top-level window, since a posted message needs a window handle to go to.
  // SetWindow gets the address of the member, so the window lives as long as this controller.
  WindowedController() {
    window_.CreateEx(0, nullptr, u"", WS_POPUP, RECT{0, 0, 10, 10}, nullptr, 0);
    SetWindow(&window_);
  }

 private:
  CWnd window_;
};

TEST_F(PageScriptReaders, AutoLanguageIsPostedToTheControllersWindow) {
  WindowedController windowed;
  // Makes WIND return this controller in place of the fixture's. The lambda hands out the address
  // of a local, so the object has to outlive the Run below.
  reader_.SetWindFactory([&](const PageScriptArguments&) { return &windowed; });
  Run(u">WIND HOLD 0 0 10 10 0 T\n>AUTOLANGUAGE\n>END");
  MSG message{};
  // The message is posted, not sent, so it is still in the queue after Run. PM_REMOVE takes it
  // out, and the second look, which covers all windows of this thread, then proves that just one
  // was posted.
  ASSERT_TRUE(PeekMessageW(&message, windowed.GetWindow()->m_hWnd, 0, 0, PM_REMOVE));
  EXPECT_EQ(message.message, 0x433u);
  EXPECT_FALSE(PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(PageScriptPages, IniFilesFillListsAndFields) {
  kittest::PlantFile(u"C:\\Data\\zivu.ini", "[Product_Language_Mappings]\r\nEN=ENU\r\n");
  // Items are read by counting keys up from 0. The empty value at 1 is passed over, but the absent
  // key 3 ends the list, so 4 is not reached.
  kittest::PlantFile(u"C:\\Data\\whprENU.ini", "[Which_Product]\r\n0=Speaker^SPK\r\n1=\r\n2=Pod^POD\r\n4=never\r\n");
  // The controller is asked with the whole text, placeholders included. The script writes each
  // backslash doubled, and the reader turns the pair into one before this lookup.
  controller_.fields[u"<$APP.ExeDirectory>\\whpr<_PLM>.ini"] = u"C:\\Data\\whprENU.ini";
  controller_.fields[u"<LANG>"] = u"EN";
  const Log log = Run(
      u">LIST Which_Product\r\nSelect One^_nil\r\n<LoadedItems>\r\nOther^OTH\r\n"
      u">FIELDFROMINI _PLM C:\\\\Data\\\\zivu.ini Product_Language_Mappings <LANG> EN\r\n"
      u">FIELDFROMINI _DEF C:\\\\Data\\\\zivu.ini Product_Language_Mappings XX \"DE\"\r\n"
      u">LISTFROMINI Which_Product \"<$APP.ExeDirectory>\\\\whpr<_PLM>.ini\" Which_Product\r\n"
      u">LISTFROMINI New C:\\\\Data\\\\whprENU.ini Which_Product\r\n"
      u">LISTFROMINI Up C:\\\\Data\\\\..\\\\whprENU.ini Which_Product\r\n"
      u">FIELDFROMINI _UP ..\\\\zivu.ini Product_Language_Mappings EN x\r\n"
      u">PREFFILE prefs.dat\r\n>PREFFILE ..\\prefs.dat\r\n");
  // EN is found and gives ENU. XX is not in the section, so the quoted default DE is used.
  EXPECT_EQ(log, (Log{"SetListField U _PLM ENU", "SetListField U _DEF DE", "LoadPrefFile prefs.dat", "SetVersionHeaders",
                      "ShowFirstPage"}));
  auto items = [](const HgStringList* list) { return std::vector<std::u16string>(list->begin(), list->end()); };
  // The loaded items take the place of the <LoadedItems> line and keep the entries before and
  // after it. Where no such list exists, as with New below, LISTFROMINI creates it.
  EXPECT_EQ(items(reader_.FindList(u"Which_Product")),
            (std::vector<std::u16string>{u"Select One^_nil", u"Speaker^SPK", u"Pod^POD", u"Other^OTH"}));
  EXPECT_EQ(items(reader_.FindList(u"New")), (std::vector<std::u16string>{u"Speaker^SPK", u"Pod^POD"}));
  // A path that climbs with .. is refused even when it starts at a drive, and no empty list is
  // left behind under that name.
  EXPECT_EQ(reader_.FindList(u"Up"), nullptr);
  EXPECT_EQ(Notes(), (Texts{"9 refused LISTFROMINI: C:\\Data\\..\\whprENU.ini", "10 refused FIELDFROMINI: ..\\zivu.ini",
                            "12 refused PREFFILE: ..\\prefs.dat"}));
}

// Every directive the shipped script does not use, in one script.
TEST_F(PageScriptReaders, TheOtherDirectives) {
  // The reader is given the address of this list, so it has to stay alive through the Run. Its
  // single field is the 1 in AddHeaderFields 1.
  FieldList commandLine;
  commandLine.SetValue(FourCharCode("PRNM"), u"X");
  reader_.SetCommandLineFields(&commandLine);
  controller_.registry[u"Software\\Maker\\Value"] = u"7";
  // The padding shows that the answer is trimmed before it is stored as CPUN.
  controller_.wmiAnswer = u"  model  ";
  // The first SETHEADER asks for =CAPT:1 before STRINGTABLE defines it and passes without a note.
  // The same directive after the table has a value and is stopped by the missing controller
  // instead. In a\x40b exactly two hex digits are taken, giving a@b, although b is a hex digit
  // too.
  const Log log = Run(
      u">SETFIELD FNAM  Ann  \n>SETFIELD LNAM _\n>SETFIELD CITY    \n>SETHEADER PROD =CAPT:1\n"
      u">STRINGTABLE CAPT ENGL\n1 Registration\n"
      u">SETHEADER PROD =CAPT:1\n>SETINITIALVALUE EMAL a\\x40b\n>SETBLANKVALUE ZIPC x\n"
      u">WIND HOLD 0 0 10 10 0 T\n"
      u">SETFIELD FNAM  Ann  \n>SETFIELD LNAM _\n>SETHEADER PROD =CAPT:1\n>SETINITIALVALUE EMAL a\\x40b\n"
      u">SETBLANKVALUE ZIPC x\n"
      u">SERNUMCREATE SRNM extra\n>WEBREGSITE http://example.test/reg more\n>USELIST\n"
      u">DEFAULTFLAG 2 rest\n>REMINDID 2100 rest\n>SETMAIL N  someone@example.test  \n>GETCOMMANDLINEHEADERS\n"
      u">REGSUCCESSPAGE QUIT\n>SETFONTCOLOR 255 0 0 x\n>SETFONTWEIGHT 700 x\n>FTPREDIRECTLOC  ftp://x \n"
      u">DEFAULTCANCELCMD 811\n>SYSTEMINFO CTYP 0x10 x\n>SYSTEMINFO ???? 0\n>SYSTEMINFO HDSZ 1\n"
      u">GETREGISTRY REGV Local Header 1 Software\\Maker\\Value\r\n>GETREGISTRY NONE U U 0 Software\\None\n"
      u">DOLISTSUBS thankyouURLs\n>APPCLEANUP SP\n>SYSPARAMETER CPUSPD CPUS\n>SETSTARTPAGES 1 3 5\n"
      u">IPREDIRECTLOC ip\n>RPCREDIRECTLOC http://example.test/droplocs/crv2.rpc\n>GENUNIQUEREGID 8 FNAMLNAM\n"
      u">GENUNIQUEREGKEY key\n>DERIVE TOKN <FNAM>-<LNAM>\n>REMINDLINK _Product Registration\n"
      u">REMINDDAYS 14\n>REGKEY PRNM\n>RESUPDATE A\n>REMINDFLAGS 0x2 x\n"
      u">WMIQUERY CPUN \"SELECT * FROM Win32_Processor\" Name 1\n"
      u">ACCESSIBILITY -all, +contrast\n>SETPAGEBACKGROUND TOP 0x1\n>SETPAGECOLOR 255 255 255\n"
      u">SETRADIOCOLOR 1 2 3\n>BACKUPREGMETHOD MAIL\n>MFGRCONSTRAINT\n"
      u">CONSTRAINT FNAM 1 0 25\n>SETCONSTRAINTTRIES FNAM 3 CNST 17\n>MASK _CZP 0x00020001 A0AS0A0 SSSSSSS\n"
      u">LIST Order\nFNAM\n>OUTPUTORDER Order\n>OUTPUTORDER None\n"
      u">FONT Small MS_Shell_Dlg 8 L\n>METHODPAGE -MTH 0 0 616 480 1202 Method\n>SETERRORHANDLER -ERR page\n>RULE  NXTC ;RPC 1 2\n"
      u">MODEMPAGE -DEM 0 0 616 480 1203 Modem\n>SETPHONES 555-0100 555-0199\n"
      u">COUNTRYDIALER CTRY 0 0 200 60 9\n>CLEARBUTTON -CLR 0 0 5 5 -1 2000 0x800000 _\n"
      u">HORIZRULE -HR1 0 0 600 2 0\n>MASKEDIT _CZP -80 +0 150 20 _\n>EDIT FNAM 0 0 150 40 _\n"
      u">SETCONSTRAINT _CZP _CZP\n>SETCONSTRAINT FNAM   FNAM  \n>SETCONSTRAINT XXXX FNAM\n"
      u">SUBCAPTION -SUB 0 0 100 20 Hello <FNAM>\n>HOVERBUTTON -HOV 0 0 20 20 -1 2001 Hover^data\n"
      u">MULTIGROUP MULT 0 0 100 20 -1 0x2000\n>WEBVIEW -WEB 0 0 300 200 0x800000\n>ENDGROUP\n"
      u">SETPAGECOLOR -1 -1 -1\n>SETRADIOCOLOR -1 -1 -1\n>END\n");
  // A registry value that is not found is asked for but sets no field, as with NONE. RULE keeps
  // its leading blank, REMINDLINK loses its leading underscore, and SETPHONES goes both to the
  // modem page and to the controller.
  EXPECT_EQ(log, (Log{
                     "Create WIND HOLD 0,0,10,10 title=T",
                     "SetReader",
                     "SetFlagsText FLAGS=X",
                     "SetNumberSourceLocation ",
                     "SetListField U FNAM Ann",
                     "SetListField H PROD Registration",
                     "SetListField P EMAL a@b",
                     "SetListField B ZIPC x",
                     "SetSerialNumberCode SRNM",
                     "SetWebRegSite http://example.test/reg",
                     "SetReminderId 2100",
                     "SetMailOptions N|someone@example.test",
                     "AddHeaderFields 1",
                     "SetRegSuccessPage QUIT",
                     "SetFtpRedirectLoc ftp://x",
                     "SetDefaultCancelCommand 811",
                     "GetSystemInfo 3 16",
                     "SetListField U CTYP info3",
                     "GetSystemInfo 10 1",
                     "SetListField U HDSZ info0",
                     "ReadRegistryText L Software\\Maker\\Value hex",
                     "SetListField H REGV 7",
                     "ReadRegistryText U Software\\None",
                     "SubstituteListItems thankyouURLs",
                     "SetCleanupFlags SP",
                     "GetSysParameter CPUSPD",
                     "AddSysParameterField CPUS value of CPUSPD",
                     "SetStartPages 1 3 5",
                     "SetIpRedirectLoc ip",
                     "SetRpcRedirectLoc http://example.test/droplocs/crv2.rpc",
                     "SetUniqueRegId 8 FNAMLNAM",
                     "SetUniqueRegKey key",
                     "SetReminderLink Product Registration",
                     "SetReminderDays 14",
                     "SetRegKeyCode PRNM",
                     "SetResUpdateMode A",
                     "QueryWmi SELECT * FROM Win32_Processor|Name",
                     "SetListField H CPUN model",
                     "SetBackupRegMethod MAIL",
                     "SetOutputOrder Order",
                     "Create FONT name=Small face=MS_Shell_Dlg size=8 align=L",
                     "Create METHODPAGE -MTH 0,0,616,480 id=1202 'Method'",
                     "AddPage -MTH 2",
                     "SetErrorHandler -MTH -ERR p",
                     "AddRule -MTH ' NXTC ;RPC 1 2'",
                     "Create MODEMPAGE -DEM 0,0,616,480 id=1203 'Modem'",
                     "AddPage -DEM 0",
                     "ModemPhones -DEM 555-0100 555-0199",
                     "SetPhones 555-0100 555-0199",
                     "Create COUNTRYDIALER CTRY 0,0,200,60 id=9 in -DEM",
                     "SetFont CTRY Small",
                     "Create CLEARBUTTON -CLR 0,0,5,5 id=-1 user=2000 flags=8388608 '_' in -DEM",
                     "SetFont -CLR Small",
                     "Create HORIZRULE -HR1 0,0,600,2 in -DEM",
                     "Create MASKEDIT _CZP -80,0,70,20 options=16384 '_' in -DEM",
                     "SetFont _CZP Small",
                     "Create EDIT FNAM 0,0,150,40 '_' in -DEM",
                     "SetFont FNAM Small",
                     "Create SUBCAPTION -SUB 0,0,100,20 'Hello <FNAM>' in -DEM",
                     "SetFont -SUB Small",
                     "Create HOVERBUTTON -HOV 0,0,20,20 id=-1 user=2001 'Hover^data' in -DEM",
                     "Create MULTIGROUP MULT 0,0,100,20 id=-1 flags=8192 in -DEM",
                     "Create WEBVIEW -WEB 0,0,300,200 flags=8388608 in MULT",
                     "EndGroup MULT",
                     "SetVersionHeaders",
                     "ShowFirstPage",
                 }));
  // Values that are empty or "_" set nothing; before WIND nothing is set.
  EXPECT_EQ(Notes(), (Texts{"1 ignored SETFIELD: no controller", "7 ignored SETHEADER: no controller",
                            "8 ignored SETINITIALVALUE: no controller", "9 ignored SETBLANKVALUE: no controller",
                            "29 missing SYSTEMINFO: ????", "60 missing OUTPUTORDER: None",
                            "74 missing SETCONSTRAINT: XXXX"}));
  // Compares addresses: the control refers to the registered constraint itself. _CZP's comes from
  // MASK and FNAM's from CONSTRAINT.
  EXPECT_EQ(controller_.FindByCode(FourCharCode("_CZP"))->GetConstraint(), Constraint::Find(u"_CZP"));
  EXPECT_EQ(controller_.FindByCode(FourCharCode("FNAM"))->GetConstraint(), Constraint::Find(u"FNAM"));
  // The cast gives null both when nothing is found and when the constraint is of another type, so
  // the assertion below covers both.
  const auto* markUp = dynamic_cast<const MFGRConstraint*>(Constraint::Find(u""));
  ASSERT_NE(markUp, nullptr);
  EXPECT_EQ(markUp->GetController(), &controller_);
  // DERIVE stores its pattern as written; the placeholders are not filled in while parsing.
  EXPECT_EQ(Fields(controller_.GetFieldList(6)), (Texts{"TOKN:<FNAM>-<LNAM>"}));
  const PageScriptSettings& settings = PageScriptSettings::Get();
  EXPECT_EQ(settings.defaultFlags, 2u);
  EXPECT_EQ(settings.fontWeight, 700);
  EXPECT_EQ(settings.fontColour, (HgColour{255, 0, 0}));
  EXPECT_EQ(settings.reminderFlags, 2u);
  EXPECT_EQ(settings.pageBackground, u"TOP");
  EXPECT_EQ(settings.pageBackgroundFlags, 1u);
  // Both colours were set earlier in the script; three parts of -1 take them away again.
  EXPECT_FALSE(settings.pageColour.has_value());
  EXPECT_FALSE(settings.radioColour.has_value());
  // The options are applied from left to right: -all clears them and +contrast then leaves that
  // one alone.
  EXPECT_EQ(AccessibilitySettings::Get().GetOptions(), AccessibilitySettings::kContrast);
}

}  // namespace
