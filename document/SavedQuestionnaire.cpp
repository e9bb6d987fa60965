#include "SavedQuestionnaire.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "PdfAttachment.h"
#include "PdfDocument.h"

namespace vvgron {

std::optional<int> ReadWholeFile(const std::string& path, std::string& text) {
    const int fd = path == "-" ? STDIN_FILENO : open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    std::optional<int> error;
    struct stat st {};
    if (fstat(fd, &st) == 0 && S_ISDIR(st.st_mode))
        error = EISDIR;
    char buffer[65536];
    while (!error) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            error = errno;
        if (n <= 0)
            break;
        text.append(buffer, static_cast<std::size_t>(n));
    }
    if (fd != STDIN_FILENO)
        close(fd);
    return error;
}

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
