/*
 * Builds four-byte codes from a number or a script stream and gives them back as text or raw
 * bytes. The readers start from Zero, so bytes they do not fill stay NUL.
 */
#include "registration/kit/FourCharCode.h"

#include "registration/kit/HgStrStream.h"
#include "registration/kit/ScriptReading.h"

FourCharCode FourCharCode::FromValue(DWORD value) {
  FourCharCode code = Zero();
  // Low byte first: 0x4D414E46 gives 46 4E 41 4D, "FNAM".
  for (size_t i = 0; i < code.bytes_.size(); ++i) code.bytes_[i] = static_cast<BYTE>((value >> (8 * i)) & 0xFF);
  return code;
}

FourCharCode FourCharCode::Zero() { return FourCharCode(std::u16string_view()); }

FourCharCode FourCharCode::Read(HgStrStream& stream) {
  SkipWhiteSpace(stream);
  FourCharCode code = Zero();
  // Keeps the low byte of each character; a stream that ends after "AB" leaves the last two bytes
  // NUL.
  for (size_t i = 0; i < code.bytes_.size() && !stream.AtEnd(); ++i) code.bytes_[i] = static_cast<BYTE>(stream.Get() & 0xFF);
  return code;
}

std::u16string FourCharCode::Text() const { return TextOfBytes(bytes_); }

void FourCharCode::GetText(WCHAR* buffer) const {
  if (buffer == nullptr) return;
  // Copies all four bytes even past a NUL, where a reader of the terminated text stops.
  for (size_t i = 0; i < bytes_.size(); ++i) buffer[i] = static_cast<WCHAR>(bytes_[i]);
  buffer[bytes_.size()] = u'\0';
}

void FourCharCode::CopyBytes(BYTE* out) const {
  if (out == nullptr) return;
  for (size_t i = 0; i < bytes_.size(); ++i) out[i] = bytes_[i];
}
