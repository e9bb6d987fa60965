#include "SavedQuestionnaire.h"

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFEmbeddedFileDocumentHelper.hh>
#include <qpdf/QPDFFileSpecObjectHelper.hh>

#include <exception>

#include "PdfDocument.h"

namespace vvgron {

bool LooksLikePdf(std::string_view bytes) {
    const std::size_t start = bytes.find_first_not_of(" \t\r\n\f");
    return start != std::string_view::npos && bytes.substr(start).starts_with("%PDF-");
}

Result<std::string> AttachedAnswers(std::string_view pdf) {
    const std::string name(kAnswersFileName);
    try {
        QPDF reader;
        reader.setSuppressWarnings(true);
        reader.processMemoryFile("questionnaire.pdf", pdf.data(), pdf.size());
        QPDFEmbeddedFileDocumentHelper attachments(reader);
        const std::shared_ptr<QPDFFileSpecObjectHelper> spec = attachments.getEmbeddedFile(name);
        QPDFObjectHandle stream;
        if (spec)
            stream = spec->getEmbeddedFileStream();
        if (!spec || !stream.isStream()) {
            return Error{"в PDF нет вложенного файла " + name +
                         ": это не опросный лист, сохранённый программой"};
        }
        const std::shared_ptr<Buffer> data = stream.getStreamData(qpdf_dl_generalized);
        return std::string(reinterpret_cast<const char*>(data->getBuffer()), data->getSize());
    } catch (const std::exception&) {
        // qpdf's own reason is English and names its internals; the user needs only this.
        return Error{"файл повреждён: его не удаётся прочитать как PDF"};
    }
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
