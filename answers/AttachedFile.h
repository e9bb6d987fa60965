// What reading one embedded file of a PDF found. Plain C++17: the reader that fills it is compiled
// as C++17 for qpdf's headers.
#pragma once

#include <cstddef>
#include <string>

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

}  // namespace vvgron
