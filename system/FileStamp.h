// The stamp of a new PDF file from the system: random bytes for its identifier and the time.
#pragma once

#include "model/Error.h"
#include "pdf/PdfDocument.h"

namespace vvgron {

// A stamp for a new file: 16 bytes from the system's random source and the current time.
// Fails only when the system gives no random bytes.
Result<FileStamp> FreshFileStamp();

}  // namespace vvgron
