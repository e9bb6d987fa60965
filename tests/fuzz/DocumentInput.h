// Fuzz inputs read as what a user typed and clicked, and the questionnaire file they give.
#pragma once

#include <string>
#include <string_view>

#include "Error.h"

namespace vvgron {

// The input's parts are separated by NUL bytes. The first holds the quantity (three bytes)
// and then clicks as pairs of bytes (parameter, option, each taken modulo the count); a click
// on an unavailable option is ignored, as the window ignores it. The next parts are typed
// into the organisation, address, contact, note, designation and spare-parts fields.
// Returns the PDF file, in memory, that saving the window would write.
Result<std::string> QuestionnairePdfFromInput(std::string_view input);

}  // namespace vvgron
