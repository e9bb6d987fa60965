// The primitive PDF writers: values, dictionaries, arrays, streams and the file around them,
// each appending its syntax to one growing buffer, and a content-stream builder with one
// method per operator. PdfObjects.h builds one thin writer per kind of object on these.
//
// Writers that open a container (Dictionary, Array, StreamObject) close it when they go out
// of scope, so nesting in code mirrors nesting in the file. A value slot (Obj) takes exactly
// one value. Numbers are written with the digits of the classic locale whatever the process
// locale is.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "model/Error.h"
#include "pdf/Compressor.h"

namespace vvgron::pdf {

// Fractional digits kept for real numbers: a thousandth of a point is far below what a
// printer resolves.
inline constexpr int kRealDecimals = 3;

// Appends `value` rounded to `decimals` fractional digits in the shortest form: no exponent,
// no trailing zeros or dot, "0" for anything that rounds to zero (never "-0"), "0" for a
// value that is not finite.
void AppendReal(std::string& out, double value, int decimals = kRealDecimals);
void AppendInteger(std::string& out, long long value);
// Appends the low 8 bits of `byte` as two upper-case hex digits.
void AppendHexByte(std::string& out, unsigned byte);

// An indirect object's number; generation is always 0.
struct Ref {
    int id = 0;
};

class Dictionary;
class Array;

// The place for one value: in a dictionary after its key, in an array, or as the body of an
// indirect object. Writing a value (or opening a container) uses the slot up.
class Obj {
public:
    void Null();
    void Bool(bool value);
    void Integer(long long value);
    void Real(double value);
    void Name(std::string_view name);        // without the slash; regular characters only
    void String(std::string_view bytes);     // literal string, escaped as needed
    void HexString(std::string_view bytes);  // <...>
    void Reference(Ref ref);
    // A value written before into a ValueText, copied as it stands.
    void Copy(std::string_view writtenValue);
    Dictionary StartDictionary();
    Array StartArray();

private:
    friend class Dictionary;
    friend class Array;
    friend class PdfWriter;
    friend class StreamObject;
    friend class ValueText;
    Obj(std::string& out, bool indirect) : out_(out), indirect_(indirect) {}
    void Finish();

    std::string& out_;
    bool indirect_;
};

// << /Key value ... >>, closed when it goes out of scope.
class Dictionary {
public:
    Dictionary(const Dictionary&) = delete;
    Dictionary& operator=(const Dictionary&) = delete;
    ~Dictionary();

    // Writes /name and returns the slot for its value.
    Obj Key(std::string_view name);

private:
    friend class Obj;
    Dictionary(std::string& out, bool indirect);

    std::string& out_;
    bool indirect_;
};

// [ value ... ], closed when it goes out of scope.
class Array {
public:
    Array(const Array&) = delete;
    Array& operator=(const Array&) = delete;
    ~Array();

    Obj Push();
    Array& Integers(std::span<const int> values);
    Array& Reals(std::span<const double> values);

private:
    friend class Obj;
    Array(std::string& out, bool indirect);

    std::string& out_;
    bool indirect_;
    int count_ = 0;
};

// A value written apart from any file, for a value that many files hold alike: written once
// through Slot and copied into each file with Obj::Copy.
class ValueText {
public:
    // The slot for the value; replaces what was written before.
    Obj Slot();
    const std::string& Bytes() const { return bytes_; }

private:
    std::string bytes_;
};

// A stream's data kept compressed with the method that compressed it, so that a file written
// later with the same data and a compressor of the same method copies it instead.
struct KeptCompression {
    std::string method;  // Compressor::Method; empty while nothing is kept
    std::string data;
    std::string compressed;
};

class PdfWriter;

// The memory that a writer fills. Kept by whoever writes one document after another, so that
// each document is written into the buffers of the one before, grown once and never freed
// in between; a writer clears them and leaves their capacity.
struct PdfBuffers {
    std::string file;                  // the file as written so far; the whole file after Finish
    std::vector<std::size_t> offsets;  // by object number; 0 = not written yet
    std::string compressed;            // the open stream's data
    std::string content;               // a page's content stream, for whoever draws pages
};

// An indirect object holding a Flate-compressed stream. Its dictionary stays open for further
// keys until it goes out of scope; /Length and /Filter are written then, followed by the data.
class StreamObject {
public:
    StreamObject(const StreamObject&) = delete;
    StreamObject& operator=(const StreamObject&) = delete;
    ~StreamObject();

