#include "SavedQuestionnaire.h"

#include <utility>

#include "PdfAttachment.h"
#include "PdfDocument.h"

namespace vvgron {

bool LooksLikePdf(std::string_view bytes) {
    const std::size_t start = bytes.find_first_not_of(" \t\r\n\f");
    return start != std::string_view::npos && bytes.substr(start).starts_with("%PDF-");
}

Result<std::string> AttachedAnswers(std::string_view pdf) {
    const std::string name(kAnswersFileName);
    PdfAttachment attachment = ReadPdfAttachment(pdf, name);
    switch (attachment.status) {
        case PdfAttachment::Status::Found:
            return std::move(attachment.data);
        case PdfAttachment::Status::Missing:
            return Error{"в PDF нет вложенного файла " + name +
                         ": это не опросный лист, сохранённый программой"};
        case PdfAttachment::Status::Unreadable:
            break;
    }
    // qpdf's own reason is English and names its internals; the user needs only this.
    return Error{"файл повреждён: его не удаётся прочитать как PDF"};
}

Result<Answers> ReadQuestionnaireInput(std::string_view bytes) {
    if (!LooksLikePdf(bytes))
        return ParseAnswers(bytes);
    const Result<std::string> attached = AttachedAnswers(bytes);
    if (!attached)
        return attached.error();
    Result<Answers> answers = ParseAnswers(attached.value());
    if (!answers) {
        return Error{"вложенный файл " + std::string(kAnswersFileName) + ": " +
                     answers.error().message};
    }
    return answers;
}

}  // namespace vvgron
