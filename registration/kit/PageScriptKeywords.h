// The page script's directives: their keywords, in code order (a directive's code is its index).
#pragma once

#include <array>
#include <string_view>

// Ties each page-script directive to its keyword by position alone: a code is the index of its
// keyword in PageScriptKeywords, and FindPageScriptCode turns a word from the script into that
// index for the reader's switch. The codes run from 0 without gaps, so kList is 0 with LIST and
// kPage is 3 with PAGE. kDirectiveCount must stay last, since it sizes the table. A new directive
// goes at the same place in both lists. Code and keyword may be spelled differently, as kComment
// with CMNT and kEndScript with END.
enum PageScriptCode : int {
  kList, kFont, kWind, kPage, kMethodPage, kModemPage, kUseFont, kCaption, kCheckBox, kRadioButton,
  kPushButton, kGraphic, kHoverButton, kToggleButton, kBasicGroup, kCheckGroup, kGroup, kMultiGroup, kEndGroup,
  kEdit, kPopup, kSetField, kSetHeader, kSetInitialValue, kRule, kSerNumCreate, kSetPhones, kConstraint,
  kSetConstraint, kWebRegSite, kUseList, kCombo, kCountryDialer, kDataHolder, kStringTable, kDefaultFlag, kSkip,
  kEndSkip, kRemindId, kClearButton, kHorizRule, kSetMail, kComment, kBox, kGetCommandLineHeaders,
  kRegSuccessPage, kSetFontColor, kFtpRedirectLoc, kDefaultCancelCmd, kInclude, kSetFontWeight, kMaskEdit, kMask,
  kSystemInfo, kDateField, kMfgrConstraint, kGetRegistry, kDoListSubs, kAppCleanup, kSysParameter,
  kSetBlankValue, kGetExternalFields, kSetStartPages, kIpRedirectLoc, kRpcRedirectLoc, kGenUniqueRegId,
  kGenUniqueRegKey, kDerive, kSubCaption, kAutoLanguage, kSetConstraintTries, kPrefFile, kRemindLink,
  kRemindDays, kRegKey, kResUpdate, kHyperlink, kRemindFlags, kWmiQuery, kAttachment, kAttach, kAccessibility,
  kSetErrorHandler, kOutputOrder, kWebView, kGraphicButton, kSetPageBackground, kSetPageColor,
  kBackupRegMethod, kListFromIni, kFieldFromIni, kSetRadioColor, kEndScript,
  kDirectiveCount
};

// Too many entries fail to compile, but too few do not: the tail is then filled with empty views,
// and the keywords after the gap get their neighbour's code. Without FONT, for example, WIND would
// move to index 1 and run as kFont.
inline constexpr std::array<std::u16string_view, kDirectiveCount> PageScriptKeywords = {
    u"LIST", u"FONT", u"WIND", u"PAGE", u"METHODPAGE", u"MODEMPAGE", u"USEFONT", u"CAPTION", u"CHECKBOX",
    u"RADIOBUTTON", u"PUSHBUTTON", u"GRAPHIC", u"HOVERBUTTON", u"TOGGLEBUTTON", u"BASICGROUP", u"CHECKGROUP",
    u"GROUP", u"MULTIGROUP", u"ENDGROUP", u"EDIT", u"POPUP", u"SETFIELD", u"SETHEADER", u"SETINITIALVALUE",
    u"RULE", u"SERNUMCREATE", u"SETPHONES", u"CONSTRAINT", u"SETCONSTRAINT", u"WEBREGSITE", u"USELIST",
    u"COMBO", u"COUNTRYDIALER", u"DATAHOLDER", u"STRINGTABLE", u"DEFAULTFLAG", u"SKIP", u"ENDSKIP",
    u"REMINDID", u"CLEARBUTTON", u"HORIZRULE", u"SETMAIL", u"CMNT", u"BOX", u"GETCOMMANDLINEHEADERS",
    u"REGSUCCESSPAGE", u"SETFONTCOLOR", u"FTPREDIRECTLOC", u"DEFAULTCANCELCMD", u"INCLUDE", u"SETFONTWEIGHT",
    u"MASKEDIT", u"MASK", u"SYSTEMINFO", u"DATEFIELD", u"MFGRCONSTRAINT", u"GETREGISTRY", u"DOLISTSUBS",
    u"APPCLEANUP", u"SYSPARAMETER", u"SETBLANKVALUE", u"GETEXTERNALFIELDS", u"SETSTARTPAGES",
    u"IPREDIRECTLOC", u"RPCREDIRECTLOC", u"GENUNIQUEREGID", u"GENUNIQUEREGKEY", u"DERIVE", u"SUBCAPTION",
    u"AUTOLANGUAGE", u"SETCONSTRAINTTRIES", u"PREFFILE", u"REMINDLINK", u"REMINDDAYS", u"REGKEY", u"RESUPDATE",
    u"HYPERLINK", u"REMINDFLAGS", u"WMIQUERY", u"ATTACHMENT", u"ATTACH", u"ACCESSIBILITY", u"SETERRORHANDLER",
    u"OUTPUTORDER", u"WEBVIEW", u"GRAPHICBUTTON", u"SETPAGEBACKGROUND", u"SETPAGECOLOR", u"BACKUPREGMETHOD",
    u"LISTFROMINI", u"FIELDFROMINI", u"SETRADIOCOLOR", u"END",
};

// The directive's code, or -1 for a keyword not in the table (case matters).
int FindPageScriptCode(std::u16string_view keyword);
