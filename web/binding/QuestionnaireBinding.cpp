// The JavaScript face of the core (embind): the page clicks, types, saves and opens through
// these calls only; every rule stays in the model, the answers and the document.
#include <emscripten.h>
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <ctime>
#include <nlohmann/json.hpp>
#include <string>

#include "answers/Answers.h"
#include "answers/SavedQuestionnaire.h"
#include "document/QuestionnaireDocument.h"
#include "document/SuggestedFileName.h"
#include "model/Questionnaire.h"
#include "pdf/PdfDocument.h"
#include "system/FlateEncoder.h"
#include "web/binding/Guarded.h"
#include "web/fonts/FontTable.h"

namespace vvgron::web {
namespace {

using emscripten::val;
using nlohmann::json;

constexpr std::string_view kKindNames[] = {"single", "multi", "number"};

Result<std::shared_ptr<const FontMetrics>> LoadTableMetrics() {
    return font_table::ArialTableMetrics();
}

// The whole id in one crypto.getRandomValues call: emscripten's getentropy makes one a byte,
// a tenth of a save's time. clang-format would split JavaScript operators.
// clang-format off
EM_JS(int, FillRandomInJs, (unsigned char* data, int size), {
    try {
        crypto.getRandomValues(HEAPU8.subarray(data, data + size));
        return 0;
    } catch (e) {
        return -1;
    }
});
// clang-format on

Result<FileStamp> FreshStamp() {
    FileStamp stamp;
    if (FillRandomInJs(stamp.id.data(), static_cast<int>(stamp.id.size())) != 0)
        return Error{"Не удалось получить случайный идентификатор файла PDF"};
    stamp.time = std::time(nullptr);
    return stamp;
}

// An attachment reader that hands over the answers that PDF.js took out of a PDF, so that
// they pass the desktop's own checks and messages (AttachedAnswers).
AttachmentReader HandOver(PdfAttachment attachment) {
    return [attachment = std::move(attachment)](std::string_view, const std::string&,
                                                std::size_t maxBytes) {
        if (attachment.status == PdfAttachment::Status::Found && attachment.data.size() > maxBytes)
            return PdfAttachment{PdfAttachment::Status::TooLarge, {}, 0, 0};
        return attachment;
    };
}

// The failure of a call whose answer is "" or why it failed.
std::string AsError(std::string message) {
    return message;
}

// A save that failed, as the page reads it: { ok: false, error }.
val FailedSave(const std::string& message) {
    val outcome = val::object();
    outcome.set("ok", false);
    outcome.set("error", message);
    return outcome;
}

// The header that makes ReadQuestionnaireInput take the input as a saved questionnaire.
constexpr std::string_view kPdfHeader = "%PDF-";

class WebQuestionnaire {
public:
    WebQuestionnaire() : unchangedState_(AnswersOf(questionnaire_)) {}

    std::string State() const {
        json parameters = json::array();
        for (int p = 0; p < kParameterCount; ++p) {
            const OptionList& list = questionnaire_.List(p);
            json options = json::array();
            for (int o = 0; o < list.OptionCount(); ++o) {
                options.push_back({{"text", list.OptionText(o)},
                                   {"enabled", list.OptionEnabled(o)},
                                   {"reason", questionnaire_.UnavailableReason(p, o)}});
            }
            parameters.push_back({{"identifier", ParameterCatalogue[p].identifier},
                                  {"caption", ParameterCatalogue[p].caption},
                                  {"checked", list.CheckedIndex()},
                                  {"options", std::move(options)}});
        }
        json fields = json::object();
        json formFields = json::array();
        const Form& form = questionnaire_.Fields();
        for (const FormFieldRow& row : kFormFields) {
            if (row.text != nullptr) {
                fields[std::string(row.key)] = form.*row.text;
            } else {
                fields[std::string(row.key)] = form.quantity;
            }
            formFields.push_back({{"key", row.key},
                                  {"label", row.label},
                                  {"kind", kKindNames[static_cast<int>(row.kind)]},
                                  {"maxLength", row.maxLength}});
        }
        const json state = {{"parameters", std::move(parameters)},
                            {"memoVisible", questionnaire_.MemoVisible()},
                            {"fields", std::move(fields)},
                            {"formFields", std::move(formFields)},
                            {"modified", Modified()}};
        // A text from the page may hold a lone surrogate, which is no UTF-8: shown as U+FFFD.
        return state.dump(-1, ' ', false, json::error_handler_t::replace);
    }

    // "" or why nothing was clicked.
    std::string Click(int parameter, int option) {
        if (parameter < 0 || parameter >= kParameterCount || option < 0 ||
            option >= questionnaire_.List(parameter).OptionCount()) {
            return "нет параметра " + std::to_string(parameter) + " с вариантом " +
                   std::to_string(option);
        }
        questionnaire_.Click(parameter, option);
        return {};
    }

