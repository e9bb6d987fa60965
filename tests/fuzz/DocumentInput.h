// Fuzz inputs read as what a user typed and clicked, and the questionnaire file they give.
#pragma once

#include <string>
#include <string_view>

#include "model/Error.h"
#include "model/FormFields.h"
#include "model/SelectionState.h"

namespace vvgron {

// The input's parts are separated by NUL bytes. The first holds the quantity (three bytes)
// and then clicks as pairs of bytes (parameter, option, each taken modulo the count); a click
// on an unavailable option is ignored, as the window ignores it. The next parts are typed
// into the organisation, address, contact, note, designation and spare-parts fields.
struct SavedInput {
    std::string pdf;  // the file, in memory, that saving the questionnaire writes
    Form fields;      // what the questionnaire held when it was saved
    SelectionState selection;
};
Result<SavedInput> SaveFromInput(std::string_view input);

// Whether the window could have held the texts as they are in `fields`: well-formed UTF-8, no
// line break in a single-line field, line breaks of the memo as CR LF. Only such fields come
// back unchanged from a saved file.
bool WindowCouldHold(const Form& fields);

}  // namespace vvgron
