// Languages whose page script is that of another language, registered by the application.
#pragma once

#include "registration/kit/LangCode.h"

// Adds or replaces the alias of a code.
void SetLanguageAlias(const LangCode& code, const LangCode& alias);
// The alias registered for the code, or the code itself.
LangCode LookupLanguageAlias(const LangCode& code);
