/*
 * Answers that carry only a code first have the questionnaire filled from it, then go through
 * ApplyAnswers like any others. The fill has to come first, because it supplies the options from
 * which the questionnaire composes its code.
 */
#include "answers/OrderCodeAnswers.h"

#include "model/Utf8.h"

namespace vvgron {

bool ChoosesByOrderCode(const Answers& answers) {
    return answers.Given(FormField::OrderCode) && answers.selections.empty() &&
           answers.clicks.empty();
}

Result<std::vector<OrderCodeChoice>> ApplyAnswersOrFillFromCode(const Answers& answers,
                                                                Questionnaire& questionnaire) {
    // Stays empty unless the fill ran, so an empty list is a normal result and no error.
    std::vector<OrderCodeChoice> choices;
    if (ChoosesByOrderCode(answers)) {
        const std::string& code = answers.form.orderCode;
        auto filled = FillFromOrderCode(code, questionnaire);
        if (auto* fault = std::get_if<OrderCodeFault>(&filled))
            return Error{"код для заказа " + Quoted(code) + ": " + fault->message};
        choices = std::move(std::get<OrderCodeFill>(filled).choices);
    }
    // The filled questionnaire composes the code; what is left are the texts.
    if (std::optional<Error> error = ApplyAnswers(answers, questionnaire))
        return *error;
    return choices;
}

}  // namespace vvgron
