// The one formatting core behind every printf-style entry point.
#pragma once

#include <string>
#include <string_view>

#include "platform/format/FormatArgSource.h"
#include "platform/format/FormatSink.h"

namespace platform {

struct FormatRules {
  // The format and the output are narrow text, carried one byte per unit (U+0000 to U+00FF):
  // %s and %c take narrow arguments, %S and %C wide ones.
  bool narrow = false;
  // The system's wsprintf instead of the C runtime: no floating point, no *, no + or blank
  // flag, no %o; narrow and wide text convert through the machine's ANSI code page.
  bool system = false;
  // Arguments come from the checked form: a conversion that cannot be given one stays text.
  bool checked = false;
};

class Formatter {
 public:
  Formatter(FormatRules rules, FormatArgSource& args, FormatSink& sink) : rules_(rules), args_(args), sink_(sink) {}

  // False when the call fails: narrow output of wide text above U+00FF (the C runtime's classic
  // locale cannot write it), or a %n.
  bool Run(std::u16string_view format);

 private:
  struct Directive;
  enum class Outcome { Done, Literal, Failed };

  Directive Parse(std::u16string_view format, std::size_t percent) const;
  Outcome Convert(Directive directive);
  void Integer(const Directive& directive, const FormatValue& value);
  void Floating(const Directive& directive, double value);
  void Character(const Directive& directive, const FormatValue& value);
  Outcome Text(const Directive& directive, const FormatValue& value);
  // Writes prefix, zeros and the body of bodyLength units that body() writes, padded to the
  // width with blanks, or with zeros after the prefix when zeroFill.
  template <class Body>
  void Emit(const Directive& directive, std::u16string_view prefix, std::size_t zeros, std::size_t bodyLength, bool zeroFill,
            Body body);

  bool WideArgument(const Directive& directive) const;
  bool NarrowToOutput(std::string_view narrow, std::u16string& out) const;
  bool WideToOutput(std::u16string_view wide, std::u16string& out) const;

  FormatRules rules_;
  FormatArgSource& args_;
  FormatSink& sink_;
};

}  // namespace platform
