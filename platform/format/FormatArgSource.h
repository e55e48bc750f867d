// Where the core's arguments come from: a C va_list, or a list of typed arguments.
#pragma once

#include <cstdarg>
#include <span>

#include "win/format.h"

namespace platform {

class FormatArgSource {
 public:
  virtual ~FormatArgSource() = default;
  // The values of the next arguments, one per kind. False, taking nothing, when the source
  // cannot supply arguments of those kinds.
  virtual bool Take(std::span<const FormatKind> kinds, std::span<FormatValue> values) = 0;
};

// Trusts the format, as the C runtime does: reads whatever the conversion asks for.
class VaListArgs final : public FormatArgSource {
 public:
  explicit VaListArgs(va_list args) { va_copy(args_, args); }
  ~VaListArgs() override { va_end(args_); }
  VaListArgs(const VaListArgs&) = delete;
  VaListArgs& operator=(const VaListArgs&) = delete;

  bool Take(std::span<const FormatKind> kinds, std::span<FormatValue> values) override;

 private:
  va_list args_;
};

// Gives the next arguments only when their kinds match.
class ListArgs final : public FormatArgSource {
 public:
  explicit ListArgs(std::span<const FormatArg> args) : args_(args) {}

  bool Take(std::span<const FormatKind> kinds, std::span<FormatValue> values) override;

 private:
  std::span<const FormatArg> args_;
  std::size_t next_ = 0;
};

}  // namespace platform
