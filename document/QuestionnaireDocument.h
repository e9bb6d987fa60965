// The questionnaire as a document: its state becomes the report data and the report data the
// laid-out pages with the answers they carry. Writing the bytes is pdf/PdfDocument.h; writing the
// file, with the system's fonts, compressor and stamp, is system/SaveQuestionnaire.h.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "answers/Answers.h"
#include "answers/SavedQuestionnaire.h"
#include "model/Error.h"
#include "model/OrderCodeFill.h"
#include "model/Questionnaire.h"
#include "report/FontMetrics.h"
#include "report/Page.h"
#include "report/ReportData.h"

namespace vvgron {

struct BuiltDocument {
    std::vector<Page> pages;
    std::shared_ptr<const FontMetrics> metrics;
    std::string answers;  // the answers file that the PDF carries
};

// Where a build takes the document's font metrics from.
using MetricsLoader = std::function<Result<std::shared_ptr<const FontMetrics>>()>;

// Resolves the fonts and lays the pages out; the file will carry `answers`. Fails only when no
// usable face stands for Arial.
Result<BuiltDocument> BuildQuestionnaireDocument(const ReportData& data, std::string answers,
                                                 const MetricsLoader& loadMetrics);

// Refuses a text longer than its field's limit (CheckFieldLengths) rather than cut it; then
// binds the questionnaire's selection and form and builds as above with the answers that
// reopen the questionnaire as it stands (AnswersOf, SerialiseAnswers).
Result<BuiltDocument> BuildQuestionnaireDocument(const Questionnaire& questionnaire,
                                                 const MetricsLoader& loadMetrics);

// How many pages the questionnaire comes to once its selection and form are bound and laid
// out with `loadMetrics`: the pages of the PDF that a save writes. Nothing is written. Fails
// only when no usable face stands for Arial.
Result<std::size_t> LaidOutPageCount(const Questionnaire& questionnaire,
                                     const MetricsLoader& loadMetrics);

// What an answers file or a saved questionnaire opens to.
struct OpenedQuestionnaire {
    Answers answers;                       // as ReadQuestionnaireInput reads them
    Questionnaire questionnaire;           // a fresh one with the answers applied
    std::vector<OrderCodeChoice> choices;  // the parts of an order code that were a choice
};

// The answers of an answers file or of a saved questionnaire, as ReadQuestionnaireInput reads
// them, applied to a fresh questionnaire (ApplyAnswersOrFillFromCode); a saved questionnaire's
// only when its PDF counts as many pages as that questionnaire lays out to
// (CheckSavedPageCount), so that a merged or rewritten file is not taken for the questionnaire
// it carries. Errors: those of ReadQuestionnaireInput, what a fresh questionnaire refuses of
// the answers, the pages that do not agree, and fonts that cannot be loaded to count them.
Result<OpenedQuestionnaire> OpenQuestionnaireInput(std::string_view bytes,
                                                   const AttachmentReader& readAttachment,
                                                   const MetricsLoader& loadMetrics);

}  // namespace vvgron
