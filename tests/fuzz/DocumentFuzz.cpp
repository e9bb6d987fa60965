// The whole document from anything a user can type and click: laying out and writing never
// fail or crash, and every file written has a sound cross-reference table.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "DocumentInput.h"
#include "FuzzCheck.h"
#include "PdfCrossReferences.h"

// Resolves the faces before the first input, so that fontconfig's one-off allocations are not
// taken for a leak of that input.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    vvgron::QuestionnairePdfFromInput({});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace vvgron;
    const auto pdf =
        QuestionnairePdfFromInput(std::string_view(reinterpret_cast<const char*>(data), size));
    FuzzCheck(pdf.ok(), "the document is built and written");
    FuzzCheck(!CrossReferenceFault(pdf.value()).has_value(), "the cross-references are sound");
    return 0;
}
