#include "app/FileDrop.h"

#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>

#include "model/Utf8.h"

namespace vvgron {
namespace {

// What the user may drop, the end of every refusal.
constexpr char kWhatToDrop[] =
    "Перетащите на окно один файл: опросный лист, сохранённый этой программой (PDF), или "
    "файл ответов (JSON).";

// A single file whose source lets it only be moved.
std::string OnlyMovedRefusal() {
    return std::string("Этот файл можно только переместить, а окно открывает копию. ") +
           kWhatToDrop;
}

// What `data` carries: the one local file that opens, or why it does not.
FileDrop JudgeFileDrop(const QMimeData& data) {
    const QList<QUrl> urls = data.urls();
    if (urls.size() > 1) {
        return {{},
                "Перетащено файлов: " + std::to_string(urls.size()) +
                    ", а окно открывает только один за раз. " + kWhatToDrop};
    }
    if (urls.isEmpty() || !urls.constFirst().isLocalFile())
        return {{}, std::string("Перетащенное — не файл на этом компьютере. ") + kWhatToDrop};
    const QString path = urls.constFirst().toLocalFile();
    if (QFileInfo(path).isDir())
        return {{}, Quoted(path.toStdString()) + " — папка, а не файл. " + kWhatToDrop};
    return {path, {}};
}

// Judges `event` (a drag entering, moving or dropping) once, and accepts it as a copy when it
// opens; otherwise ignores it. What was judged.
FileDrop JudgeAndAccept(QDropEvent& event) {
    FileDrop drop = JudgeFileDrop(*event.mimeData());
    if (drop.refusal.empty() && !(event.possibleActions() & Qt::CopyAction))
        drop = {{}, OnlyMovedRefusal()};
    if (!drop.refusal.empty()) {
        event.ignore();
        return drop;
    }
    // The file stays where it is, whatever the source proposes (a move, say).
    event.setDropAction(Qt::CopyAction);
    event.accept();
    return drop;
}

}  // namespace

void FileDropTarget::Enter(QDragEnterEvent& event) {
    Consider(event);
    if (event.mimeData()->hasUrls())
        event.accept();
}

void FileDropTarget::Consider(QDropEvent& event) {
    refusal_ = JudgeAndAccept(event).refusal;
}

std::string FileDropTarget::Leave(bool pointerInside) {
    std::string refusal = pointerInside ? refusal_ : std::string();
    refusal_.clear();
    return refusal;
}

FileDrop FileDropTarget::Drop(QDropEvent& event) {
    refusal_.clear();
    return JudgeAndAccept(event);
}

}  // namespace vvgron
