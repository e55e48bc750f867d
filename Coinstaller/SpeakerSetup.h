// Finds the DirectSound device described by the location text and sets it to 5.1.
#pragma once

#include <string>

namespace coinst {

// Returns true when a device matched and its configuration was set; failures are silent.
bool ConfigureSpeakersFor(const std::u16string& locationText);

}  // namespace coinst
