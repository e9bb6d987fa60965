// Opening what a questionnaire was saved as: an answers file, or a PDF that carries one.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "Answers.h"
#include "Error.h"

namespace vvgron {

// The most bytes read of an answers file or a saved questionnaire, and of the answers that a
// saved questionnaire carries once they are decoded. Real ones take a few kilobytes.
inline constexpr std::size_t kMaxInputBytes = std::size_t{32} << 20;

// The whole regular file at `path` ("-": standard input, a pipe or a device included), at most
// kMaxInputBytes of it. Nothing is read beyond kMaxInputBytes + 1 bytes, and the open never
// waits (a named pipe without a writer). Errors, their message the reason alone in Russian:
// the system's reason for a failed open or read, a folder, a named pipe, a device or a
// socket at `path`, and a file larger than kMaxInputBytes.
Result<std::string> ReadWholeFile(const std::string& path);

// Whether `bytes` are a PDF file: they start with "%PDF-" (after white space, if any).
bool LooksLikePdf(std::string_view bytes);

// The embedded file kAnswersFileName of a saved questionnaire, read with qpdf, at most
// kMaxInputBytes of it as stored and decoded. It is taken only as the program stores it: as it
// is, or deflated once (one /FlateDecode, no /DecodeParms), and qpdf itself decodes no stream
// (a cross-reference stream is not read), repairs nothing and parses no more than
// kMaxPdfCrossReferenceLines, kMaxPdfTokens and kMaxPdfTokenBytes allow (PdfAttachment.h).
// Errors say which: the bytes are no readable PDF (damaged, or in need of repair), the PDF
// keeps its cross-references in a stream, reading it would parse more than a limit allows
// (naming it), it has no such attachment or more than one, the attachment is stored
// otherwise, larger than the limit or its deflated data are damaged, or memory ran out.
Result<std::string> AttachedAnswers(std::string_view pdf);

// The answers of an answers file or of a saved questionnaire, told apart by content
// (LooksLikePdf), never by a name. An attachment that is no valid answers file is an error
// that names the attachment.
Result<Answers> ReadQuestionnaireInput(std::string_view bytes);

}  // namespace vvgron
