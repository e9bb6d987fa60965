// A reader's first look at a PDF file: the cross-reference table and the objects it points at.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vvgron {

// Checks that `pdf` starts with a PDF header and ends with "startxref", the offset of a
// classic cross-reference table and "%%EOF"; that the table's first subsection starts at
// object 0 and covers every object, with entry 0 free and every other entry in use at a
// distinct offset where "N 0 obj" begins, each object ending with "endobj" before the next
// one or the table begins; and that the trailer's /Size is the number of entries. Returns
// the first fault found, in words, or nullopt for a sound file.
std::optional<std::string> CrossReferenceFault(std::string_view pdf);

}  // namespace vvgron
