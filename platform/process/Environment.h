// The machine's environment: the variables Windows sets for the user's session, whose folders are
// the machine's known folders (so they follow its Windows version), and the program search PATH.
// Every program on the machine sees the same environment. Tests may set or remove variables.
#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "platform/machine/Machine.h"

namespace platform {

class Environment : public Machine::Component {
 public:
  explicit Environment(Machine& machine) : machine_(machine) {}
  static Environment& Current() { return Machine::Current().Get<Environment>(); }

  // Names are compared without regard to case; empty when the variable is not set.
  std::optional<std::u16string> Get(std::u16string_view name) const;
  // Each %NAME% of a set variable replaced by its value. Other text stays as it stands: an unknown
  // name with its percent signs, and a percent sign without a partner.
  std::u16string Expand(std::u16string_view text) const;

  // Test controls: a value for a variable, or (nullopt) none at all.
  void Set(std::u16string_view name, std::optional<std::u16string> value);

 private:
  std::optional<std::u16string> Standard(std::u16string_view upperName) const;

  Machine& machine_;
  mutable std::mutex mutex_;
  std::map<std::u16string, std::optional<std::u16string>, std::less<>> changed_;  // by upper-case name
};

}  // namespace platform
