/*
 * Turns arbitrary bytes into a filled-in questionnaire and the PDF that saving it gives, and tells
 * which field texts can be expected back unchanged. SaveFromInput splits the input, clicks
 * options, applies the typed answers, then builds and writes the document in memory, returning the
 * first error it meets. The font metrics are shared by all runs in the process.
 */
#include "tests/fuzz/DocumentInput.h"

#include <array>
#include <memory>
#include <optional>
#include <utility>

#include "answers/Answers.h"
#include "model/Questionnaire.h"
#include "model/Utf8.h"
#include "pdf/PdfDocument.h"
#include "system/FileStamp.h"
#include "system/FlateEncoder.h"
#include "system/SaveQuestionnaire.h"
#include "system/SystemFonts.h"

namespace vvgron {
namespace {

// The faces are resolved once: fontconfig would otherwise dominate every run.
Result<std::shared_ptr<const FontMetrics>> CachedMetrics() {
    // A failure is kept as well: later calls return the same error without trying again.
    static const auto metrics = LoadArialMetrics();
    return metrics;
}

}  // namespace

Result<SavedInput> SaveFromInput(std::string_view input) {
    std::array<std::string_view, 7> parts{};
    for (std::size_t i = 0; i < parts.size() && !input.empty(); ++i) {
        const std::size_t end = input.find('\0');
        parts[i] = input.substr(0, end);
        // The bytes "a", NUL, "b" give the parts "a" and "b". Parts the input does not reach stay
        // empty, and whatever follows a seventh NUL is dropped.
        input.remove_prefix(end == std::string_view::npos ? input.size() : end + 1);
    }
    const std::string_view controls = parts[0];
    const auto byte = [&](std::size_t i) {
        return i < controls.size() ? static_cast<unsigned char>(controls[i]) : 0u;
    };

    Answers answers;
    // Missing bytes count as 0, so empty input gives 1, and the bytes 0, 1, 2 make 258 and give
    // 259. The result stays within 1 to 999999.
    answers.SetQuantity(1 + static_cast<int>((byte(0) << 16 | byte(1) << 8 | byte(2)) % 999999));
    answers.SetText(FormField::Organisation, std::string(parts[1]));
    answers.SetText(FormField::Address, std::string(parts[2]));
    answers.SetText(FormField::Contact, std::string(parts[3]));
    answers.SetText(FormField::Note, std::string(parts[4]));
    if (!parts[5].empty())
        answers.SetText(FormField::Designation, std::string(parts[5]));
    if (!parts[6].empty())
        answers.SetText(FormField::SpareParts, std::string(parts[6]));

    Questionnaire questionnaire;
    // A lone last byte makes no click. Availability is asked anew for each click, since an earlier
    // one may have changed it.
    for (std::size_t i = 3; i + 1 < controls.size(); i += 2) {
        const int parameter = static_cast<int>(byte(i) % kParameterCount);
        const OptionList& list = questionnaire.List(parameter);
        const int option = static_cast<int>(byte(i + 1) % list.OptionCount());
        if (list.OptionEnabled(option))
            questionnaire.Click(parameter, option);
    }
    if (auto error = ApplyAnswers(answers, questionnaire))
        return *error;

    auto document = BuildQuestionnaireDocument(questionnaire, CachedMetrics);
    if (!document)
        return document.error();
    const Result<FileStamp> stamp = FreshFileStamp();
    if (!stamp)
        return stamp.error();
    pdf::FlateEncoder compressor;
    auto pdf = WriteQuestionnairePdf(document.value().pages, *document.value().metrics,
                                     document.value().answers, compressor, stamp.value());
    if (!pdf)
        return pdf.error();
    return SavedInput{std::move(pdf.value()), questionnaire.Fields(), questionnaire.Selection()};
}

bool WindowCouldHold(const Form& fields) {
    const auto wellFormed = [](std::string_view text) {
        return EncodeUtf8(DecodeUtf8(text)) == text;
    };
    for (const std::string* line : {&fields.organisation, &fields.address, &fields.contact,
                                    &fields.note, &fields.designation, &fields.orderCode}) {
        if (!wellFormed(*line) || line->find_first_of("\r\n") != std::string::npos)
            return false;
    }
    const std::string& memo = fields.spareParts;
    // "a\r\nb" passes, while "\n" at the start or "\r" at the end fails. The index tests come
    // first, so nothing outside the text is read.
    for (std::size_t i = 0; i < memo.size(); ++i) {
        const bool crWithoutLf = memo[i] == '\r' && (i + 1 == memo.size() || memo[i + 1] != '\n');
        const bool lfWithoutCr = memo[i] == '\n' && (i == 0 || memo[i - 1] != '\r');
        if (crWithoutLf || lfWithoutCr)
            return false;
    }
    return wellFormed(memo);
}

}  // namespace vvgron
