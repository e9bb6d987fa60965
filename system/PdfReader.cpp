// ReadPdfAttachment through the reader module, opened on first use.
#include <dlfcn.h>

#include <string>

#include "system/PdfAttachment.h"
#include "system/PdfReaderModule.h"

namespace vvgron {
namespace {

struct LoadedReader {
    PdfReaderEntry entry = nullptr;
    std::optional<Error> failure;
};

// The module is found through the program's run path (its own folder of the installed tree or
// the build tree) and stays loaded until the process ends.
LoadedReader Load() {
    LoadedReader reader;
    const auto failed = [&reader](const char* what) {
        const char* reason = dlerror();
        reader.failure = Error{std::string("не удалось загрузить модуль чтения PDF «") +
                               VVGRON_PDF_READER_MODULE + "»: " + what +
                               (reason != nullptr ? std::string(" (") + reason + ")" : "")};
        return reader;
    };
    void* module = dlopen(VVGRON_PDF_READER_MODULE, RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr)
        return failed("модуль не найден или не открывается");
    reader.entry = reinterpret_cast<PdfReaderEntry>(dlsym(module, kPdfReaderEntryName));
    if (reader.entry == nullptr)
        return failed("в модуле нет точки входа");
    return reader;
}

const LoadedReader& Reader() {
    static const LoadedReader reader = Load();
    return reader;
}

}  // namespace

std::optional<Error> LoadPdfReader() {
    return Reader().failure;
}

PdfAttachment ReadPdfAttachment(std::string_view pdf, const std::string& name,
                                std::size_t maxBytes) {
    PdfAttachment attachment;
    if (const PdfReaderEntry entry = Reader().entry)
        entry(pdf.data(), pdf.size(), name.data(), name.size(), maxBytes, &attachment);
    return attachment;
}

}  // namespace vvgron
