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

// What is wrong with entry `i` of the table, the 20 bytes `entry` at `pos`, or nothing.
std::optional<std::string> EntryFault(std::string_view entry, std::size_t i, std::size_t pos) {
    const bool digits = std::all_of(entry.begin(), entry.begin() + 10, IsDigit) &&
                        std::all_of(entry.begin() + 11, entry.begin() + 16, IsDigit);
    const std::string_view end = entry.substr(18);
    if (!digits || entry[10] != ' ' || entry[16] != ' ' ||
        (end != "\r\n" && end != " \n" && end != " \r")) {
        return "entry " + std::to_string(i) + " is not 20 bytes of the table's form" + At(pos);
    }
    if (i == 0) {
        if (entry.substr(0, 18) != "0000000000 65535 f")
            return "entry 0 is not the head of the free list";
        return std::nullopt;
    }
    if (entry[17] != 'n' || entry.substr(11, 5) != "00000")
        return "object " + std::to_string(i) + " is not in use with generation 0";
    return std::nullopt;
}

// The table as a reader meets it: from startxref at the end, through the entries and the
// trailer, to each object at the offset its entry gives.
class CrossReferenceCheck {
public:
    explicit CrossReferenceCheck(std::string_view pdf) : pdf_(pdf) {}

    std::optional<std::string> Fault() {
        if (auto fault = PlaceFault())
            return fault;
        if (auto fault = SubsectionFault())
            return fault;
        if (auto fault = EntriesFault())
            return fault;
        if (auto fault = TrailerFault())
            return fault;
        return ObjectsFault();
    }

private:
    // The header, "%%EOF" at the end, and startxref giving the offset of a table before it.
    std::optional<std::string> PlaceFault() {
        if (!pdf_.starts_with("%PDF-"))
            return "no PDF header";
        const std::size_t eof = pdf_.rfind("%%EOF");
        if (eof == std::string_view::npos || pdf_.find_first_not_of("\r\n", eof + 5) != pdf_.npos)
            return "the file does not end with %%EOF";
        startxref_ = pdf_.rfind("startxref", eof);
        if (startxref_ == std::string_view::npos)
            return "no startxref before %%EOF";
        std::size_t pos = startxref_ + 9;
        SkipWhite(pdf_, pos);
        const std::optional<std::size_t> xref = ReadNumber(pdf_, pos);
        SkipWhite(pdf_, pos);
        if (!xref || pos != eof)
            return "startxref is not followed by an offset alone";
        if (*xref >= startxref_ || pdf_.substr(*xref, 4) != "xref")
            return "startxref does not point at a cross-reference table" + At(*xref);
        xref_ = *xref;
        pos_ = xref_ + 4;
        return std::nullopt;
    }

    // The subsection's header line: "0" and the number of entries.
    std::optional<std::string> SubsectionFault() {
        SkipWhite(pdf_, pos_);
        const std::optional<std::size_t> first = ReadNumber(pdf_, pos_);
        SkipWhite(pdf_, pos_);
        const std::optional<std::size_t> count = ReadNumber(pdf_, pos_);
        if (first != 0u || !count || *count == 0)
            return "the table does not start with a subsection from object 0";
        if (pos_ + 1 >= pdf_.size() || (pdf_[pos_] != '\n' && pdf_[pos_] != '\r'))
            return "the subsection's header line is not ended";
        pos_ += pdf_[pos_] == '\r' && pdf_[pos_ + 1] == '\n' ? 2 : 1;
        count_ = *count;
        return std::nullopt;
    }

    // Every entry, before startxref; the objects in use are kept with their offsets.
    std::optional<std::string> EntriesFault() {
        for (std::size_t i = 0; i < count_; ++i, pos_ += 20) {
            if (pos_ + 20 > startxref_)
                return "the table ends before entry " + std::to_string(i);
            const std::string_view entry = pdf_.substr(pos_, 20);
            if (auto fault = EntryFault(entry, i, pos_))
                return fault;
            std::size_t field = 0;
            if (i > 0)
                objects_.emplace_back(*ReadNumber(entry, field), i);
        }
        return std::nullopt;
    }

    // The trailer after the table, with /Size the number of entries.
    std::optional<std::string> TrailerFault() {
        SkipWhite(pdf_, pos_);
        if (pdf_.substr(pos_, 7) != "trailer")
            return "the table is not followed by the trailer" + At(pos_);
        const std::string_view trailer = pdf_.substr(pos_, startxref_ - pos_);
        const std::size_t size = trailer.find("/Size");
        std::size_t sizePos = size + 5;
        SkipWhite(trailer, sizePos);
        if (size == std::string_view::npos || ReadNumber(trailer, sizePos) != count_ ||
            (sizePos < trailer.size() && IsDigit(trailer[sizePos]))) {
            return "the trailer's /Size is not the number of entries, " + std::to_string(count_);
        }
        return std::nullopt;
    }

    // Each object where its entry says.
    std::optional<std::string> ObjectsFault() {
        std::sort(objects_.begin(), objects_.end());
        for (std::size_t k = 0; k < objects_.size(); ++k) {
            if (auto fault = ObjectFault(k))
                return fault;
        }
        return std::nullopt;
    }

    // The `k`th object in the file's order: "N 0 obj" at its own offset, up to "endobj" before
    // the next object or the table.
    std::optional<std::string> ObjectFault(std::size_t k) const {
        const auto [offset, number] = objects_[k];
        const bool last = k + 1 == objects_.size();
        const std::size_t next = last ? xref_ : objects_[k + 1].first;
        if (!last && offset == next)
            return "objects " + std::to_string(number) + " and " +
                   std::to_string(objects_[k + 1].second) + " share an offset";
        const std::string header = std::to_string(number) + " 0 obj";
        // Past `next` first, so that an offset beyond the file is read nowhere.
        if (offset + header.size() >= next || pdf_.substr(offset, header.size()) != header ||
            !(IsWhite(pdf_[offset + header.size()]) || pdf_[offset + header.size()] == '<' ||
              pdf_[offset + header.size()] == '[')) {
            return "object " + std::to_string(number) + " does not begin where the table says" +
                   At(offset);
        }
        std::string_view body = pdf_.substr(offset, next - offset);
        while (!body.empty() && IsWhite(body.back())) body.remove_suffix(1);
        if (!body.ends_with("endobj"))
            return "object " + std::to_string(number) + " does not end with endobj before " +
                   (last ? "the table" : "the next object");
        return std::nullopt;
    }

    std::string_view pdf_;
    std::size_t startxref_ = 0;
    std::size_t xref_ = 0;                                      // where the table begins
    std::size_t pos_ = 0;                                       // how far the table has been read
    std::size_t count_ = 0;                                     // entries in the table
    std::vector<std::pair<std::size_t, std::size_t>> objects_;  // offset, object number
};

}  // namespace

std::optional<std::string> CrossReferenceFault(std::string_view pdf) {
    return CrossReferenceCheck(pdf).Fault();
}

}  // namespace vvgron
