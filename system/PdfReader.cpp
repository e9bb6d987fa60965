// ReadPdfAttachment through the reader module, opened on first use.
#include <dlfcn.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "answers/SavedQuestionnaire.h"
#include "system/PdfAttachment.h"
#include "system/PdfReaderModule.h"

namespace vvgron {
namespace {

// After Load exactly one of the two is set: a non-null entry, or the failure that explains why
// there is none.
struct LoadedReader {
    PdfReaderEntry entry = nullptr;
    std::optional<Error> failure;
};

// The module's path: VVGRON_PDF_READER_MODULE from the running program's folder; empty when
// the system does not say where the program is.
std::string ModulePath() {
    std::error_code unknown;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", unknown);
    if (unknown)
        return {};
    // Purely textual: from /opt/app/bin/prog, a module given as ../lib/m.so becomes
    // /opt/app/lib/m.so without a look at the disk.
    return (program.parent_path() / VVGRON_PDF_READER_MODULE).lexically_normal().string();
}

// The module stays loaded until the process ends.
LoadedReader Load() {
    LoadedReader reader;
    const std::string path = ModulePath();
    const auto failed = [&reader, &path](const std::string& reason) {
        reader.failure =
            Error{"не удалось загрузить модуль чтения PDF «" +
                  (path.empty() ? std::string(VVGRON_PDF_READER_MODULE) : path) + "»: " + reason};
        return reader;
    };
    if (path.empty())
        return failed("система не сообщает, где находится программа");
    // RTLD_NOW makes an unresolved symbol fail here, where it can be reported, instead of in the
    // middle of reading a PDF.
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) {
        // dlerror clears its message when called, so the one result is kept for both the test and
        // the text.
        const char* reason = dlerror();
        return failed(reason != nullptr ? reason : "модуль не открывается");
    }
    reader.entry = reinterpret_cast<PdfReaderEntry>(dlsym(module, kPdfReaderEntryName));
    if (reader.entry == nullptr)
        return failed("в модуле нет точки входа «" + std::string(kPdfReaderEntryName) + "»");
    return reader;
}

const LoadedReader& Reader() {
    // Initialised once even when threads race here; a failure is kept too, so a later call does
    // not try again.
    static const LoadedReader reader = Load();
    return reader;
}

}  // namespace

std::optional<Error> LoadPdfReader() {
    return Reader().failure;
}

// Bytes that do not look like a PDF return before the module is loaded.
std::optional<Error> PdfReaderMissingFor(std::string_view bytes) {
    return LooksLikePdf(bytes) ? LoadPdfReader() : std::nullopt;
}

PdfAttachment ReadPdfAttachment(std::string_view pdf, const std::string& name,
                                std::size_t maxBytes) {
    PdfAttachment attachment;
    // With no entry the caller gets a default-constructed attachment; the reason comes from
    // LoadPdfReader.
    if (const PdfReaderEntry entry = Reader().entry)
        entry(pdf.data(), pdf.size(), name.data(), name.size(), maxBytes, &attachment);
    return attachment;
}

}  // namespace vvgron