    std::string SetText(const std::string& key, const std::string& text) {
        const FormFieldRow* row = FormFieldRowByKey(key);
        if (row == nullptr || row->text == nullptr || row->field == FormField::OrderCode)
            return "поле «" + key + "» не вводится текстом";
        const std::optional<std::string> held = TextAsHeld(*row, text);
        if (!held)
            return std::string(row->label) +
                   ": однострочное поле не может содержать перевод строки";
        const std::string& stored = *held;
        if (!FitsField(*row, stored))
            return std::string(row->label) + ": " + TooLongText(*row);
        questionnaire_.SetText(row->field, stored);
        return {};
    }

    std::string SetQuantity(double quantity) {
        if (!(quantity >= kMinQuantity && quantity <= kMaxQuantity) ||
            quantity != static_cast<double>(static_cast<int>(quantity))) {
            return "количество должно быть целым числом от " + std::to_string(kMinQuantity) +
                   " до " + std::to_string(kMaxQuantity);
        }
        questionnaire_.SetQuantity(static_cast<int>(quantity));
        return {};
    }

    val SavePdf() {
        const Result<BuiltDocument> built =
            BuildQuestionnaireDocument(questionnaire_, LoadTableMetrics);
        if (!built)
            return FailedSave(built.error().message);
        const Result<FileStamp> stamp = FreshStamp();
        if (!stamp)
            return FailedSave(stamp.error().message);
        pdf::FlateEncoder compressor;
        const BuiltDocument& document = built.value();
        const Result<std::string> bytes = WriteQuestionnairePdf(
            document.pages, *document.metrics, document.answers, compressor, stamp.value());
        if (!bytes)
            return FailedSave(bytes.error().message);
        std::tm day{};
        localtime_r(&stamp.value().time, &day);
        val outcome = val::object();
        outcome.set("ok", true);
        outcome.set("error", std::string());
        outcome.set("fileName", SuggestedFileName(questionnaire_.Fields().organisation, day));
        // A copy: the view into the module's memory would not outlive the string.
        const std::string& file = bytes.value();
        outcome.set("bytes",
                    val::global("Uint8Array")
                        .new_(emscripten::typed_memory_view(
                            file.size(), reinterpret_cast<const unsigned char*>(file.data())))
                        .call<val>("slice"));
        unchangedState_ = AnswersOf(questionnaire_);
        return outcome;
    }

    // As the desktop's open of the `bytes` of an answers file, or of the attachment that PDF.js
    // took out of a PDF of `pageCount` pages (as PDF.js counts them): read, its pages checked
    // against its answers, tried on a fresh questionnaire, then applied whole.
    std::string OpenAnswers(const std::string& bytes, bool fromPdf, double pageCount) {
        // An attachment's size is AttachedAnswers' to check (HandOver), with its own message.
        if (!fromPdf && bytes.size() > kMaxInputBytes)
            return InputTooLargeText();
        const std::size_t pages =
            pageCount >= 1 && pageCount <= 1e15 ? static_cast<std::size_t>(pageCount) : 0;
        Result<OpenedQuestionnaire> opened =
            fromPdf
                ? OpenQuestionnaireInput(kPdfHeader,
                                         HandOver({PdfAttachment::Status::Found, bytes, 0, pages}),
                                         LoadTableMetrics)
                : OpenQuestionnaireInput(bytes,
                                         HandOver({PdfAttachment::Status::Unreadable, {}, 0, 0}),
                                         LoadTableMetrics);
        // Tried on a fresh questionnaire, which then stands for the page's: a refusal changes
        // nothing. Answers with only an order code fill the questionnaire from it.
        if (!opened)
            return opened.error().message;
        questionnaire_ = std::move(opened.value().questionnaire);
        unchangedState_ = AnswersOf(questionnaire_);
        return {};
    }

private:
    bool Modified() const { return AnswersOf(questionnaire_) != unchangedState_; }

