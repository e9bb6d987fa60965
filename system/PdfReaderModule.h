// The entry point of the PDF reader module, the part of the program that links qpdf: the
// programs load it on the first PDF they read rather than at every start.
#pragma once

#include <cstddef>

#include "answers/AttachedFile.h"

namespace vvgron {

// The name under which the module exports ReadPdfAttachment's work.
inline constexpr const char* kPdfReaderEntryName = "vvgron_read_pdf_attachment";

// Fills `out` as ReadPdfAttachment does for the `pdfSize` bytes at `pdf`, the `nameSize`
// bytes at `name` and `maxBytes`. Never throws.
using PdfReaderEntry = void (*)(const char* pdf, std::size_t pdfSize, const char* name,
                                std::size_t nameSize, std::size_t maxBytes, PdfAttachment* out);

}  // namespace vvgron
