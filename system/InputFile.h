// Reading an answers file or a saved questionnaire from the file system, within the inputs' limit.
#pragma once

#include <string>

#include "model/Error.h"

namespace vvgron {

// The whole regular file at `path` ("-": standard input, a pipe or a device included), at most
// kMaxInputBytes of it. Nothing is read beyond kMaxInputBytes + 1 bytes, and the open never
// waits (a named pipe without a writer). Errors, their message the reason alone in Russian:
// the system's reason for a failed open or read, a folder (saying to name a file in it), a
// named pipe, a device or a socket at `path`, and a file larger than kMaxInputBytes.
Result<std::string> ReadWholeFile(const std::string& path);

}  // namespace vvgron
