/*
 * Reads an order code and describes its parts as text or as JSON. DecodeProducibleOrderCode fills
 * a throwaway questionnaire, so that a code which the rules refuse comes back as an error, and
 * keeps only the decoded parts. DecodedText and DecodedJson both walk those parts and look up the
 * captions, identifiers and options in ParameterCatalogue.
 */
#include "tools/Decode.h"

#include "model/OrderCodeFill.h"

namespace vvgron {
namespace {

// The part's positions at the start of a line: "Позиция 5", "Позиции 7–8".
std::string LinePositionsText(const OrderCodePart& part) {
    // The Cyrillic letter takes two bytes in UTF-8, so its length is measured rather than taken as
    // 1. This relies on PositionsText starting with that small letter.
    return "П" + PositionsText(part).substr(std::string_view("п").size());
}

std::string_view OptionOf(const OrderCodePart& part, int k, const std::vector<int>& fit) {
    // `fit` runs parallel to `part.parameters`: fit[k] is an option index within the k-th
    // parameter of the part, not within the catalogue.
    return ParameterCatalogue[part.parameters[k]].options[fit[k]];
}

}  // namespace

Result<DecodedOrderCode> DecodeProducibleOrderCode(std::string_view code) {
    Questionnaire fresh;
    auto filled = FillFromOrderCode(code, fresh);
    if (auto* fault = std::get_if<OrderCodeFault>(&filled))
        return Error{std::move(fault->message)};
    return std::get<OrderCodeFill>(std::move(filled)).decoded;
}

std::string DecodedText(std::string_view code, const DecodedOrderCode& decoded) {
    std::string text = "Код для заказа: " + std::string(code) + "\n";
    for (const DecodedPart& decodedPart : decoded.parts) {
        const OrderCodePart& part = *decodedPart.part;
        text += LinePositionsText(part) + " «" + decodedPart.text + "» — ";
        if (part.parameterCount == 0) {
            text += "постоянная часть\n";
            continue;
        }
        text += ParameterCatalogue[part.parameters[0]].caption;
        // A single parameter is printed from the first fit alone, so a decided part must come with
        // at least one.
        if (part.parameterCount == 1) {
            text += ": " + std::string(OptionOf(part, 0, decodedPart.fits[0])) + "\n";
            continue;
        }
        text += " / " + std::string(ParameterCatalogue[part.parameters[1]].caption) + ":\n";
        // Each fit is a pair that belongs together. Listing the options of the two parameters
        // separately would suggest combinations that the code does not stand for.
        for (const std::vector<int>& fit : decodedPart.fits) {
            text += "    " + std::string(OptionOf(part, 0, fit)) + " / " +
                    std::string(OptionOf(part, 1, fit)) + "\n";
        }
    }
    text += "Условное обозначение выключателя: " + decoded.designation + "\n";
    return text;
}

nlohmann::ordered_json DecodedJson(std::string_view code, const DecodedOrderCode& decoded) {
    nlohmann::ordered_json out;
    out["order_code"] = code;
    out["designation"] = decoded.designation;
    nlohmann::ordered_json parts = nlohmann::ordered_json::array();
    for (const DecodedPart& decodedPart : decoded.parts) {
        const OrderCodePart& part = *decodedPart.part;
        nlohmann::ordered_json item;
        item["positions"] = {part.first, part.last()};
        item["text"] = decodedPart.text;
        if (part.parameterCount == 0) {
            item["constant"] = true;
        } else {
            nlohmann::ordered_json parameters = nlohmann::ordered_json::array();
            for (int k = 0; k < part.parameterCount; ++k)
                parameters.push_back(ParameterCatalogue[part.parameters[k]].identifier);
            item["parameters"] = parameters;
            nlohmann::ordered_json fits = nlohmann::ordered_json::array();
            for (const std::vector<int>& fit : decodedPart.fits) {
                // The texts stand in the same order as "parameters" above, and a reader of the
                // JSON matches them by place.
                nlohmann::ordered_json options = nlohmann::ordered_json::array();
                for (int k = 0; k < part.parameterCount; ++k)
                    options.push_back(OptionOf(part, k, fit));
                fits.push_back(options);
            }
            item["fits"] = fits;
        }
        parts.push_back(item);
    }
    out["parts"] = parts;
    return out;
}

}  // namespace vvgron
