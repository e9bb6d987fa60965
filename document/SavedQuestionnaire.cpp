/*
 * Turns a path into bytes and bytes into Answers in two separate steps, with no state kept between
 * them. Reading goes from open through fstat, which refuses what is not a regular file unless it
 * is standard input, to a loop bounded by kMaxInputBytes. Interpreting looks at the leading bytes:
 * plain text goes straight to ParseAnswers, while a PDF first yields its attachment, which then
 * takes the same route. Failures come back as Result errors that do not name the path, so the
 * caller has to add it.
 */
#include "SavedQuestionnaire.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <string_view>
#include <utility>

#include "PdfAttachment.h"
#include "PdfDocument.h"
#include "SystemReason.h"

namespace vvgron {

namespace {

struct FileKind {
    mode_t type;  // the S_IFMT bits of st_mode
    std::string_view reason;
};

// What a path may name but is not read: reading it could wait for a writer or never end.
constexpr FileKind kUnreadKinds[] = {
    {S_IFIFO, "это именованный канал, а не обычный файл"},
    {S_IFCHR, "это устройство, а не обычный файл"},
    {S_IFBLK, "это устройство, а не обычный файл"},
    {S_IFSOCK, "это сокет, а не обычный файл"},
};

// File types are values of one field, not separate flags, so the mode is masked and compared
// whole: on Linux S_IFBLK contains the bit of S_IFCHR, and a bare bit test would take a block
// device for a character device.
Error NotAFile(mode_t mode) {
    for (const FileKind& kind : kUnreadKinds) {
        if ((mode & S_IFMT) == kind.type)
            return Error{std::string(kind.reason)};
    }
    return Error{"это не обычный файл"};
}

// The shift counts whole mebibytes: 32 << 20 bytes gives "32 МиБ". A limit that is no multiple of
// 1 MiB would be shown rounded down.
std::string LimitText() {
    return std::to_string(kMaxInputBytes >> 20) + " МиБ";
}

// `count` with its digits in groups of three, as Russian text writes numbers: 100 000.
std::string Grouped(std::size_t count) {
    const std::string digits = std::to_string(count);
    std::string grouped;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A space goes before a digit when the digits left, itself included, are a multiple of
        // three: in 100000 that is i = 3. At i = 0 six are left too, hence the check against a
        // leading space.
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

Error TooLarge() {
    return Error{"файл больше " + LimitText() +
                 " — больше, чем бывает у файла ответов или опросного листа"};
}

// Reads `fd` to its end, but never more than kMaxInputBytes + 1 bytes. Room for
// `expectedSize` bytes is reserved at once; for an unknown size the limit, of which only the
// pages written to take memory.
Result<std::string> ReadToEnd(int fd, std::size_t expectedSize) {
    std::string bytes;
    bytes.reserve(std::min(expectedSize, kMaxInputBytes) + 1);
    char buffer[65536];
    for (;;) {
        // Never zero, because a longer `bytes` has already returned TooLarge; a zero request would
        // make read return 0 and pass for the end. After exactly kMaxInputBytes bytes it is 1: one
        // more byte proves the input too large, none proves it complete.
        const std::size_t wanted = std::min(sizeof buffer, kMaxInputBytes + 1 - bytes.size());
        const ssize_t n = read(fd, buffer, wanted);
        // A signal arrived before any data did; nothing was consumed, so the same read is
        // repeated.
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return Error{SystemReason(errno)};
        if (n == 0)
            return bytes;
        // A pipe may deliver less than was asked for, so a short read is not the end; only 0 is.
        bytes.append(buffer, static_cast<std::size_t>(n));
        // Needed even after the size check in ReadOpenFile: a pipe has no size to check, and a
        // regular file can grow after fstat.
        if (bytes.size() > kMaxInputBytes)
            return TooLarge();
    }
}

// Leaves `fd` open in every case; closing it is up to the caller.
Result<std::string> ReadOpenFile(int fd, bool standardInput) {
    struct stat st {};
    if (fstat(fd, &st) != 0)
        return Error{SystemReason(errno)};
    // Opening a folder read-only succeeds, so it is refused here, for standard input as well, with
    // the system's wording for EISDIR.
    if (S_ISDIR(st.st_mode))
        return Error{SystemReason(EISDIR)};
    if (!standardInput && !S_ISREG(st.st_mode))
        return NotAFile(st.st_mode);
    const bool regular = S_ISREG(st.st_mode);
    // Refuses by size before anything is read or reserved.
    if (regular && static_cast<std::uintmax_t>(st.st_size) > kMaxInputBytes)
        return TooLarge();
    return ReadToEnd(fd, regular ? static_cast<std::size_t>(st.st_size) : kMaxInputBytes);
}

}  // namespace

Result<std::string> ReadWholeFile(const std::string& path) {
    // Standard input is neither reopened nor closed, and its flags stay as they are, so reading a
    // pipe there may wait for its writer. A file really called "-" can be reached as "./-".
    if (path == "-")
        return ReadOpenFile(STDIN_FILENO, true);
    // Without O_NONBLOCK the open of a named pipe would wait for a writer.
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        // Kept because the stat below may overwrite errno.
        const int openError = errno;
        struct stat st {};
        // A socket cannot be opened at all; its path says what it is.
        if (openError == ENXIO && stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
            return NotAFile(st.st_mode);
        return Error{SystemReason(openError)};
    }
    // The result is held rather than returned at once, so that the descriptor is closed after a
    // failure too.
    Result<std::string> bytes = ReadOpenFile(fd, false);
    close(fd);
    return bytes;
}

// Empty or blank input gives npos, which must be tested before substr, as substr would throw for
// it. For "\n %PDF-1.7" the start is 2 and the answer true.
bool LooksLikePdf(std::string_view bytes) {
    const std::size_t start = bytes.find_first_not_of(" \t\r\n\f");
    return start != std::string_view::npos && bytes.substr(start).starts_with("%PDF-");
}

// Each status but Unreadable returns its own message; that one leaves the switch for the general
// message at the end.
Result<std::string> AttachedAnswers(std::string_view pdf) {
    const std::string name(kAnswersFileName);
    PdfAttachment attachment = ReadPdfAttachment(pdf, name, kMaxInputBytes);
    switch (attachment.status) {
        case PdfAttachment::Status::Found:
            // A member of a local is not moved implicitly; without std::move up to kMaxInputBytes
            // would be copied.
            return std::move(attachment.data);
        case PdfAttachment::Status::Missing:
            return Error{"в PDF нет вложенного файла " + name +
                         ": это не опросный лист, сохранённый программой"};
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
            return Error{"вложенный файл " + name + " больше " + LimitText() +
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

Result<Answers> ReadQuestionnaireInput(std::string_view bytes) {
    if (!LooksLikePdf(bytes))
        return ParseAnswers(bytes);
    // Errors from here already speak of the PDF or its attachment and pass unchanged; only those
    // of ParseAnswers below need the attachment's name in front.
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
