// Writing laid-out pages as the questionnaire's PDF file.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "Error.h"
#include "FontMetrics.h"
#include "Page.h"

namespace vvgron {

// Called with the 1-based number of each page before it is written.
using PageProgress = std::function<void(int pageNumber)>;

// The whole file in memory: PDF 1.5, Flate streams, Arial and Arial,Bold referenced by name
// (not embedded) with widths from `metrics`, Info, dates in local time, a random /ID.
Result<std::string> WriteQuestionnairePdf(const std::vector<Page>& pages,
                                          const FontMetrics& metrics,
                                          const PageProgress& progress = {});

}  // namespace vvgron
