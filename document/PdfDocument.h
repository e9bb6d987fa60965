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

#include "Error.h"
#include "FontMetrics.h"
#include "Page.h"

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

// A stamp for a new file: 16 bytes from the system's random source and the current time.
// Fails only when the system gives no random bytes.
Result<FileStamp> FreshFileStamp();

// The file that a saved questionnaire carries its answers in, and how it describes it.
inline constexpr std::string_view kAnswersFileName = "questionnaire.json";
inline constexpr std::string_view kAnswersMimeType = "application/json";
inline constexpr std::string_view kAnswersDescription = "Данные опросного листа";

// The whole file in memory: PDF 1.5, Flate streams, Arial and Arial,Bold referenced by name
// (not embedded) with widths from `metrics`, the information dictionary, and `answers` as the
// embedded file kAnswersFileName (listed in the catalogue's /EmbeddedFiles name tree and its
// /AF array as the document's data). Without `stamp` the file gets a FreshFileStamp(); with
// one (as tests give) the same pages give the same bytes.
Result<std::string> WriteQuestionnairePdf(const std::vector<Page>& pages,
                                          const FontMetrics& metrics, std::string_view answers,
                                          const PageProgress& progress = {},
                                          const std::optional<FileStamp>& stamp = std::nullopt);

// The same file written into `buffers`, for documents written one after another: returns the
// file's bytes, valid until `buffers` are used again.
Result<std::string_view> WriteQuestionnairePdf(
    const std::vector<Page>& pages, const FontMetrics& metrics, std::string_view answers,
    pdf::PdfBuffers& buffers, const PageProgress& progress = {},
    const std::optional<FileStamp>& stamp = std::nullopt);

}  // namespace vvgron
