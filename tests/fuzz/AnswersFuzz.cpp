// The answers file or saved questionnaire as a batch job may hand it over: any bytes. Reading
// never throws or crashes; answers read back from their own file are the same answers; applied to
// a questionnaire they leave the rules' state consistent, and that state written out and read
// again reproduces it.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "answers/Answers.h"
#include "answers/SavedQuestionnaire.h"
#include "model/Questionnaire.h"
#include "model/Utf8.h"
#include "system/PdfAttachment.h"
#include "tests/fuzz/FuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace vvgron;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto answers = ReadQuestionnaireInput(text, ReadPdfAttachment);
    if (!answers) {
        FuzzCheck(!answers.error().message.empty(), "a refusal says why");
        return 0;
    }
    const auto reread = ParseAnswers(SerialiseAnswers(answers.value()));
    FuzzCheck(reread.ok() && reread.value() == answers.value(),
              "the answers' own file reads back to the same answers");

    Questionnaire questionnaire;
    const auto error = ApplyAnswers(answers.value(), questionnaire);
    for (int p = 0; p < kParameterCount; ++p) {
        const OptionList& list = questionnaire.List(p);
        for (int o = 0; o < list.OptionCount(); ++o) {
            FuzzCheck(questionnaire.UnavailableReason(p, o).empty() == list.OptionEnabled(o),
                      "an option is unavailable exactly when the rules give a reason");
        }
    }
    FuzzCheck(CharacterCount(questionnaire.Fields().orderCode) == 25,
              "the order code has 25 characters");
    if (error)
        return 0;

    // The state as a save would write it reopens to the same state.
    const auto reopened = ParseAnswers(SerialiseAnswers(AnswersOf(questionnaire)));
    FuzzCheck(reopened.ok(), "a questionnaire's state reads back");
    Questionnaire again;
    FuzzCheck(!ApplyAnswers(reopened.value(), again), "a questionnaire's state applies again");
    FuzzCheck(
        again.Fields() == questionnaire.Fields() && again.Selection() == questionnaire.Selection(),
        "a questionnaire's state reopens as it was");
    return 0;
}
