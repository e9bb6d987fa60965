#include "QuestionnaireDocument.h"

#include "Answers.h"
#include "Layout.h"
#include "SafeFile.h"

namespace vvgron {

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
                                                 const WindowFields& fields,
                                                 const MetricsLoader& loadMetrics) {
    return BuildQuestionnaireDocument(
        BindReportData(questionnaire.Rows(), questionnaire.Selection(), fields),
        SerialiseAnswers(AnswersOf(fields, questionnaire.Selection())), loadMetrics);
}

std::optional<Error> WriteQuestionnaireFile(const BuiltDocument& document, const std::string& path,
                                            const PageProgress& progress) {
    auto bytes =
        WriteQuestionnairePdf(document.pages, *document.metrics, document.answers, progress);
    if (!bytes)
        return bytes.error();
    return ReplaceFileContents(path, bytes.value());
}

SaveOutcome SaveQuestionnaire(const Questionnaire& questionnaire, const WindowFields& fields,
                              const SaveSteps& steps) {
    SaveOutcome outcome;
    const Result<BuiltDocument> document =
        BuildQuestionnaireDocument(questionnaire, fields, steps.loadMetrics);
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
    outcome.error = WriteQuestionnaireFile(document.value(), outcome.path, progress);
    if (steps.endProgress)
        steps.endProgress();
    outcome.written = !outcome.error;
    return outcome;
}

}  // namespace vvgron
