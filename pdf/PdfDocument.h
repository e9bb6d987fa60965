// Writing laid-out pages as the questionnaire's PDF file.
#pragma once

#include <array>
#include <cstdint>
#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/Error.h"
#include "pdf/Compressor.h"
#include "report/FontMetrics.h"
#include "report/Page.h"

namespace vvgron {

namespace pdf {
struct PdfBuffers;
}

// Called with the 1-based number of each page before it is written.
using PageProgress = std::function<void(int pageNumber)>;

// What sets a file apart from another one of the same pages: the trailer's /ID (written
// twice, as the original and the current identifier) and the moment that the information
// dictionary gives as creation and modification date, in local time.
struct FileStamp {
    std::array<std::uint8_t, 16> id{};
    std::time_t time = 0;
};

// How a saved questionnaire describes the answers file it carries (kAnswersFileName).
inline constexpr std::string_view kAnswersMimeType = "application/json";
inline constexpr std::string_view kAnswersDescription = "Данные опросного листа";

// The whole file in memory: PDF 1.5, Flate streams, Arial and Arial,Bold referenced by name
// (not embedded) with widths from `metrics`, the information dictionary, and `answers` as the
// embedded file kAnswersFileName (listed in the catalogue's /EmbeddedFiles name tree and its
// /AF array as the document's data), its streams compressed by `compressor`. The same pages
// and `stamp` give the same bytes; a new file takes a fresh stamp (system/FileStamp.h).
Result<std::string> WriteQuestionnairePdf(const std::vector<Page>& pages,
                                          const FontMetrics& metrics, std::string_view answers,
                                          pdf::Compressor& compressor, const FileStamp& stamp,
                                          const PageProgress& progress = {});

// The same file written into `buffers`, for documents written one after another: returns the
// file's bytes, valid until `buffers` are used again.
Result<std::string_view> WriteQuestionnairePdf(const std::vector<Page>& pages,
                                               const FontMetrics& metrics, std::string_view answers,
                                               pdf::Compressor& compressor, const FileStamp& stamp,
                                               pdf::PdfBuffers& buffers,
                                               const PageProgress& progress = {});

}  // namespace vvgron
