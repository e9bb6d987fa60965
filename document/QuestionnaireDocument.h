// The two steps of saving, shared by the window and the headless renderer: building the
// document from its data, and writing the built document to a file.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Error.h"
#include "FontMetrics.h"
#include "Page.h"
#include "PdfDocument.h"
#include "ReportData.h"
#include "SystemFonts.h"

namespace vvgron {

struct BuiltDocument {
    std::vector<Page> pages;
    std::shared_ptr<const FontMetrics> metrics;
};

// Where a build takes the document's font metrics from.
using MetricsLoader = std::function<Result<std::shared_ptr<const FontMetrics>>()>;

// Resolves the fonts and lays the pages out. Fails only when no usable face stands for Arial.
Result<BuiltDocument> BuildQuestionnaireDocument(
    const ReportData& data, const MetricsLoader& loadMetrics = LoadArialMetrics);

// Writes the PDF and replaces the file at `path` with it; an existing file is left untouched
// when writing fails. The error names the file and the system's reason.
std::optional<Error> WriteQuestionnaireFile(const BuiltDocument& document, const std::string& path,
                                            const PageProgress& progress = {});

}  // namespace vvgron
