/*
 * Turns the bytes of an opened file into answers, or into a Russian message that tells the user
 * what is wrong. ReadQuestionnaireInput chooses the route by the leading bytes: a PDF goes through
 * AttachedAnswers, which has the injected reader extract the embedded file, and both routes end in
 * ParseAnswers. The reader reports only a status, and AttachedAnswers words it.
 * CheckSavedPageCount is a separate step left to the caller, since it needs the number of pages
 * that the answers lay out to. No state is kept between calls.
 */
#include "answers/SavedQuestionnaire.h"

#include <string_view>
#include <utility>

namespace vvgron {

std::string InputLimitText() {
    // The shift by 20 turns bytes into whole MiB, 32 << 20 into 32; a limit that is no whole
    // number of MiB would be shown rounded down.
    return std::to_string(kMaxInputBytes >> 20) + " МиБ";
}

std::string InputTooLargeText() {
    return "файл больше " + InputLimitText() +
           " — больше, чем бывает у файла ответов или опросного листа";
}

bool LooksLikePdf(std::string_view bytes) {
    const std::size_t start = bytes.find_first_not_of(" \t\r\n\f");
    // For empty or all-blank input `start` is npos, and substr would throw on it, so that test has
    // to stay first.
    return start != std::string_view::npos && bytes.substr(start).starts_with("%PDF-");
}

bool LooksLikeAnswersFile(std::string_view bytes) {
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    // The mark goes before white space is skipped: its bytes are not white space, so 0xEF would
    // otherwise be taken for the first character and the file refused.
    if (bytes.starts_with(kByteOrderMark))
        bytes.remove_prefix(kByteOrderMark.size());
    const std::size_t start = bytes.find_first_not_of(" \t\r\n");
    // Blank input passes, so that ParseAnswers judges it; testing npos first also keeps
    // bytes[start] within range.
    return start == std::string_view::npos || bytes[start] == '{' || bytes[start] == '[';
}

namespace {

// `count` pages in Russian: 1 страница, 3 страницы, 5 страниц, 21 страница.
std::string PagesText(std::size_t count) {
    // The last digit chooses the noun, except that 11 to 14 take the form for many: 101 gives
    // "страница" but 111 "страниц", 102 gives "страницы" but 112 "страниц".
    const std::size_t lastTwo = count % 100;
    const std::size_t last = count % 10;
    const char* noun = "страниц";
    if (last == 1 && lastTwo != 11)
        noun = "страница";
    else if (last >= 2 && last <= 4 && (lastTwo < 12 || lastTwo > 14))
        noun = "страницы";
    return std::to_string(count) + " " + noun;
}

// `count` with its digits in groups of three, as Russian text writes numbers: 100 000.
std::string Grouped(std::size_t count) {
    const std::string digits = std::to_string(count);
    std::string grouped;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A space goes before a digit when the digits left, this one included, are a multiple of
        // three: in 250000 that is i = 3, as 6 - 3 = 3. Without i > 0 the text would begin with a
        // space.
        if (i > 0 && (digits.size() - i) % 3 == 0)
            grouped += ' ';
        grouped += digits[i];
    }
    return grouped;
}

// Why a PDF within the input limit is not read: qpdf keeps hundreds of bytes for each token.
Error TooMuchToParse(const std::string& what) {
    return Error{"чтобы найти в PDF вложенный файл " + std::string(kAnswersFileName) +
                 ", пришлось бы разобрать " + what +
                 " — больше, чем бывает у опросного листа, сохранённого программой; такой PDF "
                 "не читается, чтобы не исчерпать память"};
}

}  // namespace

