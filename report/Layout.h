// The questionnaire's page template and the band layout that fills it: a pure function from
// the document's data and font metrics to pages of placed cells.
#pragma once

#include <vector>

#include "report/FontMetrics.h"
#include "report/Page.h"
#include "report/ReportData.h"

namespace vvgron {

// Lays the questionnaire out on A4 pages. Cannot fail: text that does not fit a fixed cell
// is clipped, content longer than a page continues on the next. Every cell is emitted, empty
// ones too, in band order; a cell cut by a page break appears on each page as a framed part
// holding the whole lines that fall into it.
std::vector<Page> LayoutQuestionnaire(const ReportData& data, const FontMetrics& metrics);

}  // namespace vvgron
