#include "system/PdfParseBudget.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdio>
#include <optional>
#include <system_error>

#include "system/PdfAttachment.h"

namespace vvgron {
namespace {

using Token = QPDFTokenizer::Token;
using TokenType = QPDFTokenizer::token_type_e;

// White space as qpdf's QUtil::is_space takes it.
bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool IsEndOfLine(char c) {
    return c == '\r' || c == '\n';
}

// What ends a word for qpdf's tokenizer, which takes NUL for white space.
bool EndsWord(char c) {
    return IsSpace(c) || c == '\0' ||
           std::string_view("()<>[]{}/%").find(c) != std::string_view::npos;
}

std::optional<long long> IntegerOf(const Token& token) {
    if (!token.isInteger())
        return std::nullopt;
    const std::string& text = token.getValue();
    const char* first = text.data();
    const char* last = text.data() + text.size();
    if (first != last && *first == '+')
        ++first;
    long long value = 0;
    const std::from_chars_result read = std::from_chars(first, last, value);
    if (read.ec != std::errc() || read.ptr != last)
        return std::nullopt;
    return value;
}

bool Contains(const std::vector<std::string>& names, std::string_view name) {
    for (const std::string& each : names) {
        if (each == name)
            return true;
    }
    return false;
}

// A closing bracket of the wrong kind pops nothing: the object never ends before qpdf's does.
void MatchBracket(std::vector<TokenType>& open, TokenType type) {
    if (type == QPDFTokenizer::tt_array_open || type == QPDFTokenizer::tt_dict_open) {
        open.push_back(type);
    } else if (!open.empty() && ((type == QPDFTokenizer::tt_array_close &&
                                  open.back() == QPDFTokenizer::tt_array_open) ||
                                 (type == QPDFTokenizer::tt_dict_close &&
                                  open.back() == QPDFTokenizer::tt_dict_open))) {
        open.pop_back();
    }
}

}  // namespace

PdfParseBudget::PdfParseBudget(std::string_view pdf)
    : pdf_(pdf),
      buffer_(reinterpret_cast<unsigned char*>(const_cast<char*>(pdf.data())), pdf.size()),
      input_(std::make_shared<BufferInputSource>("PDF", &buffer_)) {
    tokenizer_.allowEOF();
}

template <typename Visit>
void PdfParseBudget::ForEachWordEnd(std::string_view word, bool afterSpace, Visit visit) const {
    for (std::size_t at = pdf_.find(word); at != std::string_view::npos;
         at = pdf_.find(word, at + 1)) {
        const std::size_t end = at + word.size();
        const bool spaceBefore = at > 0 && (IsSpace(pdf_[at - 1]) || pdf_[at - 1] == '\0');
        if ((end == pdf_.size() || EndsWord(pdf_[end])) && (spaceBefore || !afterSpace))
            visit(end);
    }
}

void PdfParseBudget::ChargeOpening() {
    ChargeCrossReferenceTables();
    bool resolvesObjects = false;
    ForEachWordEnd("trailer", false, [&](std::size_t end) {
        const ObjectShape trailer = ChargeObject(end);
        if (trailer.stream)
            ChargeStreamEnd(trailer, nullptr);
        resolvesObjects =
            resolvesObjects || trailer.stream || Contains(trailer.names, "/Encrypt") ||
            Contains(trailer.referenceKeys, "/Size") || Contains(trailer.referenceKeys, "/Prev");
    });
    // Which objects those are is not known before qpdf has read the cross-references.
    if (resolvesObjects)
        ChargeEveryObject();
}

void PdfParseBudget::Charge(QPDF& reader, const QPDFObjectHandle& handle) {
    if (handle.isIndirect())
        ChargeObjectNumber(reader, handle.getObjGen(), false);
}

void PdfParseBudget::ChargeReachable(QPDF& reader, const QPDFObjectHandle& handle) {
    std::vector<QPDFObjectHandle> pending{handle};
    std::set<QPDFObjGen> reached;
    while (!pending.empty()) {
        QPDFObjectHandle object = pending.back();
        pending.pop_back();
        if (object.isIndirect()) {
            if (!reached.insert(object.getObjGen()).second)
                continue;
            Charge(reader, object);
        }
        if (object.isStream()) {
            pending.push_back(object.getDict());
        } else if (object.isArray()) {
            const int count = object.getArrayNItems();
            for (int i = 0; i < count; ++i) pending.push_back(object.getArrayItem(i));
        } else if (object.isDictionary()) {
            // Unlike getKeys(), which resolves every value to leave out the null ones.
            for (const auto& [key, value] : object.getDictAsMap()) pending.push_back(value);
        }
    }
}

QPDFTokenizer::Token PdfParseBudget::Next() {
    const std::size_t start = Position();
    // A token longer than what is left ends there, so that the tokenizer never holds more.
    Token token = tokenizer_.readToken(input_, "", true, kMaxPdfTokenBytes - bytes_ + 1);
    ChargeTokens(token.getType() == QPDFTokenizer::tt_eof ? 0 : 1, Position() - start);
    return token;
}

void PdfParseBudget::Seek(std::size_t offset) {
    input_->seek(static_cast<qpdf_offset_t>(offset), SEEK_SET);
}

std::size_t PdfParseBudget::Position() {
    return static_cast<std::size_t>(input_->tell());
}

void PdfParseBudget::ChargeTokens(std::size_t tokens, std::size_t bytes) {
    tokens_ += tokens;
    bytes_ += bytes;
    if (bytes_ > kMaxPdfTokenBytes)
        throw Refused{Refusal::TokenBytes};
    if (tokens_ > kMaxPdfTokens)
        throw Refused{Refusal::Tokens};
}

void PdfParseBudget::ChargeTokensAt(std::size_t offset, int count) {
    if (offset > pdf_.size())
        return;
    Seek(offset);
    for (int i = 0; i < count; ++i) {
        if (Next().getType() == QPDFTokenizer::tt_eof)
            return;
    }
}

void PdfParseBudget::DictionaryEntry::Read(const Token& token, ObjectShape& shape) {
    const std::optional<long long> integer = IntegerOf(token);
    if (token.getType() == QPDFTokenizer::tt_name) {
        End(shape);
        key = token.getValue();
        shape.names.push_back(key);
    } else if (integer && !key.empty() && integers.size() < 2) {
        integers.push_back(*integer);
    } else if (token.isWord("R") && integers.size() == 2) {
        EndWithReference(shape);
    } else {
        End(shape);
    }
}

void PdfParseBudget::DictionaryEntry::End(ObjectShape& shape) {
    if (key == "/Length" && !integers.empty())
        shape.lengths.push_back(integers.front());
    key.clear();
    integers.clear();
}

void PdfParseBudget::DictionaryEntry::EndWithReference(ObjectShape& shape) {
    shape.referenceKeys.push_back(key);
    const bool fits =
        integers[0] > 0 && integers[0] <= INT_MAX && integers[1] >= 0 && integers[1] <= INT_MAX;
    if (key == "/Length" && fits) {
        shape.lengthObjects.emplace_back(static_cast<int>(integers[0]),
                                         static_cast<int>(integers[1]));
    }
    key.clear();
    integers.clear();
}

PdfParseBudget::ObjectShape PdfParseBudget::ChargeObject(std::size_t offset) {
    Seek(offset);
    ObjectShape shape;
    // The containers not yet closed, outermost first.
    std::vector<TokenType> open;
    bool dictionary = false;
    DictionaryEntry entry;
    for (bool first = true;; first = false) {
        const Token token = Next();
        const TokenType type = token.getType();
        if (type == QPDFTokenizer::tt_eof)
            return shape;
        if (dictionary && open.size() == 1)
            entry.Read(token, shape);
        if (first)
            dictionary = type == QPDFTokenizer::tt_dict_open;
        MatchBracket(open, type);
        if (open.empty()) {
            if (first)
                shape.integer = IntegerOf(token);
            break;
        }
    }
    entry.End(shape);
    // qpdf reads one token after the object: the stream keyword after a dictionary, or endobj.
    const bool stream = Next().isWord("stream");
    if (dictionary && stream) {
        shape.stream = true;
        shape.dataStart = DataStart(Position());
    }
    return shape;
}

void PdfParseBudget::ChargeStreamEnd(const ObjectShape& stream, QPDF* reader) {
    // qpdf reads endstream and endobj where the data ends, a negative length taken for 0.
    const auto chargeEndAt = [&](long long length) {
        const std::size_t left = pdf_.size() - stream.dataStart;
        if (length <= 0)
            ChargeTokensAt(stream.dataStart, 2);
        else if (static_cast<unsigned long long>(length) <= left)
            ChargeTokensAt(stream.dataStart + static_cast<std::size_t>(length), 2);
    };
    for (const long long length : stream.lengths) chargeEndAt(length);
    for (const QPDFObjGen& lengthObject : stream.lengthObjects) {
        if (!reader) {
            // The length is not known yet, and what qpdf reads at the end may run to the end
            // of the file.
            ChargeTokens(0, pdf_.size() - stream.dataStart);
        } else if (const std::optional<long long> length =
                       ChargeObjectNumber(*reader, lengthObject, true)) {
            chargeEndAt(*length);
        }
    }
}

void PdfParseBudget::ChargeCrossReferenceTables() {
    const std::vector<std::size_t> tables = ChargeCrossReferenceLines();
    if (tables.empty())
        return;
    // Where each line after the first table starts: no more than the lines counted.
    const std::vector<std::size_t> lineStarts = LineStartsFrom(tables.front());
    for (const std::size_t table : tables) ChargeSubsections(table, lineStarts);
}

bool PdfParseBudget::LineEndsAt(std::size_t at) const {
    return IsEndOfLine(pdf_[at]) && (at == 0 || !IsEndOfLine(pdf_[at - 1]));
}

std::vector<std::size_t> PdfParseBudget::ChargeCrossReferenceLines() const {
    std::size_t lineEnds = 0;
    for (std::size_t i = 0; i < pdf_.size(); ++i) lineEnds += LineEndsAt(i);
    // Each entry of a table takes a line (qpdf takes any run of CR and LF for one line end),
    // so the lines from an "xref" to the end bound the entries that qpdf could read there.
    std::vector<std::size_t> tables;
    std::size_t lineEndsBefore = 0;
    std::size_t counted = 0;
    std::size_t lines = 0;
    for (std::size_t at = pdf_.find("xref"); at != std::string_view::npos;
         at = pdf_.find("xref", at + 1)) {
        if (at + 4 >= pdf_.size() || !IsSpace(pdf_[at + 4]))
            continue;
        for (; counted < at; ++counted) lineEndsBefore += LineEndsAt(counted);
        lines += lineEnds - lineEndsBefore + 1;
        if (lines > kMaxPdfCrossReferenceLines)
            throw Refused{Refusal::CrossReferenceLines};
        tables.push_back(at + 4);
    }
    return tables;
}

std::vector<std::size_t> PdfParseBudget::LineStartsFrom(std::size_t from) const {
    std::vector<std::size_t> lineStarts;
    for (std::size_t i = from; i < pdf_.size(); ++i) {
        if (IsEndOfLine(pdf_[i]) && (i + 1 == pdf_.size() || !IsEndOfLine(pdf_[i + 1])))
            lineStarts.push_back(i + 1);
    }
    return lineStarts;
}

void PdfParseBudget::ChargeSubsections(std::size_t table,
                                       const std::vector<std::size_t>& lineStarts) {
    // qpdf reads a token after each subsection of a table, where "trailer" should be.
    std::size_t at = table;
    while (const std::optional<Subsection> subsection = SubsectionAt(at)) {
        at += subsection->headerBytes;
        // Each entry is a line, up to the end of the first run of CR and LF from it on.
        const auto next = std::upper_bound(lineStarts.begin(), lineStarts.end(), at);
        if (subsection->entries > 0) {
            if (static_cast<std::size_t>(lineStarts.end() - next) < subsection->entries)
                return;
            at = *(next + static_cast<std::ptrdiff_t>(subsection->entries - 1));
        }
        Seek(at);
        if (Next().isWord("trailer"))
            return;
    }
}

std::optional<PdfParseBudget::Subsection> PdfParseBudget::SubsectionAt(std::size_t at) const {
    // As qpdf reads it from 50 bytes: a first object number and a count, after and before
    // white space.
    const std::string_view line = pdf_.substr(at, 50);
    const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    std::size_t i = 0;
    const auto skip = [&](auto is) {
        const std::size_t from = i;
        while (i < line.size() && is(line[i])) ++i;
        return i - from;
    };
    skip(IsSpace);
    if (skip(isDigit) == 0 || skip(IsSpace) == 0)
        return std::nullopt;
    const std::size_t countStart = i;
    if (skip(isDigit) == 0)
        return std::nullopt;
    unsigned long long entries = 0;
    const std::from_chars_result count =
        std::from_chars(line.data() + countStart, line.data() + i, entries);
    if (count.ec != std::errc() || entries > INT_MAX)
        return std::nullopt;
    skip(IsSpace);
    return Subsection{static_cast<std::size_t>(entries), i};
}

void PdfParseBudget::ChargeEveryObject() {
    ForEachWordEnd("obj", true, [&](std::size_t end) {
        const ObjectShape object = ChargeObject(end);
        if (object.stream)
            ChargeStreamEnd(object, nullptr);
    });
}

std::optional<long long> PdfParseBudget::ChargeObjectNumber(QPDF& reader, QPDFObjGen object,
                                                            bool isLength) {
    const auto [charged, first] = charged_.try_emplace(object);
    if (!first)
        return charged->second;
    const std::map<QPDFObjGen, QPDFXRefEntry>& crossReferences = CrossReferences(reader);
    const auto entry = crossReferences.find(object);
    if (entry == crossReferences.end() || entry->second.getType() != 1)
        return std::nullopt;
    const qpdf_offset_t offset = entry->second.getOffset();
    if (offset < 0 || static_cast<std::size_t>(offset) >= pdf_.size())
        return std::nullopt;
    // qpdf reads three tokens, and goes no further unless they are "N G obj".
    Seek(static_cast<std::size_t>(offset));
    const Token number = Next();
    const Token generation = Next();
    const Token keyword = Next();
    if (!number.isInteger() || !generation.isInteger() || !keyword.isWord("obj"))
        return std::nullopt;
    const ObjectShape shape = ChargeObject(Position());
    if (shape.stream && isLength)
        throw Refused{Refusal::LengthIsAStream};
    if (shape.stream)
        ChargeStreamEnd(shape, &reader);
    charged->second = shape.integer;
    return shape.integer;
}

const std::map<QPDFObjGen, QPDFXRefEntry>& PdfParseBudget::CrossReferences(QPDF& reader) {
    if (!crossReferencesRead_) {
        crossReferences_ = reader.getXRefTable();
        crossReferencesRead_ = true;
    }
    return crossReferences_;
}

std::size_t PdfParseBudget::DataStart(std::size_t afterKeyword) const {
    // As qpdf takes it: past white space up to one LF, CR LF or CR.
    std::size_t at = afterKeyword;
    while (at < pdf_.size()) {
        const char c = pdf_[at++];
        if (c == '\n')
            break;
        if (c == '\r') {
            if (at < pdf_.size() && pdf_[at] == '\n')
                ++at;
            break;
        }
        if (!IsSpace(c)) {
            --at;
            break;
        }
    }
    return at;
}

}  // namespace vvgron
