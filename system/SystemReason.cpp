/*
 * Turns an errno value into a short Russian phrase that a message can quote as the reason a file
 * operation failed. A constant table pairs error numbers with texts; the lookup walks it from the
 * top, copies out the first match and falls back to a general text when no row fits. It works from
 * its argument alone and does not read errno, so a caller has to pass the value before another
 * call overwrites it. No state is kept between calls.
 */
#include "system/SystemReason.h"

#include <cerrno>
#include <string_view>

namespace vvgron {
namespace {

struct Reason {
    int errorNumber;
    // Views a string literal, which lives as long as the program, so a row owns no memory.
    std::string_view text;
};

// Different numbers may share a text, as ETXTBSY and EBUSY do; a second row for the same number
// would not be reached.
constexpr Reason kReasons[] = {
    {EACCES, "нет прав на запись в эту папку или в этот файл"},
    {EPERM, "операция не разрешена"},
    {ENOENT, "нет такого файла или папки"},
    {ENOTDIR, "часть пути не является папкой"},
    {EISDIR, "по этому пути находится папка"},
    {EROFS, "носитель доступен только для чтения"},
    {ENOSPC, "на диске нет свободного места"},
    {EDQUOT, "превышена дисковая квота"},
    {EFBIG, "файл слишком велик"},
    {ENAMETOOLONG, "слишком длинное имя файла"},
    {ELOOP, "слишком много уровней символических ссылок"},
    {ETXTBSY, "файл занят другой программой"},
    {EBUSY, "файл занят другой программой"},
    {EIO, "ошибка ввода-вывода"},
    {EXDEV, "файл и его временная копия оказались на разных носителях"},
    {EMFILE, "открыто слишком много файлов"},
    {ENFILE, "открыто слишком много файлов"},
    {ENOMEM, "недостаточно памяти"},
    {EINVAL, "недопустимое имя файла"},
    {EILSEQ, "файловая система не допускает такого имени файла"},
    {EEXIST, "файл или папка с таким именем уже существует"},
    {ENOTEMPTY, "папка не пуста"},
    {EMLINK, "в папке или у файла слишком много ссылок"},
    {EAGAIN, "ресурс временно недоступен; повторите попытку позже"},
    {EINTR, "операция прервана"},
    {EOPNOTSUPP, "файловая система не поддерживает эту операцию"},
    {ENXIO, "устройство недоступно"},
    {ENODEV, "устройство недоступно"},
    {ETIMEDOUT, "истекло время ожидания ответа от носителя (например, сетевого диска)"},
    {ENOTCONN, "нет связи с носителем (например, сетевым диском)"},
    {ESTALE, "файл на сетевом диске больше не доступен; откройте папку заново"},
};

}  // namespace

std::string SystemReason(int errorNumber) {
    for (const Reason& reason : kReasons) {
        if (reason.errorNumber == errorNumber)
            return std::string(reason.text);
    }
    if (errorNumber == 0)
        return "причина не сообщена системой";  // a failure that set no errno
    // The system's own text would be in the system's language, so only the number is given.
    return "системная ошибка " + std::to_string(errorNumber);
}

}  // namespace vvgron
