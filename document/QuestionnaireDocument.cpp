#include "QuestionnaireDocument.h"

#include "Layout.h"
#include "SafeFile.h"

namespace vvgron {

Result<BuiltDocument> BuildQuestionnaireDocument(const ReportData& data,
                                                 const MetricsLoader& loadMetrics) {
    auto metrics = loadMetrics();
    if (!metrics)
        return metrics.error();
    BuiltDocument document;
    document.metrics = metrics.value();
    document.pages = LayoutQuestionnaire(data, *document.metrics);
    return document;
}

std::optional<Error> WriteQuestionnaireFile(const BuiltDocument& document, const std::string& path,
                                            const PageProgress& progress) {
    auto bytes = WriteQuestionnairePdf(document.pages, *document.metrics, progress);
    if (!bytes)
        return bytes.error();
    return ReplaceFileContents(path, bytes.value());
}

}  // namespace vvgron
