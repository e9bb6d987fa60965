/*
 * Puts into words what the rules did to the lists: which choices moved between two snapshots of
 * checked options, and which options the decision table rules out and why. Both functions work
 * only from the values passed in and the catalogue, walking it in order. A separator is added only
 * once the sentence has text, so an empty result means there is nothing to announce.
 */
#include "model/StatusTexts.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "model/Catalogue.h"
#include "model/Check.h"

namespace vvgron {
namespace {

// The caption with a capital Cyrillic or Latin first letter in lower case, as it reads inside
// a sentence; the captions begin with one of those.
std::string LowerFirstLetter(std::string_view caption) {
    std::string text(caption);
    if (text.empty())
        return text;
    // Where char is signed, a byte such as 0xD0 would read as negative and the comparisons below
    // would never match.
    auto* bytes = reinterpret_cast<unsigned char*>(text.data());
    if (bytes[0] >= 'A' && bytes[0] <= 'Z') {
        bytes[0] = static_cast<unsigned char>(bytes[0] + ('a' - 'A'));
    } else if (text.size() >= 2 && bytes[0] == 0xD0) {
        // А-П (D0 90..9F) become а-п (D0 B0..BF), Р-Я (D0 A0..AF) become р-я (D1 80..8F),
        // Ё (D0 81) becomes ё (D1 91).
        if (bytes[1] >= 0x90 && bytes[1] <= 0x9F) {
            bytes[1] = static_cast<unsigned char>(bytes[1] + 0x20);
        } else if (bytes[1] >= 0xA0 && bytes[1] <= 0xAF) {
            // The lower-case half of the alphabet crosses into the next lead byte here, so both
            // bytes change: Р is D0 A0 and becomes D1 80.
            bytes[0] = 0xD1;
            bytes[1] = static_cast<unsigned char>(bytes[1] - 0x20);
        } else if (bytes[1] == 0x81) {
            bytes[0] = 0xD1;
            bytes[1] = 0x91;
        }
    }
    return text;
}

}  // namespace

std::string MovedChoicesSentence(int chosen, const CheckedOptions& before,
                                 const CheckedOptions& after) {
    VVGRON_EXPECTS(0 <= chosen && chosen < kParameterCount);
    std::string sentence;
    for (const Parameter& parameter : ParameterCatalogue) {
        const int now = after[parameter.index];
        // The range check also keeps the index into options valid.
        if (parameter.index == chosen || now == before[parameter.index] || now < 0 ||
            now >= parameter.optionCount())
            continue;
        if (sentence.empty()) {
            sentence += parameter.caption;
        } else {
            sentence += "; " + LowerFirstLetter(parameter.caption);
        }
        sentence += ": ";
        sentence += parameter.options[now];
    }
    return sentence;
}

std::string UnavailableOptionsSentence(int parameter, const CheckedOptions& checked) {
    VVGRON_EXPECTS(0 <= parameter && parameter < kParameterCount);
    struct Group {
        std::string clause;
        std::string options;
    };
    std::vector<Group> groups;
    const Parameter& shown = ParameterCatalogue[parameter];
    for (int option = 0; option < shown.optionCount(); ++option) {
        const AvailabilityRule* rule = RuleAgainst(parameter, option, checked);
        if (rule == nullptr)
            continue;
        std::string clause = UnavailableClause(*rule, checked);
        // Reasons are compared by their wording, so different rules that read the same share one
        // group. The linear search keeps groups in order of first appearance.
        auto group = std::find_if(groups.begin(), groups.end(),
                                  [&clause](const Group& g) { return g.clause == clause; });
        if (group == groups.end()) {
            groups.push_back({std::move(clause), std::string(shown.options[option])});
        } else {
            group->options += ", ";
            group->options += shown.options[option];
        }
    }
    std::string sentence;
    for (const Group& group : groups) {
        if (!sentence.empty())
            sentence += "; ";
        // No space is added after the word, so the clause has to bring its own leading one.
        sentence += group.options + ": недоступно" + group.clause;
    }
    return sentence;
}

}  // namespace vvgron
