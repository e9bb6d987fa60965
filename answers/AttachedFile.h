// What reading one embedded file of a PDF found. Plain C++17: the reader that fills it is compiled
// as C++17 for qpdf's headers.
#pragma once

#include <cstddef>
#include <string>

namespace vvgron {

// What qpdf is let parse of a PDF as it opens it and reads the attachment, counted before it
// parses any of it (PdfParseBudget). The largest saved questionnaire, of 29 537 pages (a memo
// of 2 000 000 line breaks), has 59 099 such lines; its trailer, catalogue and attachment come
// to 107 tokens in 709 bytes.
// Lines that could be entries of cross-reference tables: qpdf keeps some 80 bytes for each, and
// the budget as many for its copy of the table.
inline constexpr std::size_t kMaxPdfCrossReferenceLines = 250'000;
// Tokens of the objects read: qpdf keeps up to 400 bytes for each.
inline constexpr std::size_t kMaxPdfTokens = 100'000;
// Bytes of the objects read, their strings, white space and comments included.
inline constexpr std::size_t kMaxPdfTokenBytes = std::size_t{1} << 20;

struct PdfAttachment {
    enum class Status {
        Found,
        Missing,               // the name tree does not list the name
        Ambiguous,             // the name tree lists the name `count` times
        Unreadable,            // no PDF that qpdf reads unrepaired, or part of it unreadable
        Encrypted,             // the PDF is encrypted, with a password or for permissions only
        CrossReferenceStream,  // unreadable or missing, and the PDF carries a /XRef stream
        UnknownEncoding,       // a filter other than one /FlateDecode, or /DecodeParms
        TooLarge,              // more than the limit, as stored or decoded
        DamagedData,           // the stored data does not inflate to its end
        OutOfMemory,
        // Refused before qpdf parsed it: reading it would parse more than a limit allows.
        TooManyCrossReferenceLines,  // kMaxPdfCrossReferenceLines
        TooManyTokens,               // kMaxPdfTokens
        TooManyTokenBytes,           // kMaxPdfTokenBytes
    };
    Status status = Status::Unreadable;
    std::string data;       // the file's decoded contents, when Found
    std::size_t count = 0;  // how often the name tree lists the name, when Ambiguous
    // The pages that the PDF's page tree counts (/Count of its root), when Found; 0 when the
    // tree gives no count.
    std::size_t pageCount = 0;
};

}  // namespace vvgron
