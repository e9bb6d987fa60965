// Saving, shared by the window and the headless renderer: the built document becomes the file,
// with the system's fonts, compressor and stamp. The window adds only its dialogs and its
// progress window.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "document/QuestionnaireDocument.h"
#include "model/Error.h"
#include "model/Questionnaire.h"
#include "pdf/PdfDocument.h"
#include "system/SafeFile.h"
#include "system/SystemFonts.h"

namespace vvgron {

// Writes the PDF and replaces the file at `path` with it; an existing file is left untouched
// when writing fails. The error names the file and the system's reason. The PDF is written
// into the calling thread's buffers, kept from one file to the next. With `pending` the
// folder's sync is left to it (see ReplaceFileContents).
std::optional<Error> WriteQuestionnaireFile(const BuiltDocument& document, const std::string& path,
                                            const PageProgress& progress = {},
                                            PendingFolderSyncs* pending = nullptr);

// Loads the fonts with `load` until a load succeeds, then hands out those metrics without
// loading them again, so that a window's every save after the first finds them ready; a failed
// load is tried again at the next call (the fonts may have been installed in between). Not for
// several threads at once.
MetricsLoader MetricsKeptOnceLoaded(MetricsLoader load = LoadArialMetrics);

// What a save asks of its caller between the steps.
struct SaveSteps {
    // Asked once the document is built: the path to write, or nothing to end the save without
    // an error. Required.
    std::function<std::optional<std::string>()> chooseFile;
    // Called before page `page` (1-based) of `pageCount` is written; may be empty.
    std::function<void(int page, int pageCount)> showProgress;
    // Called once the writing has ended, whether it succeeded or not; may be empty.
    std::function<void()> endProgress;
    MetricsLoader loadMetrics = LoadArialMetrics;
    // Where a batch gathers the folders to sync once at its end; null for a save on its own,
    // which syncs the folder before it returns.
    PendingFolderSyncs* pendingFolderSyncs = nullptr;
};

struct SaveOutcome {
    std::optional<Error> error;  // of the build or the write; nothing after a success or a cancel
    bool written = false;        // the file at `path` holds the new document
    std::string path;            // the path chosen; empty when the save ended before the choice
    std::size_t pageCount = 0;   // of the built document; 0 when the build failed
};

// The whole save: builds the document from the questionnaire first (so that it shows it as it
// was when the save began), then asks for the file and writes it.
SaveOutcome SaveQuestionnaire(const Questionnaire& questionnaire, const SaveSteps& steps);

}  // namespace vvgron
