/*
 * Sends one message through the MAPISendMail function of MAPI32.DLL. SetAddresses and SetBody must
 * come first, as Send refuses to run while the sender, recipient or subject is empty. Send then
 * loads the library, converts the texts to 8 bits and makes the call while ModalMailCall holds the
 * application disabled. The availability check is made once and its answer kept in the object.
 */
#include "registration/delivery/MAPIMailer.h"

#include <string_view>

#include "afx/AfxMail.h"
#include "afx/CWinApp.h"
#include "afx/CWnd.h"
#include "registration/kit/FourCharCode.h"
#include "registration/kit/StringTableMgr.h"
#include "win/files.h"
#include "win/libloader.h"
#include "win/mapi.h"
#include "win/profile.h"
#include "win/user.h"

namespace {

constexpr FourCharCode kMailerTexts("RGWN");
constexpr LONG kSubmissionFailed = 16;

std::u16string CutText(const char16_t* text) {
  // Null becomes an empty text, which later makes Send return false.
  if (text == nullptr) return {};
  const std::u16string_view view(text);
  return std::u16string(view.substr(0, MAPIMailer::kTextLength));
}

// The classic 8-bit form: U+00nn is byte n; any other character, a surrogate pair counting as
// one, becomes '?' so that the rest of the text survives.
std::string MailText(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (c <= 0xFF) {
      out.push_back(static_cast<char>(c));
      continue;
    }
    out.push_back('?');
    // Skips the second half of a valid pair, so one emoji gives one '?'. A lone surrogate gives
    // one as well.
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) ++i;
  }
  return out;
}

// The application made modal around the mail system's call: the modeless parts told, the
// top-level window disabled and the keyboard input taken; all of it undone when this ends.
class ModalMailCall {
 public:
  // The focus is noted first, before disabling the window and clearing the focus change it.
  ModalMailCall() : focus_(GetFocus()) {
    if (CWinApp* app = AfxGetApp()) app->EnableModeless(FALSE);
    if (CWnd* main = AfxGetMainWnd(); main != nullptr && main->GetSafeHwnd() != nullptr) {
      // The outermost window is disabled, not just the main one, which may be a child of it.
      // Without a main window top_ stays null and nothing is disabled.
      CWnd* top = main->GetTopLevelParent();
      top_ = top != nullptr ? top->GetSafeHwnd() : main->GetSafeHwnd();
    }
    if (top_ != nullptr) EnableWindow(top_, FALSE);
    SetFocus(nullptr);
  }
  ~ModalMailCall() {
    ReleaseCapture();
    // The window is enabled before the focus returns, because a disabled window cannot take it.
    if (top_ != nullptr) EnableWindow(top_, TRUE);
    // The focus window may have been destroyed during the mail call.
    if (focus_ != nullptr && IsWindow(focus_)) SetFocus(focus_);
    if (CWinApp* app = AfxGetApp()) app->EnableModeless(TRUE);
  }
  ModalMailCall(const ModalMailCall&) = delete;
  ModalMailCall& operator=(const ModalMailCall&) = delete;

  HWND Top() const { return top_; }

 private:
  HWND focus_;
  HWND top_ = nullptr;
};

}  // namespace

MAPIMailer::MAPIMailer() = default;

MAPIMailer::~MAPIMailer() { FreeBody(); }

void MAPIMailer::FreeBody() {
  // An owned body must come from new[] to match this delete[]. A borrowed one is left to its
  // owner.
  if (ownsBody_) delete[] body_;
  body_ = nullptr;
  ownsBody_ = false;
}

bool MAPIMailer::CanSend() { return IsMapiAvailable(); }

void MAPIMailer::SetAddresses(const char16_t* senderName, const char16_t* recipientAddress, const char16_t* subject) {
  sender_ = CutText(senderName);
  recipient_ = CutText(recipientAddress);
  subject_ = CutText(subject);
}

void MAPIMailer::SetBody(char* body, bool owns) {
  // The old body is freed first, so the new pointer must not be the body this object already owns.
  FreeBody();
  body_ = body;
  ownsBody_ = owns;
}

bool MAPIMailer::IsMapiAvailable() {
  if (availability_ != -3) return availability_ == 1;
  WCHAR path[MAX_PATH];
  // Only the success of the search counts; the path found is not used.
  const bool available = GetProfileIntW(u"Mail", u"MAPI", 0) != 0 &&
                         SearchPathW(nullptr, u"MAPI32.DLL", nullptr, MAX_PATH, path, nullptr) != 0;
  availability_ = available ? 1 : 0;
  return available;
}

bool MAPIMailer::Send() {
  const bool available = IsMapiAvailable();
  if (sender_.empty() || recipient_.empty() || subject_.empty() || !available) return false;

  AFX_MAIL_STATE* mail = AfxGetMailState();
  // The handle is kept in MFC's mail state, so a later Send finds the library already loaded.
  if (mail->m_hInstMail == nullptr) mail->m_hInstMail = LoadLibraryW(u"MAPI32.DLL");
  if (mail->m_hInstMail == nullptr) {
    AfxMessageBox(AFX_IDP_FAILED_MAPI_LOAD);
    return false;
  }
  const auto sendMail = reinterpret_cast<LPMAPISENDMAIL>(GetProcAddress(mail->m_hInstMail, "MAPISendMail"));
  if (sendMail == nullptr) {
    AfxMessageBox(AFX_IDP_INVALID_MAPI_DLL);
    return false;
  }

  // The MAPI structures below hold plain pointers into these strings, so the strings must live
  // unchanged until sendMail returns.
  std::string subject = MailText(subject_);
  std::string senderName = MailText(sender_);
  std::string recipientName = MailText(recipient_);
  // The address carries its type as a prefix, while the display name is the bare recipient text.
  std::string address = "SMTP:" + recipientName;
  std::string noAddress;
  std::string messageType = "IPM.Note";
  std::string dateReceived = "1998/03/15 10:12";
  MapiRecipDesc originator{0, MAPI_ORIG, senderName.data(), noAddress.data(), 0, nullptr};
  MapiRecipDesc recipient{0, MAPI_TO, recipientName.data(), address.data(), 0, nullptr};
  MapiMessage message{0,       subject.data(), body_, messageType.data(), dateReceived.data(), nullptr, 0, &originator,
                      1,       &recipient,     0,     nullptr};

  ULONG result = 0;
  {
    // The inner block ends the modal state right after the call, so the application is enabled
    // again before a failure message appears.
    ModalMailCall modal;
    result = sendMail(0, reinterpret_cast<ULONG_PTR>(modal.Top()), &message, MAPI_LOGON_UI, 0);
  }
  if (result == SUCCESS_SUCCESS) return true;
  // A cancelled send and a failed logon return false without a message from here.
  if (result != MAPI_USER_ABORT && result != MAPI_E_LOGIN_FAILURE)
    AfxMessageBox(GetTableString(u"Email submission attempt failed.", kSubmissionFailed, kMailerTexts).c_str());
  return false;
}
