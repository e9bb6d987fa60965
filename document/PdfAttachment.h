// One embedded file of a PDF, read with qpdf. Kept apart and in C++17: qpdf 11's headers do
// not compile as C++20 with clang (a vector of a type not yet complete).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vvgron {

struct PdfAttachment {
    enum class Status {
        Found,
        Missing,               // the name tree does not list the name
        Ambiguous,             // the name tree lists the name `count` times
        Unreadable,            // the bytes are no PDF that qpdf reads
        CrossReferenceStream,  // unreadable or missing, and the PDF carries a /XRef stream
        UnknownEncoding,       // a filter other than one /FlateDecode, or /DecodeParms
        TooLarge,              // more than the limit, as stored or decoded
        DamagedData,           // the stored data does not inflate to its end
        OutOfMemory,
    };
    Status status = Status::Unreadable;
    std::string data;       // the file's decoded contents, when Found
    std::size_t count = 0;  // how often the name tree lists the name, when Ambiguous
};

// The embedded file `name` of `pdf`, as the catalogue's /EmbeddedFiles name tree lists it once,
// decoded when it is stored as the program writes it: as it is, or with one /FlateDecode
// without /DecodeParms. At most `maxBytes` are taken, stored or decoded. qpdf is kept from
// decoding any stream itself: cross-reference streams are ignored, so that objects in object
// streams are never reached. Never throws.
PdfAttachment ReadPdfAttachment(std::string_view pdf, const std::string& name,
                                std::size_t maxBytes);

}  // namespace vvgron
