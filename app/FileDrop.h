// What the window makes of files dragged onto it: it opens one local file, as a copy, and
// refuses anything else, with a message that says what to drop instead.
#pragma once

#include <string>

#include <QString>

class QDragEnterEvent;
class QDropEvent;

namespace vvgron {

// The file that a drag carries, or why the window does not open it.
struct FileDrop {
    QString path;         // the local file to open; empty when refused
    std::string refusal;  // the message for the user; empty when `path` opens
};

// A window's side of a drag: it accepts what opens, as a copy, and remembers why it refused the
// rest, for a drag that ends over the window. Exactly one local file that is not a folder, from
// a source that lets it be copied, opens; several files, a folder, a remote address, no file at
// all and a file that may only be moved are refused, each with its message. A refused drag
// gets no drop event (the window system ends it with a leave), so the refusal is told when
// the pointer leaves the drag inside the window.
class FileDropTarget {
public:
    // A drag entering the window: taken when it carries files, so that the window hears how
    // it ends; whether it may drop is told by Consider, which the move that follows calls.
    void Enter(QDragEnterEvent& event);
    // A drag moving over the window: accepted when it opens; otherwise ignored, so that no drop
    // mark shows.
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
