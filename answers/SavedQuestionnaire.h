// Opening what a questionnaire was saved as: an answers file, or a PDF that carries one.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "answers/Answers.h"
#include "answers/AttachedFile.h"
#include "model/Error.h"

namespace vvgron {

// The most bytes read of an answers file or a saved questionnaire, and of the answers that a
// saved questionnaire carries once they are decoded. Real ones take a few kilobytes.
inline constexpr std::size_t kMaxInputBytes = std::size_t{32} << 20;

// The name of the answers file that a saved questionnaire carries.
inline constexpr std::string_view kAnswersFileName = "questionnaire.json";

// kMaxInputBytes for a message: "32 МиБ".
std::string InputLimitText();

// What an input larger than kMaxInputBytes is told.
std::string InputTooLargeText();

// What reads the embedded file `name` of a PDF, at most `maxBytes` of it as stored and decoded,
// and the pages that the PDF counts: qpdf on the desktop (system/PdfAttachment.h), PDF.js in
// the browser.
using AttachmentReader = std::function<PdfAttachment(std::string_view pdf, const std::string& name,
                                                     std::size_t maxBytes)>;

// Whether `bytes` are a PDF file: they start with "%PDF-" (after white space, if any).
bool LooksLikePdf(std::string_view bytes);

// The embedded file kAnswersFileName of a saved questionnaire, read by `readAttachment`, at most
// kMaxInputBytes of it as stored and decoded. It is taken only as the program stores it: as it
// is, or deflated once (one /FlateDecode, no /DecodeParms), and qpdf itself decodes no stream
// (a cross-reference stream is not read), repairs nothing and parses no more than
// kMaxPdfCrossReferenceLines, kMaxPdfTokens and kMaxPdfTokenBytes allow (AttachedFile.h).
// Errors say which: the bytes are no readable PDF (damaged, or in need of repair), the PDF is
// encrypted, it keeps its cross-references in a stream, reading it would parse more than a
// limit allows (naming it), it has no such attachment (as a program that rewrote it leaves
// it) or more than one, the attachment is stored otherwise, larger than the limit or its
// deflated data are damaged, or memory ran out.
Result<std::string> AttachedAnswers(std::string_view pdf, const AttachmentReader& readAttachment);

// Whether `bytes` can be taken for an answers file: after white space (and a UTF-8 byte order
// mark, if any) they start with "{" or "[" as JSON does, or they hold nothing else.
bool LooksLikeAnswersFile(std::string_view bytes);

// The answers of an answers file or of a saved questionnaire, told apart by content
// (LooksLikePdf, LooksLikeAnswersFile), never by a name. Bytes that look like neither are an
// error that says so; an attachment that is no valid answers file is an error that names the
// attachment.
Result<Answers> ReadQuestionnaireInput(std::string_view bytes,
                                       const AttachmentReader& readAttachment);

// The refusal of a saved questionnaire whose PDF counts `pdfPages` pages while its answers lay
// out to `laidOutPages` (0: the PDF gives no count): the file was merged with another or edited
// by another program. Nothing when the counts agree.
std::optional<Error> CheckSavedPageCount(std::size_t pdfPages, std::size_t laidOutPages);

}  // namespace vvgron
