// What qpdf is let parse of one PDF: every part of it is charged before qpdf parses it, and
// the reading is refused once a charge passes kMaxPdfCrossReferenceLines, kMaxPdfTokens or
// kMaxPdfTokenBytes. qpdf 11 bounds none of it and keeps some 400 bytes for each token it
// parses. Used by PdfAttachment.cpp alone, and C++17 as it is.
#pragma once

#include <qpdf/Buffer.hh>
#include <qpdf/BufferInputSource.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjGen.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFTokenizer.hh>

#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace vvgron {

class PdfParseBudget {
public:
    enum class Refusal {
        CrossReferenceLines,  // more than kMaxPdfCrossReferenceLines
        Tokens,               // more than kMaxPdfTokens
        TokenBytes,           // more than kMaxPdfTokenBytes
        LengthIsAStream,      // a stream's /Length names a stream, which qpdf follows unbounded
    };
    // Thrown by a charge that is refused; qpdf has parsed nothing of what it charges.
    struct Refused {
        Refusal refusal;
    };

    // A budget for reading `pdf`, which outlives it.
    explicit PdfParseBudget(std::string_view pdf);
    PdfParseBudget(const PdfParseBudget&) = delete;
    PdfParseBudget& operator=(const PdfParseBudget&) = delete;

    // Charges what qpdf parses while it opens `pdf` with recovery off and cross-reference
    // streams ignored: every line after each "xref" as an entry of a table, with the token
    // that qpdf reads after each subsection of it; the object after each "trailer"; and, when
    // some trailer lets qpdf resolve objects while it opens the file (/Encrypt, /Size or /Prev
    // as a reference, a trailer read as a stream), every object in the file. Call it before
    // qpdf sees `pdf`. Throws Refused.
    void ChargeOpening();

    // Charges the object that `handle` refers to as `reader`, which has opened `pdf`, parses
    // it at the offset of its cross-reference entry, a stream with its /Length object; nothing
    // for a direct object or one charged before. Call it before anything resolves `handle`.
    // Throws Refused.
    void Charge(QPDF& reader, const QPDFObjectHandle& handle);

    // Charges `handle` and every object that it reaches through references, resolving each
    // once it is charged. Throws Refused.
    void ChargeReachable(QPDF& reader, const QPDFObjectHandle& handle);

private:
    // What qpdf reads after one object depends on its outermost dictionary.
    struct ObjectShape {
        bool stream = false;                     // a dictionary followed by the word stream
        std::size_t dataStart = 0;               // where qpdf takes the stream's data to start
        std::vector<std::string> names;          // the names right inside the dictionary
        std::vector<long long> lengths;          // its /Length values given as integers
        std::vector<QPDFObjGen> lengthObjects;   // and as references
        std::vector<std::string> referenceKeys;  // the keys whose values are references
        std::optional<long long> integer;        // the object, when it is an integer
    };

    // The entry being read right inside the outermost dictionary of an object.
    struct DictionaryEntry {
        std::string key;
        std::vector<long long> integers;  // the integers after the key, two at most

        // Takes the next token right inside the dictionary into the entry or into `shape`.
        void Read(const QPDFTokenizer::Token& token, ObjectShape& shape);
        // Ends the entry as a direct value, an integer /Length going to `shape`.
        void End(ObjectShape& shape);
        // Ends the entry as the reference that its two integers and R make.
        void EndWithReference(ObjectShape& shape);
    };

    // The header of a subsection of a cross-reference table.
    struct Subsection {
        std::size_t entries = 0;
        std::size_t headerBytes = 0;  // with the white space after it
    };

    QPDFTokenizer::Token Next();
    void Seek(std::size_t offset);
    std::size_t Position();
    void ChargeTokens(std::size_t tokens, std::size_t bytes);
    void ChargeTokensAt(std::size_t offset, int count);
    ObjectShape ChargeObject(std::size_t offset);
    void ChargeStreamEnd(const ObjectShape& stream, QPDF* reader);
    void ChargeCrossReferenceTables();
    bool LineEndsAt(std::size_t at) const;
    std::vector<std::size_t> ChargeCrossReferenceLines() const;
    std::vector<std::size_t> LineStartsFrom(std::size_t from) const;
    void ChargeSubsections(std::size_t table, const std::vector<std::size_t>& lineStarts);
    std::optional<Subsection> SubsectionAt(std::size_t at) const;
    void ChargeEveryObject();
    std::optional<long long> ChargeObjectNumber(QPDF& reader, QPDFObjGen object, bool isLength);
    const std::map<QPDFObjGen, QPDFXRefEntry>& CrossReferences(QPDF& reader);
    std::size_t DataStart(std::size_t afterKeyword) const;
    template <typename Visit>
    void ForEachWordEnd(std::string_view word, bool afterSpace, Visit visit) const;

    std::string_view pdf_;
    Buffer buffer_;
    std::shared_ptr<InputSource> input_;
    QPDFTokenizer tokenizer_;
    std::size_t tokens_ = 0;
    std::size_t bytes_ = 0;
    bool crossReferencesRead_ = false;
    std::map<QPDFObjGen, QPDFXRefEntry> crossReferences_;
    std::map<QPDFObjGen, std::optional<long long>> charged_;  // with the value of an integer
};

}  // namespace vvgron
