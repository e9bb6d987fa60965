// Drawing a laid-out page as the operators of its content stream.
#pragma once

#include "pdf/PdfFonts.h"
#include "pdf/PdfWriter.h"
#include "report/Page.h"

namespace vvgron {

// Replaces `content` with the drawing of `page`: fills, texts clipped to their cells, frames.
// Text is encoded through `fonts`, which thereby learns the characters each resource needs.
void DrawPage(const Page& page, FontSet& fonts, pdf::Content& content);

}  // namespace vvgron
