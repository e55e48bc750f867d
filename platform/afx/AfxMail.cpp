#include "afx/AfxMail.h"

#include "platform/machine/Machine.h"

namespace {

// The process is the machine's running program: its mail state lives and ends with the machine.
struct MailStateOfMachine : platform::Machine::Component {
  AFX_MAIL_STATE state;
};

}  // namespace

AFX_MAIL_STATE* AfxGetMailState() { return &platform::Machine::Current().Get<MailStateOfMachine>().state; }

LPCWSTR AfxFrameworkText(UINT nID) {
  switch (nID) {
    case AFX_IDP_FAILED_MAPI_LOAD: return u"Unable to load mail system support.";
    case AFX_IDP_INVALID_MAPI_DLL: return u"Mail system DLL is invalid.";
    default: return nullptr;
  }
}
