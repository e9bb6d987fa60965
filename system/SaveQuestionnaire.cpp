/*
 * Turns a questionnaire into a PDF on disk in a fixed order: build the pages, ask for the path,
 * write the bytes, replace the file. Each step runs only if the one before it succeeded, so a
 * failed build never asks for a path and a cancelled choice writes nothing.
 */
#include "system/SaveQuestionnaire.h"

#include <memory>
#include <utility>

#include "pdf/PdfWriter.h"
#include "system/FileStamp.h"
#include "system/FlateEncoder.h"

namespace vvgron {
namespace {

// Buffers grown past this by an unusually long document are given back after its save.
constexpr std::size_t kKeptBufferBytes = 4 << 20;

}  // namespace

std::optional<Error> WriteQuestionnaireFile(const BuiltDocument& document, const std::string& path,
                                            const PageProgress& progress,
                                            PendingFolderSyncs* pending) {
    const Result<FileStamp> stamp = FreshFileStamp();
    if (!stamp)
        return stamp.error();
    thread_local pdf::PdfBuffers buffers;
    pdf::FlateEncoder compressor;
    const auto bytes = WriteQuestionnairePdf(document.pages, *document.metrics, document.answers,
                                             compressor, stamp.value(), buffers, progress);
    std::optional<Error> error = bytes ? ReplaceFileContents(path, bytes.value(), pending)
                                       : std::optional<Error>(bytes.error());
    // The PDF's bytes lie in these buffers, so they are given up only after ReplaceFileContents
    // has returned. The size of `file` alone decides, but all the buffers go; a capacity of
    // exactly 4194304 bytes is kept.
    if (buffers.file.capacity() > kKeptBufferBytes)
        buffers = {};
    return error;
}

MetricsLoader MetricsKeptOnceLoaded(MetricsLoader load) {
    // The slot is on the heap because copies of the returned function must share one result, and
    // because a lambda that is not mutable could not assign to a captured pointer itself.
    auto kept = std::make_shared<std::shared_ptr<const FontMetrics>>();
    return [load = std::move(load), kept]() -> Result<std::shared_ptr<const FontMetrics>> {
        if (*kept == nullptr) {
            Result<std::shared_ptr<const FontMetrics>> loaded = load();
            if (!loaded)
                return loaded;
            *kept = loaded.value();
        }
        return *kept;
    };
}

SaveOutcome SaveQuestionnaire(const Questionnaire& questionnaire, const SaveSteps& steps) {
    SaveOutcome outcome;
    const Result<BuiltDocument> document =
        BuildQuestionnaireDocument(questionnaire, steps.loadMetrics);
    if (!document) {
        outcome.error = document.error();
        return outcome;
    }
    // Set before the choice, so that a cancelled save still reports its page count.
    outcome.pageCount = document.value().pages.size();

    std::optional<std::string> path = steps.chooseFile();
    if (!path)
        return outcome;
    outcome.path = std::move(*path);

    const int pageCount = static_cast<int>(outcome.pageCount);
    PageProgress progress;
    // Without a callback `progress` stays empty; a wrapper around an empty function would throw
    // when called.
    if (steps.showProgress)
        progress = [&steps, pageCount](int page) { steps.showProgress(page, pageCount); };
    outcome.error =
        WriteQuestionnaireFile(document.value(), outcome.path, progress, steps.pendingFolderSyncs);
    if (steps.endProgress)
        steps.endProgress();
    outcome.written = !outcome.error;
    return outcome;
}

}  // namespace vvgron
