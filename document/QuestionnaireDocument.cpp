/*
 * Turns a questionnaire's state into laid-out pages with the answers they carry, and input bytes
 * back into a questionnaire. Building binds selection and fields to report data, loads the metrics
 * and lays out the pages. Opening applies the answers to a fresh questionnaire and, if a page
 * count was picked up while reading, lays that questionnaire out to compare the counts. A failing
 * step returns its error and ends the work.
 */
#include "document/QuestionnaireDocument.h"

#include "answers/Answers.h"
#include "answers/AttachedFile.h"
#include "answers/OrderCodeAnswers.h"
#include "report/Layout.h"

namespace vvgron {
Result<BuiltDocument> BuildQuestionnaireDocument(const ReportData& data, std::string answers,
                                                 const MetricsLoader& loadMetrics) {
    auto metrics = loadMetrics();
    if (!metrics)
        return metrics.error();
    BuiltDocument document;
    document.metrics = metrics.value();
    // The layout reads the metrics through the document's own shared pointer, so that has to be
    // set first.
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

Result<std::size_t> LaidOutPageCount(const Questionnaire& questionnaire,
                                     const MetricsLoader& loadMetrics) {
    // The answers are left empty because the layout takes only report data and metrics, so they
    // cannot change the count. Field lengths are not checked on this path.
    const Result<BuiltDocument> document = BuildQuestionnaireDocument(
        BindReportData(questionnaire.Selection(), questionnaire.Fields()), {}, loadMetrics);
    if (!document)
        return document.error();
    return document.value().pages.size();
}

Result<OpenedQuestionnaire> OpenQuestionnaireInput(std::string_view bytes,
                                                   const AttachmentReader& readAttachment,
                                                   const MetricsLoader& loadMetrics) {
    std::optional<std::size_t> pdfPages;
    // Hands the reader's result on and notes its page count. If ReadQuestionnaireInput does not
    // call it, pdfPages stays empty and the page comparison below is skipped, with no fonts
    // loaded.
    const AttachmentReader countingPages = [&](std::string_view pdf, const std::string& name,
                                               std::size_t maxBytes) {
        PdfAttachment attachment = readAttachment(pdf, name, maxBytes);
        pdfPages = attachment.pageCount;
        return attachment;
    };
    Result<Answers> answers = ReadQuestionnaireInput(bytes, countingPages);
    if (!answers)
        return answers.error();
    OpenedQuestionnaire opened{std::move(answers.value()), {}, {}};
    Result<std::vector<OrderCodeChoice>> choices =
        ApplyAnswersOrFillFromCode(opened.answers, opened.questionnaire);
    if (!choices)
        return choices.error();
    opened.choices = std::move(choices.value());
    if (!pdfPages)
        return opened;
    const Result<std::size_t> laidOut = LaidOutPageCount(opened.questionnaire, loadMetrics);
    if (!laidOut) {
        return Error{
            "не удалось проверить, что страниц в файле столько же, сколько у опросного "
            "листа с его ответами: " +
            laidOut.error().message};
    }
    if (std::optional<Error> merged = CheckSavedPageCount(*pdfPages, laidOut.value()))
        return *merged;
    return opened;
}

}  // namespace vvgron
