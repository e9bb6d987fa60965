// Opening what a questionnaire was saved as: an answers file, or a PDF that carries one.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "Answers.h"
#include "Error.h"

namespace vvgron {

// Reads the whole file at `path` ("-": standard input) into `bytes`; the errno value of the
// failed open or read otherwise (EISDIR for a folder).
std::optional<int> ReadWholeFile(const std::string& path, std::string& bytes);

// Whether `bytes` are a PDF file: they start with "%PDF-" (after white space, if any).
bool LooksLikePdf(std::string_view bytes);

// The embedded file kAnswersFileName of a saved questionnaire, read with qpdf. Errors say
// which: the bytes are no readable PDF (damaged), or a PDF without that attachment.
Result<std::string> AttachedAnswers(std::string_view pdf);

// The answers of an answers file or of a saved questionnaire, told apart by content
// (LooksLikePdf), never by a name. An attachment that is no valid answers file is an error
// that names the attachment.
Result<Answers> ReadQuestionnaireInput(std::string_view bytes);

}  // namespace vvgron