    Questionnaire questionnaire_;
    Answers unchangedState_;  // at the start, the last open or the last save
};

// What the page calls each refusal that it finds with PDF.js (pdf-screen.mjs, app.js).
struct AttachmentKind {
    std::string_view name;
    PdfAttachment::Status status;
};
constexpr AttachmentKind kAttachmentKinds[] = {
    {"missing", PdfAttachment::Status::Missing},
    {"ambiguous", PdfAttachment::Status::Ambiguous},
    {"too-large", PdfAttachment::Status::TooLarge},
    {"xref-stream", PdfAttachment::Status::CrossReferenceStream},
    {"unknown-encoding", PdfAttachment::Status::UnknownEncoding},
    {"damaged", PdfAttachment::Status::DamagedData},
    {"unreadable", PdfAttachment::Status::Unreadable},
    {"encrypted", PdfAttachment::Status::Encrypted},
};

// The desktop's message for what PDF.js found of the answers attachment; an unknown kind is
// told as an unreadable PDF.
std::string AttachmentMessage(const std::string& kind, int count) {
    PdfAttachment::Status status = PdfAttachment::Status::Unreadable;
    for (const AttachmentKind& known : kAttachmentKinds) {
        if (known.name == kind)
            status = known.status;
    }
    const Result<std::string> read = AttachedAnswers(
        kPdfHeader, HandOver({status, {}, static_cast<std::size_t>(count < 0 ? 0 : count), 0}));
    return read ? std::string() : read.error().message;
}

// The page's own refusal, which the desktop never makes: its pre-scan inflates all of a PDF's
// streams, since PDF.js would inflate them without a bound (pdf-screen.mjs).
std::string StreamsTooLargeText() {
    return "сжатые данные PDF больше " + InputLimitText() +
           " — больше, чем бывает у опросного листа";
}

bool LooksLikePdfBytes(const val& bytes) {
    const std::vector<unsigned char> copy =
        emscripten::convertJSArrayToNumberVector<unsigned char>(bytes);
    return LooksLikePdf(std::string_view(reinterpret_cast<const char*>(copy.data()), copy.size()));
}

// The calls as the page makes them, each answering an exception in its own failure form.
std::string ExportedState(const WebQuestionnaire& questionnaire) {
    // The page parses the state: its failure is an object that names only the error.
    return Guarded([&] { return questionnaire.State(); },
                   [](const std::string& message) {
                       return json{{"error", message}}.dump();
                   });
}

std::string ExportedClick(WebQuestionnaire& questionnaire, int parameter, int option) {
    return Guarded([&] { return questionnaire.Click(parameter, option); }, AsError);
}

std::string ExportedSetText(WebQuestionnaire& questionnaire, const std::string& key,
                            const std::string& text) {
    return Guarded([&] { return questionnaire.SetText(key, text); }, AsError);
}

std::string ExportedSetQuantity(WebQuestionnaire& questionnaire, double quantity) {
    return Guarded([&] { return questionnaire.SetQuantity(quantity); }, AsError);
}

val ExportedSavePdf(WebQuestionnaire& questionnaire) {
    return Guarded([&] { return questionnaire.SavePdf(); }, FailedSave);
}

// `bytes` come as a Uint8Array, which embind copies into the string unchanged.
std::string ExportedOpenAnswers(WebQuestionnaire& questionnaire, const std::string& bytes,
                                bool fromPdf, double pageCount) {
    return Guarded([&] { return questionnaire.OpenAnswers(bytes, fromPdf, pageCount); }, AsError);
}

std::string ExportedAttachmentMessage(const std::string& kind, int count) {
    return Guarded([&] { return AttachmentMessage(kind, count); }, AsError);
}

std::string ExportedInputTooLargeText() {
    return Guarded([] { return InputTooLargeText(); }, AsError);
}

std::string ExportedStreamsTooLargeText() {
    return Guarded([] { return StreamsTooLargeText(); }, AsError);
}

// Bytes that cannot be looked at are no PDF: the page reads them as an answers file, whose
// reading reports what fails.
bool ExportedLooksLikePdf(const val& bytes) {
    return Guarded([&] { return LooksLikePdfBytes(bytes); },
                   [](const std::string&) { return false; });
}

}  // namespace
}  // namespace vvgron::web

EMSCRIPTEN_BINDINGS(questionnaire) {
    using namespace vvgron::web;
    emscripten::class_<WebQuestionnaire>("Questionnaire")
        .constructor<>()
        .function("state", &ExportedState)
        .function("click", &ExportedClick)
        .function("setText", &ExportedSetText)
        .function("setQuantity", &ExportedSetQuantity)
        .function("savePdf", &ExportedSavePdf)
        .function("openAnswers", &ExportedOpenAnswers);
    emscripten::function("attachmentMessage", &ExportedAttachmentMessage);
    emscripten::function("inputTooLargeText", &ExportedInputTooLargeText);
    emscripten::function("streamsTooLargeText", &ExportedStreamsTooLargeText);
    emscripten::function("looksLikePdf", &ExportedLooksLikePdf);
    emscripten::constant("maxInputBytes", static_cast<double>(vvgron::kMaxInputBytes));
    emscripten::constant("answersFileName", std::string(vvgron::kAnswersFileName));
}
