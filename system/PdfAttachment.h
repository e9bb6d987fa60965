// One embedded file of a PDF, read with qpdf. qpdf lives in a module of its own, loaded on the
// first PDF read, so that a start that reads none does not pay for loading it; the module is
// kept in C++17: qpdf 11's headers do not compile as C++20 with clang (a vector of a type not
// yet complete).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "answers/AttachedFile.h"
#include "model/Error.h"

namespace vvgron {

// The embedded file `name` of `pdf`, as the catalogue's /EmbeddedFiles name tree lists it once,
// decoded when it is stored as the program writes it: as it is, or with one /FlateDecode
// without /DecodeParms. At most `maxBytes` are taken, stored or decoded. qpdf is kept from
// decoding any stream itself: cross-reference streams are ignored, so that objects in object
// streams are never reached. It does not repair a damaged file, and it parses nothing that has
// not been charged to the file's PdfParseBudget first. With the file it reports the pages that
// the root of the page tree counts (its /Count alone: the pages themselves are not read). An
// encrypted PDF, whether it opens without a password or not, is Encrypted. Never throws. Loads
// the reader module on the first call; while it cannot be loaded (see LoadPdfReader) the status
// is Unreadable. Safe to call from several threads at once.
PdfAttachment ReadPdfAttachment(std::string_view pdf, const std::string& name,
                                std::size_t maxBytes);

// Loads the reader module, installed beside the program, unless it is loaded already: nothing,
// or an error naming the module and the system's reason. Tried once a process.
std::optional<Error> LoadPdfReader();

// LoadPdfReader's error when `bytes` are a PDF (LooksLikePdf), which needs the module to be
// read; nothing for other bytes. A missing module is the program's fault, not its input's.
std::optional<Error> PdfReaderMissingFor(std::string_view bytes);

}  // namespace vvgron