    Obj Key(std::string_view name);

private:
    friend class PdfWriter;
    explicit StreamObject(PdfWriter& writer);

    PdfWriter& writer_;
};

// The file being written: header, indirect objects in any order, cross-reference table and
// trailer. Refs are handed out by AllocateRef; each must be written exactly once before Finish.
class PdfWriter {
public:
    // Writes the header "%PDF-1.5" and the comment line that marks the file as binary, into
    // buffers of the writer's own or into `buffers`, which the writer clears first and uses
    // until the next writer takes them.
    // Streams are compressed with `compressor`, which must outlive the writer.
    explicit PdfWriter(Compressor& compressor);
    PdfWriter(PdfBuffers& buffers, Compressor& compressor);
    ~PdfWriter();
    PdfWriter(const PdfWriter&) = delete;
    PdfWriter& operator=(const PdfWriter&) = delete;

    Ref AllocateRef();

    // Starts indirect object `ref`; the slot's value is followed by "endobj".
    Obj IndirectObject(Ref ref);

    // Starts indirect object `ref` as a stream of `data`, compressed with the writer's
    // compressor.
    StreamObject Stream(Ref ref, std::string_view data);
    // The same, with the compressed data taken from `kept` when it holds `data` compressed by
    // a compressor of this writer's method, and kept there otherwise when the method allows.
    StreamObject Stream(Ref ref, std::string_view data, KeptCompression& kept);

    // Writes the cross-reference table and the trailer (/Size, /Root, /Info, /ID of two equal
    // strings) and returns the finished file: the whole of the buffers' `file`, valid while
    // they are neither changed nor given to another writer. Fails when compression failed or
    // a Ref was left unwritten.
    Result<std::string_view> Finish(Ref catalog, Ref info, std::span<const std::uint8_t, 16> id);

private:
    friend class StreamObject;
    void BeginObject(Ref ref);
    void Compress(std::string_view data);

    PdfBuffers own_;  // unused when the caller gives the buffers
    std::string& out_;
    std::vector<std::size_t>& offsets_;
    std::string& compressed_;  // reused from stream to stream
    Compressor& compressor_;
    std::optional<Error> error_;
};

// One page's content stream, operator by operator. Coordinates are in points, y up.
class Content {
public:
    enum class LineCap { Butt = 0, Round = 1, ProjectingSquare = 2 };

    Content& SaveState();                              // q
    Content& RestoreState();                           // Q
    Content& LineWidth(double width);                  // w
    Content& SetLineCap(LineCap cap);                  // J
    Content& StrokeRgb(double r, double g, double b);  // RG, components 0..1
    Content& FillRgb(double r, double g, double b);    // rg, components 0..1

    Content& MoveTo(double x, double y);                             // m
    Content& LineTo(double x, double y);                             // l
    Content& Rect(double x, double y, double width, double height);  // re
    Content& Stroke();                                               // S
    Content& Fill();                                                 // f
    Content& ClipNonZero();                                          // W
    Content& EndPath();                                              // n

    Content& BeginText();                                       // BT
    Content& EndText();                                         // ET
    Content& Font(std::string_view resourceName, double size);  // Tf
    Content& NextLine(double dx, double dy);                    // Td
    Content& ShowText(std::string_view bytes);                  // Tj, a literal string

    // Operators into a buffer of its own, or appended to `out`, which must outlive it.
    Content() : out_(own_) {}
    explicit Content(std::string& out) : out_(out) {}
    Content(const Content&) = delete;
    Content& operator=(const Content&) = delete;

    const std::string& Bytes() const { return out_; }
    void Clear() { out_.clear(); }

private:
    Content& Operands(std::initializer_list<double> values);
    Content& Operator(std::string_view op);

    std::string own_;
    std::string& out_;
};

}  // namespace vvgron::pdf