Result<std::string> AttachedAnswers(std::string_view pdf, const AttachmentReader& readAttachment) {
    const std::string name(kAnswersFileName);
    // The limit is passed on to the reader because even a small PDF can hold deflated data that
    // decode to far more than its own size.
    PdfAttachment attachment = readAttachment(pdf, name, kMaxInputBytes);
    // There is no default case, so a compiler that warns of unhandled enumerators points here when
    // a Status is added. A value without a case would get the message for a damaged file at the
    // end.
    switch (attachment.status) {
        case PdfAttachment::Status::Found:
            // A member of a local variable is not moved implicitly on return; without std::move up
            // to 32 MiB would be copied. Only the data leave this function, so pageCount has to be
            // taken from the reader's own result.
            return std::move(attachment.data);
        case PdfAttachment::Status::Missing:
            return Error{"в PDF нет вложенного файла " + name +
                         " с ответами: вероятно, файл пересохранён другой программой (печать в "
                         "PDF, объединение файлов); откройте файл, сохранённый опросным листом"};
        case PdfAttachment::Status::Encrypted:
            return Error{
                "файл защищён паролем (зашифрован), а опросный лист сохраняется без "
                "шифрования: откройте незащищённый файл, сохранённый опросным листом"};
        case PdfAttachment::Status::Ambiguous:
            return Error{"в PDF несколько вложенных файлов " + name + " (их " +
                         std::to_string(attachment.count) +
                         "), а опросный лист, сохранённый программой, несёт один: неясно, какой "
                         "из них читать"};
        case PdfAttachment::Status::CrossReferenceStream:
            return Error{
                "PDF хранит таблицу ссылок в сжатом потоке (так его пересохраняют другие "
                "программы), а программа читает только PDF с обычной таблицей ссылок, "
                "как сама их сохраняет"};
        case PdfAttachment::Status::UnknownEncoding:
            return Error{"вложенный файл " + name +
                         " закодирован не так, как его записывает программа: допускается "
                         "только один фильтр /FlateDecode без /DecodeParms"};
        case PdfAttachment::Status::TooLarge:
            return Error{"вложенный файл " + name + " больше " + InputLimitText() +
                         " — больше, чем бывает у файла ответов"};
        case PdfAttachment::Status::DamagedData:
            return Error{"вложенный файл " + name +
                         " повреждён: его сжатые данные не распаковываются"};
        case PdfAttachment::Status::OutOfMemory:
            return Error{"недостаточно памяти, чтобы прочитать PDF"};
        case PdfAttachment::Status::TooManyCrossReferenceLines:
            return TooMuchToParse("больше " + Grouped(kMaxPdfCrossReferenceLines) +
                                  " строк таблицы ссылок");
        case PdfAttachment::Status::TooManyTokens:
            return TooMuchToParse("больше " + Grouped(kMaxPdfTokens) +
                                  " элементов его объектов (чисел, имён, строк, скобок)");
        case PdfAttachment::Status::TooManyTokenBytes:
            return TooMuchToParse("больше " + std::to_string(kMaxPdfTokenBytes >> 20) +
                                  " МиБ текста его объектов");
        case PdfAttachment::Status::Unreadable:
            break;
    }
    // qpdf's own reason is English and names its internals; the user needs only this.
    return Error{"файл повреждён: его не удаётся прочитать как PDF"};
}

Result<Answers> ReadQuestionnaireInput(std::string_view bytes,
                                       const AttachmentReader& readAttachment) {
    if (!LooksLikePdf(bytes)) {
        if (!LooksLikeAnswersFile(bytes)) {
            return Error{
                "это не опросный лист PDF и не файл ответов JSON: файл начинается не с "
                "«%PDF-», «{» или «[»; откройте PDF, сохранённый опросным листом, или файл "
                "ответов"};
        }
        return ParseAnswers(bytes);
    }
    const Result<std::string> attached = AttachedAnswers(bytes, readAttachment);
    if (!attached)
        return attached.error();
    Result<Answers> answers = ParseAnswers(attached.value());
    if (!answers) {
        // The prefix tells the user that the fault lies in the attachment and not in the PDF
        // around it; errors of a plain answers file go out as ParseAnswers words them.
        return Error{"вложенный файл " + std::string(kAnswersFileName) + ": " +
                     answers.error().message};
    }
    return answers;
}

// A difference in either direction is refused: 5 pages against 3 laid out gives "5 страниц" and
// "их 3". An unknown count arrives as 0 and is refused as well, unless `laidOutPages` is also 0.
std::optional<Error> CheckSavedPageCount(std::size_t pdfPages, std::size_t laidOutPages) {
    if (pdfPages == laidOutPages)
        return std::nullopt;
    // A page tree without a count of its own counts no pages.
    const std::string pages =
        pdfPages == 0 ? "не указано, сколько в нём страниц" : PagesText(pdfPages);
    return Error{"в файле " + pages + ", а у опросного листа с его вложенными ответами их " +
                 std::to_string(laidOutPages) +
                 ": файл объединён с другим или изменён другой программой; откройте файл, "
                 "сохранённый опросным листом"};
}

}  // namespace vvgron
