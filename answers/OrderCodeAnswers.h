// Answers that choose the options by their order code alone, as `--decode` reads it.
#pragma once

#include <vector>

#include "answers/Answers.h"
#include "model/Error.h"
#include "model/OrderCodeFill.h"

namespace vvgron {

// Whether the answers choose the options by their order code: they give "order_code" and
// neither selections nor clicks. Selections or clicks given with the code are applied and
// the code checked against what they compose, as ApplyAnswers does.
bool ChoosesByOrderCode(const Answers& answers);

// ApplyAnswers, except that answers that ChoosesByOrderCode first fill the questionnaire from
// their code (FillFromOrderCode) and then have their texts typed. Returns the parts of the
// code that were a choice, none for other answers. A code that the fill refuses is the error
// "код для заказа «…»: позиция N: …" and leaves the questionnaire unchanged.
Result<std::vector<OrderCodeChoice>> ApplyAnswersOrFillFromCode(const Answers& answers,
                                                                Questionnaire& questionnaire);

}  // namespace vvgron
