#include "QuestionnaireDocument.h"

#include "Answers.h"
#include "Layout.h"
#include "PdfWriter.h"

namespace vvgron {
namespace {

// Buffers grown past this by an unusually long document are given back after its save.
constexpr std::size_t kKeptBufferBytes = 4 << 20;

}  // namespace

Result<BuiltDocument> BuildQuestionnaireDocument(const ReportData& data, std::string answers,
                                                 const MetricsLoader& loadMetrics) {
    auto metrics = loadMetrics();
    if (!metrics)
        return metrics.error();
    BuiltDocument document;
    document.metrics = metrics.value();
    document.pages = LayoutQuestionnaire(data, *document.metrics);
    document.answers = std::move(answers);
    return document;
}

Result<BuiltDocument> BuildQuestionnaireDocument(const Questionnaire& questionnaire,
                                                 const MetricsLoader& loadMetrics) {
    if (std::optional<Error> tooLong = CheckFieldLengths(questionnaire.Fields()))
        return *tooLong;
    return BuildQuestionnaireDocument(
        BindReportData(questionnaire.Selection(), questionnaire.Fields()),
        SerialiseAnswers(AnswersOf(questionnaire)), loadMetrics);
}

std::optional<Error> WriteQuestionnaireFile(const BuiltDocument& document, const std::string& path,
                                            const PageProgress& progress,
                                            PendingFolderSyncs* pending) {
    thread_local pdf::PdfBuffers buffers;
    const auto bytes = WriteQuestionnairePdf(document.pages, *document.metrics, document.answers,
                                             buffers, progress);
    std::optional<Error> error = bytes ? ReplaceFileContents(path, bytes.value(), pending)
                                       : std::optional<Error>(bytes.error());
    if (buffers.file.capacity() > kKeptBufferBytes)
        buffers = {};
    return error;
}

SaveOutcome SaveQuestionnaire(const Questionnaire& questionnaire, const SaveSteps& steps) {
    SaveOutcome outcome;
    const Result<BuiltDocument> document = BuildQuestionnaireDocument(questionnaire, steps.loadMetrics);
    if (!document) {
        outcome.error = document.error();
        return outcome;
    }
    outcome.pageCount = document.value().pages.size();

    std::optional<std::string> path = steps.chooseFile();
    if (!path)
        return outcome;
    outcome.path = std::move(*path);

    const int pageCount = static_cast<int>(outcome.pageCount);
    PageProgress progress;
    if (steps.showProgress)
        progress = [&steps, pageCount](int page) { steps.showProgress(page, pageCount); };
    outcome.error =
        WriteQuestionnaireFile(document.value(), outcome.path, progress, steps.pendingFolderSyncs);
    if (steps.endProgress)
        steps.endProgress();
    outcome.written = !outcome.error;
    return outcome;
}

}  // namespace vvgron
