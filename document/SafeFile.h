// Replacing a file without losing the old one when the write fails.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "Error.h"

namespace vvgron {

// Writes `bytes` to a temporary file in the target's folder, flushes it to disk and renames
// it over `path`. On failure the temporary file is removed, an existing file at `path` is
// left untouched, and the error names the file and the system's reason.
std::optional<Error> ReplaceFileContents(const std::string& path, std::string_view bytes);

}  // namespace vvgron
