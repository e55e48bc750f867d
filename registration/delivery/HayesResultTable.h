// The modem replies the Hayes layer recognises: each row's verbal and numeric form and its code.
#pragma once

#include <optional>
#include <string_view>

#include "win/types.h"

struct HayesResult {
  std::string_view verbal;
  std::string_view numeric;
  LONG code;
};

// The rows in their order; matching searches them from the last one back.
extern const HayesResult HayesResultTable[14];

// The first row whose verbal form, else whose numeric form, occurs in the reply, searching each
// form from the last row to the first.
const HayesResult* FindHayesResult(std::string_view reply);
