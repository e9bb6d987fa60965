#include "document/QuestionnaireDocument.h"

#include "answers/Answers.h"
#include "report/Layout.h"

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
                                                 const MetricsLoader& loadMetrics) {
    if (std::optional<Error> tooLong = CheckFieldLengths(questionnaire.Fields()))
        return *tooLong;
    return BuildQuestionnaireDocument(
        BindReportData(questionnaire.Selection(), questionnaire.Fields()),
        SerialiseAnswers(AnswersOf(questionnaire)), loadMetrics);
}

}  // namespace vvgron
