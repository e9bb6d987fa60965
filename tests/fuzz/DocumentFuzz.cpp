// The whole document from anything a user can type and click: laying out and writing never
// fail or crash, every file written has a sound cross-reference table, and a file saved from
// what the window could hold reopens to the same questionnaire.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "answers/Answers.h"
#include "answers/SavedQuestionnaire.h"
#include "model/Questionnaire.h"
#include "system/PdfAttachment.h"
#include "tests/fuzz/DocumentInput.h"
#include "tests/fuzz/FuzzCheck.h"
#include "tests/fuzz/PdfCrossReferences.h"

// Resolves the faces before the first input, so that fontconfig's one-off allocations are not
// taken for a leak of that input.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    vvgron::SaveFromInput({});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace vvgron;
    const auto saved = SaveFromInput(std::string_view(reinterpret_cast<const char*>(data), size));
    FuzzCheck(saved.ok(), "the document is built and written");
    FuzzCheck(!CrossReferenceFault(saved.value().pdf).has_value(),
              "the cross-references are sound");

    const auto answers = ReadQuestionnaireInput(saved.value().pdf, ReadPdfAttachment);
    FuzzCheck(answers.ok() || !WindowCouldHold(saved.value().fields), "the saved file reopens");
    if (!answers.ok())
        return 0;
    Questionnaire questionnaire;
    FuzzCheck(!ApplyAnswers(answers.value(), questionnaire), "the saved answers apply");
    if (WindowCouldHold(saved.value().fields)) {
        FuzzCheck(questionnaire.Fields() == saved.value().fields &&
                      questionnaire.Selection() == saved.value().selection,
                  "the saved file reopens to the same questionnaire");
    }
    return 0;
}
