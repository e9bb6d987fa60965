// Replacing a file without losing the old one when the write fails.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "Error.h"

namespace vvgron {

// Writes `bytes` to an unnamed file in the target's folder, flushes it to disk, names it and
// renames it over `path`, so that a save killed at any point leaves no temporary behind (a
// named temporary, removed on failure, where the file system has no unnamed files). A
// symbolic link at `path` stays and the file it names is written, even where that file does
// not exist yet; a loop of links is an error. An existing file that the user may not write
// is refused as writing into it would be. On failure before the rename an existing file at
// `path` is left untouched; every error names the file and the system's reason, and a
// failure after the rename (syncing the folder) says that the file has been replaced.
std::optional<Error> ReplaceFileContents(const std::string& path, std::string_view bytes);

}  // namespace vvgron
