#include "tests/fuzz/PdfCrossReferences.h"

#include <algorithm>
#include <cctype>
#include <utility>
#include <vector>

namespace vvgron {
namespace {

bool IsWhite(char c) {
    return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\0';
}

bool IsDigit(char c) {
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

// Reads a non-negative integer at `pos`, advancing past it; nullopt where there is none.
std::optional<std::size_t> ReadNumber(std::string_view text, std::size_t& pos) {
    const std::size_t begin = pos;
    std::size_t value = 0;
    while (pos < text.size() && IsDigit(text[pos]) && pos - begin < 12) {
        value = value * 10 + static_cast<std::size_t>(text[pos] - '0');
        ++pos;
    }
    if (pos == begin)
        return std::nullopt;
    return value;
}

void SkipWhite(std::string_view text, std::size_t& pos) {
    while (pos < text.size() && IsWhite(text[pos])) ++pos;
}

std::string At(std::size_t offset) {
    return " (offset " + std::to_string(offset) + ")";
}

}  // namespace

std::optional<std::string> CrossReferenceFault(std::string_view pdf) {
    if (!pdf.starts_with("%PDF-"))
        return "no PDF header";
    const std::size_t eof = pdf.rfind("%%EOF");
    if (eof == std::string_view::npos || pdf.find_first_not_of("\r\n", eof + 5) != pdf.npos)
        return "the file does not end with %%EOF";
    const std::size_t startxref = pdf.rfind("startxref", eof);
    if (startxref == std::string_view::npos)
        return "no startxref before %%EOF";
    std::size_t pos = startxref + 9;
    SkipWhite(pdf, pos);
    const std::optional<std::size_t> xref = ReadNumber(pdf, pos);
    SkipWhite(pdf, pos);
    if (!xref || pos != eof)
        return "startxref is not followed by an offset alone";
    if (*xref >= startxref || pdf.substr(*xref, 4) != "xref")
        return "startxref does not point at a cross-reference table" + At(*xref);

    pos = *xref + 4;
    SkipWhite(pdf, pos);
    const std::optional<std::size_t> first = ReadNumber(pdf, pos);
    SkipWhite(pdf, pos);
    const std::optional<std::size_t> count = ReadNumber(pdf, pos);
    if (first != 0u || !count || *count == 0)
        return "the table does not start with a subsection from object 0";
    if (pos + 1 >= pdf.size() || (pdf[pos] != '\n' && pdf[pos] != '\r'))
        return "the subsection's header line is not ended";
    pos += pdf[pos] == '\r' && pdf[pos + 1] == '\n' ? 2 : 1;

    std::vector<std::pair<std::size_t, std::size_t>> objects;  // offset, object number
    for (std::size_t i = 0; i < *count; ++i, pos += 20) {
        if (pos + 20 > startxref)
            return "the table ends before entry " + std::to_string(i);
        const std::string_view entry = pdf.substr(pos, 20);
        const bool digits = std::all_of(entry.begin(), entry.begin() + 10, IsDigit) &&
                            std::all_of(entry.begin() + 11, entry.begin() + 16, IsDigit);
        const std::string_view end = entry.substr(18);
        if (!digits || entry[10] != ' ' || entry[16] != ' ' ||
            (end != "\r\n" && end != " \n" && end != " \r")) {
            return "entry " + std::to_string(i) + " is not 20 bytes of the table's form" + At(pos);
        }
        std::size_t field = 0;
        const std::size_t offset = *ReadNumber(entry, field);
        if (i == 0) {
            if (entry.substr(0, 18) != "0000000000 65535 f")
                return "entry 0 is not the head of the free list";
            continue;
        }
        if (entry[17] != 'n' || entry.substr(11, 5) != "00000")
            return "object " + std::to_string(i) + " is not in use with generation 0";
        objects.emplace_back(offset, i);
    }
    SkipWhite(pdf, pos);
    if (pdf.substr(pos, 7) != "trailer")
        return "the table is not followed by the trailer" + At(pos);
    const std::string_view trailer = pdf.substr(pos, startxref - pos);
    const std::size_t size = trailer.find("/Size");
    std::size_t sizePos = size + 5;
    SkipWhite(trailer, sizePos);
    if (size == std::string_view::npos || ReadNumber(trailer, sizePos) != *count ||
        (sizePos < trailer.size() && IsDigit(trailer[sizePos]))) {
        return "the trailer's /Size is not the number of entries, " + std::to_string(*count);
    }

    std::sort(objects.begin(), objects.end());
    for (std::size_t k = 0; k < objects.size(); ++k) {
        const auto [offset, number] = objects[k];
        const std::size_t next = k + 1 < objects.size() ? objects[k + 1].first : *xref;
        const std::string header = std::to_string(number) + " 0 obj";
        if (offset == next)
            return "objects " + std::to_string(number) + " and " +
                   std::to_string(objects[k + 1].second) + " share an offset";
        if (pdf.substr(offset, header.size()) != header || offset + header.size() >= next ||
            !(IsWhite(pdf[offset + header.size()]) || pdf[offset + header.size()] == '<' ||
              pdf[offset + header.size()] == '[')) {
            return "object " + std::to_string(number) + " does not begin where the table says" +
                   At(offset);
        }
        std::string_view body = pdf.substr(offset, next - offset);
        while (!body.empty() && IsWhite(body.back())) body.remove_suffix(1);
        if (!body.ends_with("endobj"))
            return "object " + std::to_string(number) + " does not end with endobj before " +
                   (k + 1 < objects.size() ? "the next object" : "the table");
    }
    return std::nullopt;
}

}  // namespace vvgron
