// A displayer that records what reaches the channel: each WriteRaw as its text, each Clear as
// "<clear>", with the machine's tick count when it happened.
#pragma once

#include <string>
#include <vector>

#include "registration/kit/Displayer.h"
#include "win/time.h"

namespace kittest {

class RecordingDisplayer : public Displayer {
 public:
  struct Entry {
    std::u16string text;
    DWORD tick;
    bool operator==(const Entry&) const = default;
  };

  void Clear() override { entries.push_back({u"<clear>", GetTickCount()}); }

  std::vector<std::u16string> Texts() const {
    std::vector<std::u16string> texts;
    for (const auto& entry : entries) texts.push_back(entry.text);
    return texts;
  }
  // Everything written, run together.
  std::u16string Joined() const {
    std::u16string all;
    for (const auto& entry : entries) all += entry.text;
    return all;
  }

  std::vector<Entry> entries;

 protected:
  void WriteRaw(const WCHAR* text, int length) override {
    entries.push_back({std::u16string(text, static_cast<std::size_t>(length)), GetTickCount()});
  }
};

}  // namespace kittest
