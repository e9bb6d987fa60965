// One embedded file of a PDF, read with qpdf. Kept apart and in C++17: qpdf 11's headers do
// not compile as C++20 with clang (a vector of a type not yet complete).
#pragma once

#include <string>
#include <string_view>

namespace vvgron {

struct PdfAttachment {
    enum class Status { Found, Missing, Unreadable };
    Status status = Status::Unreadable;  // Unreadable: the bytes are no PDF that qpdf reads
    std::string data;                    // the file's decoded contents, when Found
};

// The embedded file `name` of `pdf`, as the catalogue's /EmbeddedFiles name tree lists it.
// Never throws.
PdfAttachment ReadPdfAttachment(std::string_view pdf, const std::string& name);

}  // namespace vvgron
