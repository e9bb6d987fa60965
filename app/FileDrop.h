// What the window makes of files dragged onto it: it opens one local file, as a copy, and
// refuses anything else, with a message that says what to drop instead.
#pragma once

#include <string>

#include <QString>

class QDragEnterEvent;
class QDropEvent;
class QMimeData;

namespace vvgron {

// The file that a drag carries, or why the window does not open it.
struct FileDrop {
    QString path;         // the local file to open; empty when refused
    std::string refusal;  // the message for the user; empty when `path` opens
};

// Judges what `data` carries: exactly one local file that is not a folder opens; several
// files, a folder, a remote address or no file at all are refused, each with its message.
FileDrop JudgeFileDrop(const QMimeData& data);

// Accepts `event` (a drag entering, moving or dropping) as a copy when it carries a file that
// opens and the source lets it be copied; otherwise ignores it, so that no drop mark shows.
// Returns whether it was accepted.
bool AcceptAsCopy(QDropEvent& event);

// A window's side of a drag: it accepts what opens and remembers why it refused the rest, for
// a drag that ends over the window. A refused drag gets no drop event (the window system ends
// it with a leave), so the refusal is told when the pointer leaves the drag inside the window.
class FileDropTarget {
public:
    // A drag entering the window: taken when it carries files, so that the window hears how
    // it ends; whether it may drop is told by Consider, which the move that follows calls.
    void Enter(QDragEnterEvent& event);
    // For a drag moving over the window: AcceptAsCopy.
    void Consider(QDropEvent& event);
    // The drag left the window or ended over it without a drop (`pointerInside`): the message
    // for a refused drag that ended over the window, or empty.
    std::string Leave(bool pointerInside);
    // A drop: accepted as a copy when it opens; what to open, or why not.
    FileDrop Drop(QDropEvent& event);

private:
    std::string refusal_;  // of the drag over the window; empty when it opens
};

}  // namespace vvgron
