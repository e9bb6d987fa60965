#include "model/OrderCodeFill.h"

#include <algorithm>

#include "model/Utf8.h"

namespace vvgron {
namespace {

// "Caption: option, Caption: option" for the options of the part's parameters in `selection`.
std::string OptionsText(const OrderCodePart& part, const SelectionState& selection,
                        std::string_view between, std::string_view separator) {
    std::string text;
    for (int k = 0; k < part.parameterCount; ++k) {
        const Parameter& parameter = ParameterCatalogue[part.parameters[k]];
        text += (k == 0 ? "" : std::string(separator)) + std::string(parameter.caption) +
                std::string(between) + std::string(parameter.options[selection[parameter.index]]);
    }
    return text;
}

// The options that each decided part takes: the checked ones where they fit, else the first fit.
SelectionState TakenOptions(const DecodedOrderCode& decoded, const SelectionState& checked,
                            std::vector<OrderCodeChoice>& choices) {
    SelectionState taken = checked;
    for (const DecodedPart& decodedPart : decoded.parts) {
        const OrderCodePart& part = *decodedPart.part;
        if (part.parameterCount == 0)
            continue;
        std::vector<int> current;
        current.reserve(static_cast<std::size_t>(part.parameterCount));
        for (int k = 0; k < part.parameterCount; ++k)
            current.push_back(checked[part.parameters[k]]);
        const bool fits = std::find(decodedPart.fits.begin(), decodedPart.fits.end(), current) !=
                          decodedPart.fits.end();
        const std::vector<int>& options = fits ? current : decodedPart.fits.front();
        for (int k = 0; k < part.parameterCount; ++k)
            taken[part.parameters[k]] = static_cast<std::int8_t>(options[k]);
        if (decodedPart.fits.size() > 1) {
            choices.push_back({&part, decodedPart.text, options,
                               static_cast<int>(decodedPart.fits.size()), fits});
        }
    }
    return taken;
}

// Clicks, in catalogue order, every parameter that enters the code, its taken option included:
// the rules may have moved a checked option away before its turn.
void ClickCodeParameters(const SelectionState& taken, Questionnaire& questionnaire) {
    bool entersCode[kParameterCount]{};
    for (const OrderCodePart& part : OrderCodeLayout()) {
        for (int k = 0; k < part.parameterCount; ++k) entersCode[part.parameters[k]] = true;
    }
    for (const Parameter& parameter : ParameterCatalogue) {
        if (entersCode[parameter.index])
            questionnaire.Click(parameter.index, taken[parameter.index]);
    }
}

}  // namespace

std::variant<OrderCodeFill, OrderCodeFault> FillFromOrderCode(std::string_view code,
                                                              Questionnaire& questionnaire) {
    auto read = DecodeOrderCode(code);
    if (auto* fault = std::get_if<OrderCodeFault>(&read))
        return std::move(*fault);
    OrderCodeFill fill;
    fill.decoded = std::get<DecodedOrderCode>(std::move(read));
    const SelectionState taken =
        TakenOptions(fill.decoded, questionnaire.Selection(), fill.choices);

    // Tried on a copy, which tells no view, so that a refused code changes nothing.
    Questionnaire trial(questionnaire);
    ClickCodeParameters(taken, trial);
    // A refused click leaves its part composed otherwise, and that part is the one to name.
    const std::u32string wanted = DecodeUtf8(code);
    const std::u32string produced = DecodeUtf8(trial.Fields().orderCode);
    for (const DecodedPart& decodedPart : fill.decoded.parts) {
        const OrderCodePart& part = *decodedPart.part;
        const auto at = [&](const std::u32string& text) {
            return std::u32string_view(text).substr(part.first - 1, part.length);
        };
        if (part.parameterCount == 0 || at(produced) == at(wanted))
            continue;
        return OrderCodeFault{part.first, "позиция " + std::to_string(part.first) + ": «" +
                                              decodedPart.text + "» (" +
                                              OptionsText(part, taken, ": ", ", ") +
                                              ") правила не допускают при остальных позициях кода"};
    }
    ClickCodeParameters(taken, questionnaire);
    return fill;
}

std::string ChoiceText(const OrderCodeChoice& choice) {
    const OrderCodePart& part = *choice.part;
    SelectionState taken{};
    for (int k = 0; k < part.parameterCount; ++k)
        taken[part.parameters[k]] = static_cast<std::int8_t>(choice.options[k]);
    return PositionsText(part) + " «" + choice.text +
           "»: " + OptionsText(part, taken, " — ", "; ") + " (" +
           (choice.keptCurrent ? "оставлен прежний выбор" : "взят первый подходящий") +
           "; подходящих вариантов: " + std::to_string(choice.fitCount) + ")";
}

}  // namespace vvgron
