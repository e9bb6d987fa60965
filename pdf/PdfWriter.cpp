/*
 * Builds a PDF as bytes appended to one string, from single tokens up to the cross-reference
 * table, and separately formats the operators of content streams. Values, containers, streams and
 * the writer append to the same buffer, so the order of calls is the order in the file and an open
 * container must close before anything is written after it. PdfWriter records each object's byte
 * offset as it starts the object, and Finish turns these offsets into the table. Spacing is
 * decided by looking at the last byte already written, not by the callers.
 */
#include "pdf/PdfWriter.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <utility>

namespace vvgron::pdf {
namespace {

constexpr std::string_view kHexDigits = "0123456789ABCDEF";

// Items per line of an array, so that no line of the file grows past a few hundred bytes.
constexpr int kArrayItemsPerLine = 16;

// The bytes that end a token in PDF syntax: its six white-space characters and ten delimiters.
// Separate uses it to leave out needless spaces, and names use it to find the bytes they must
// escape.
bool IsDelimiterOrSpace(char c) {
    switch (c) {
        case ' ':
        case '\n':
        case '\r':
        case '\t':
        case '\f':
        case '\0':
        case '(':
        case ')':
        case '<':
        case '>':
        case '[':
        case ']':
        case '{':
        case '}':
        case '/':
        case '%':
            return true;
        default:
            return false;
    }
}

// A token that starts with a regular character needs white space after a regular character.
void Separate(std::string& out) {
    // After the key /Count the number 3 gives "/Count 3", while after an opening bracket it gives
    // "[3" with no space.
    if (!out.empty() && !IsDelimiterOrSpace(out.back()))
        out += ' ';
}

// Printable ASCII without the space. '#' is excluded because it introduces an escape, so a name
// holding one must write it as #23 to be read back unchanged.
bool IsRegularNameCharacter(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte >= 0x21 && byte <= 0x7E && c != '#' && !IsDelimiterOrSpace(c);
}

// Needs no Separate before it, since the slash is itself a delimiter and ends whatever token
// precedes it.
void AppendName(std::string& out, std::string_view name) {
    out += '/';
    // The names that this program writes need no escape: appended at once.
    if (std::all_of(name.begin(), name.end(), IsRegularNameCharacter)) {
        out += name;
        return;
    }
    for (char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if (IsRegularNameCharacter(c)) {
            out += c;
        } else {
            out += '#';
            AppendHexByte(out, byte);
        }
    }
}

// The escape that a byte needs inside a literal string, or an empty view.
std::string_view LiteralEscape(char c) {
    switch (c) {
        case '(':
            return "\\(";
        case ')':
            return "\\)";
        case '\\':
            return "\\\\";
        case '\r':  // raw line ends inside strings would be read back as "\n"
            return "\\r";
        case '\n':
            return "\\n";
        default:
            return {};
    }
}

// Copies unescaped stretches whole instead of byte by byte. For "a(b" the loop stops at index 1,
// appends "a" and the escaped parenthesis and sets plain to 2; the append after the loop adds "b".
// When the last byte was escaped, plain equals the size and that append adds nothing.
void AppendLiteralString(std::string& out, std::string_view bytes) {
    out += '(';
    std::size_t plain = 0;  // the first byte not yet appended
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const std::string_view escape = LiteralEscape(bytes[i]);
        if (escape.empty())
            continue;
        out.append(bytes, plain, i - plain);
        out += escape;
        plain = i + 1;
    }
    out.append(bytes, plain);
    out += ')';
}

void AppendHexString(std::string& out, std::string_view bytes) {
    out += '<';
    for (char c : bytes) AppendHexByte(out, static_cast<unsigned char>(c));
    out += '>';
}

void AppendReference(std::string& out, Ref ref) {
    AppendInteger(out, ref.id);
    out += " 0 R";
}

// Values call this through Obj::Finish and containers from their destructors, so that "endobj"
// follows the complete value. For nested values `indirect` is false and nothing is written.
void EndIndirect(std::string& out, bool indirect) {
    if (indirect)
        out += "\nendobj\n";
}

}  // namespace

namespace {

// Room for a number that FormatThousandths writes: a sign, seven digits (999999.9996 rounds
// up to 1000000), a dot and three more.
constexpr std::size_t kThousandthsWidth = 12;

// Most numbers of a file are positions on the page: scaled to thousandths they round the
// same as their exact decimal value unless they lie near a tie, which only the general
// formatter decides right. Writes the digits from `out` on and returns their end, or null
// when the value needs the general formatter.
char* FormatThousandths(char* out, double value) {
    static_assert(kRealDecimals == 3);
    // Below 1e6 the product's error (under 1e-7) is far less than the distance kept from a tie.
    constexpr double kLargest = 1e6;
    constexpr double kTieDistance = 1e-6;
    // Negated so that NaN, for which every comparison is false, also goes to the general
    // formatter.
    if (!(std::fabs(value) < kLargest))
        return nullptr;
    const double scaled = value * 1000;
    // Rounding down keeps the fraction in 0 to 1 for negative values too: -0.0006 scales to -0.6,
    // giving whole -1 and fraction 0.4, hence -1 thousandth, written as -0.001.
    const double whole = std::floor(scaled);
    const double fraction = scaled - whole;
    if (std::fabs(fraction - 0.5) < kTieDistance)
        return nullptr;
    long long signedThousandths = static_cast<long long>(fraction < 0.5 ? whole : whole + 1);
    // The sign is taken after rounding, so -0.0004 has already become the integer 0 and is written
    // as "0", without a minus.
    if (signedThousandths < 0) {
        *out++ = '-';
        signedThousandths = -signedThousandths;
    }
    // At most 1e9: 32 bits divide faster.
    const auto thousandths = static_cast<std::uint32_t>(signedThousandths);
    // With 12050 thousandths, units is 12 and rest is 50: the digits after the dot are 0 and 5,
    // and the function returns before the third, leaving "12.05".
    std::uint32_t units = thousandths / 1000;
    const std::uint32_t rest = thousandths % 1000;
    char digits[7];  // the whole part backwards; below 1e6 it rounds to seven digits at most
    int count = 0;
    do {
        digits[count++] = static_cast<char>('0' + units % 10);
        units /= 10;
    } while (units != 0);
    while (count > 0) *out++ = digits[--count];
    if (rest == 0)
        return out;
    *out++ = '.';
    *out++ = static_cast<char>('0' + rest / 100);
    if (rest % 100 == 0)
        return out;
    *out++ = static_cast<char>('0' + rest / 10 % 10);
    if (rest % 10 == 0)
        return out;
    *out++ = static_cast<char>('0' + rest % 10);
    return out;
}

}  // namespace

// Tries the fast formatter first, but only at the default precision, which is the one it is built
// for. Values near a tie, of a million or more, or not finite fall through to the library
// formatter.
void AppendReal(std::string& out, double value, int decimals) {
    if (decimals == kRealDecimals) {
        char digits[kThousandthsWidth];
        if (const char* end = FormatThousandths(digits, value)) {
            out.append(digits, static_cast<std::size_t>(end - digits));
            return;
        }
    }
    // Wide enough for the largest double in fixed notation.
    char buffer[400];
#if defined(__cpp_lib_to_chars)
    const auto [end, ec] = std::isfinite(value)
                               ? std::to_chars(buffer, buffer + sizeof buffer, value,
                                               std::chars_format::fixed, decimals)
                               : std::to_chars_result{buffer, std::errc::invalid_argument};
    // A value that is not finite arrives here as an error as well, since the file format has no
    // way to write infinity or NaN.
    if (ec != std::errc{}) {
        out += '0';
        return;
    }
#else
    // WebAssembly's libc++ lacks floating-point to_chars; musl's printf rounds as exactly.
    const int written =
        std::isfinite(value) ? std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value) : -1;
    if (written < 0 || written >= static_cast<int>(sizeof buffer)) {
        out += '0';
        return;
    }
    const char* end = buffer + written;
#endif
    const char* last = end;
    // Without a fraction there are only digits of the whole part, and trimming would turn 100 into
    // 1. With one, the dot stops the loop at the latest, so it cannot run into the whole part.
    if (decimals > 0) {
        while (last[-1] == '0') --last;
        if (last[-1] == '.')
            --last;
    }
    const std::string_view digits(buffer, last - buffer);
    // A small negative value such as -0.0004 is formatted as "-0.000" and trimmed to "-0", which
    // is replaced here.
    out += digits == "-0" ? std::string_view("0") : digits;
}

void AppendHexByte(std::string& out, unsigned byte) {
    out += kHexDigits[(byte >> 4) & 0x0F];
    out += kHexDigits[byte & 0x0F];
}

void AppendInteger(std::string& out, long long value) {
    char buffer[24];
    // A long long takes at most 19 digits and a sign, so the buffer always suffices and the
    // result's error code needs no check.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, static_cast<std::size_t>(result.ptr - buffer));
}

// --- Obj ---

void Obj::Finish() {
    EndIndirect(out_, indirect_);
}

void Obj::Null() {
    Separate(out_);
    out_ += "null";
    Finish();
}

void Obj::Bool(bool value) {
    Separate(out_);
    out_ += value ? "true" : "false";
    Finish();
}

void Obj::Integer(long long value) {
    Separate(out_);
    AppendInteger(out_, value);
    Finish();
}

void Obj::Real(double value) {
    Separate(out_);
    AppendReal(out_, value);
    Finish();
}

void Obj::Name(std::string_view name) {
    AppendName(out_, name);
    Finish();
}

void Obj::String(std::string_view bytes) {
    AppendLiteralString(out_, bytes);
    Finish();
}

void Obj::HexString(std::string_view bytes) {
    AppendHexString(out_, bytes);
    Finish();
}

void Obj::Reference(Ref ref) {
    Separate(out_);
    AppendReference(out_, ref);
    Finish();
}

void Obj::Copy(std::string_view writtenValue) {
    // Only a text that begins with a regular character, such as a number, needs the space; an
    // array or a name brings its own delimiter.
    if (!writtenValue.empty() && !IsDelimiterOrSpace(writtenValue.front()))
        Separate(out_);
    out_ += writtenValue;
    Finish();
}

// The slot refers to this object's own string, so the ValueText must outlive the slot and any
// container opened from it.
Obj ValueText::Slot() {
    bytes_.clear();
    return Obj(bytes_, false);
}

// Hands the duty of writing "endobj" to the dictionary, whose destructor does so after the closing
// ">>". Calling Finish here would end the object before its content.
Dictionary Obj::StartDictionary() {
    return Dictionary(out_, indirect_);
}

Array Obj::StartArray() {
    return Array(out_, indirect_);
}

// --- Dictionary ---

Dictionary::Dictionary(std::string& out, bool indirect) : out_(out), indirect_(indirect) {
    out_ += "<<";
}

Dictionary::~Dictionary() {
    out_ += ">>";
    EndIndirect(out_, indirect_);
}

// The value's slot is never indirect, even when the dictionary is an object's body: "endobj"
// belongs after the whole dictionary, not after one of its values.
Obj Dictionary::Key(std::string_view name) {
    AppendName(out_, name);
    return Obj(out_, false);
}

// --- Array ---

Array::Array(std::string& out, bool indirect) : out_(out), indirect_(indirect) {
    out_ += '[';
}

Array::~Array() {
    out_ += ']';
    EndIndirect(out_, indirect_);
}

Obj Array::Push() {
    // The line break falls before the 17th item, the 33rd and so on. It also counts as white
    // space, so Separate adds no further space there.
    if (count_ > 0 && count_ % kArrayItemsPerLine == 0)
        out_ += '\n';
    ++count_;
    return Obj(out_, false);
}

Array& Array::Integers(std::span<const int> values) {
    for (int v : values) Push().Integer(v);
    return *this;
}

Array& Array::Reals(std::span<const double> values) {
    for (double v : values) Push().Real(v);
    return *this;
}

// --- StreamObject ---

StreamObject::StreamObject(PdfWriter& writer) : writer_(writer) {
    writer_.out_ += "<<";
}

// The dictionary is completed only here, once the caller has added its keys. The data is still in
// the writer's shared compressed_ buffer, so this object must go out of scope before another
// stream is started, which would replace that data.
StreamObject::~StreamObject() {
    std::string& out = writer_.out_;
    out += "/Filter/FlateDecode/Length ";
    AppendInteger(out, static_cast<long long>(writer_.compressed_.size()));
    out += ">>\nstream\n";
    out += writer_.compressed_;
    // The line break before "endstream" is not part of the data and is not counted in /Length.
    out += "\nendstream\nendobj\n";
}

Obj StreamObject::Key(std::string_view name) {
    AppendName(writer_.out_, name);
    return Obj(writer_.out_, false);
}

// --- PdfWriter ---

PdfWriter::PdfWriter(Compressor& compressor) : PdfWriter(own_, compressor) {}

// own_ is declared before the references, so when the other constructor passes it here it is
// already constructed by the time they bind to its strings and vector.
PdfWriter::PdfWriter(PdfBuffers& buffers, Compressor& compressor)
    : out_(buffers.file),
      offsets_(buffers.offsets),
      compressed_(buffers.compressed),
      compressor_(compressor) {
    // Entry 0 stands for the table's reserved free entry, so the first AllocateRef returns number
    // 1.
    offsets_.assign(1, 0);
    compressed_.clear();
    out_ = "%PDF-1.5\n%\xE2\xE3\xCF\xD3\n";
}

PdfWriter::~PdfWriter() = default;

Ref PdfWriter::AllocateRef() {
    offsets_.push_back(0);
    return Ref{static_cast<int>(offsets_.size() - 1)};
}

void PdfWriter::BeginObject(Ref ref) {
    // The header is already in the buffer, so a real offset is at least 15 and 0 can mean "not
    // written yet". A number beyond those allocated makes at() throw.
    offsets_.at(ref.id) = out_.size();
    AppendInteger(out_, ref.id);
    out_ += " 0 obj\n";
}

Obj PdfWriter::IndirectObject(Ref ref) {
    BeginObject(ref);
    return Obj(out_, true);
}

void PdfWriter::Compress(std::string_view data) {
    // Only the first failure is kept. Writing goes on regardless, and the caller learns of the
    // failure from Finish.
    if (auto failed = compressor_.Encode(data, compressed_); failed && !error_)
        error_ = std::move(failed);
}

StreamObject PdfWriter::Stream(Ref ref, std::string_view data) {
    BeginObject(ref);
    Compress(data);
    return StreamObject(*this);
}

StreamObject PdfWriter::Stream(Ref ref, std::string_view data, KeptCompression& kept) {
    BeginObject(ref);
    const std::string_view method = compressor_.Method();
    // Compares the whole data, not a hash, so a hit is exact. An empty method name rules out both
    // reuse and keeping.
    if (!method.empty() && kept.method == method && kept.data == data) {
        compressed_ = kept.compressed;
        return StreamObject(*this);
    }
    Compress(data);
    // error_ may stem from an earlier stream; after any failure nothing more is kept, and `kept`
    // stays as it was.
    if (!method.empty() && !error_) {
        kept.method = method;
        kept.data = data;
        kept.compressed = compressed_;
    }
    return StreamObject(*this);
}

Result<std::string_view> PdfWriter::Finish(Ref catalog, Ref info,
                                           std::span<const std::uint8_t, 16> id) {
    if (error_)
        return *error_;
    // Catches a Ref that was allocated but never started as an object; its table entry would
    // otherwise point to the start of the file. Number 0 is skipped because it never holds an
    // object.
    for (std::size_t i = 1; i < offsets_.size(); ++i) {
        if (offsets_[i] == 0) {
            return Error{"Внутренняя ошибка при записи PDF: объект " + std::to_string(i) +
                         " не записан"};
        }
    }
    // Taken before "xref" is appended, because startxref must give the position of that keyword.
    const std::size_t xrefOffset = out_.size();
    out_ += "xref\n0 ";
    AppendInteger(out_, static_cast<long long>(offsets_.size()));
    out_ += "\n0000000000 65535 f\r\n";
    for (std::size_t i = 1; i < offsets_.size(); ++i) {
        // The format fixes each entry at 20 bytes, two-byte line end included, so that a reader
        // can jump to any of them. Digits are filled from the right: offset 15 becomes 0000000015.
        char entry[] = "0000000000 00000 n\r\n";
        std::size_t offset = offsets_[i];
        for (int digit = 9; digit >= 0; --digit, offset /= 10) {
            entry[digit] = static_cast<char>('0' + offset % 10);
        }
        out_.append(entry, sizeof entry - 1);
    }
    out_ += "trailer\n";
    {
        // The block ends the trailer before "startxref": `ids` is destroyed first and writes its
        // bracket, then the dictionary writes ">>".
        Dictionary trailer = Obj(out_, false).StartDictionary();
        trailer.Key("Size").Integer(static_cast<long long>(offsets_.size()));
        trailer.Key("Root").Reference(catalog);
        trailer.Key("Info").Reference(info);
        const std::string_view idBytes(reinterpret_cast<const char*>(id.data()), id.size());
        Array ids = trailer.Key("ID").StartArray();
        ids.Push().HexString(idBytes);
        ids.Push().HexString(idBytes);
    }
    out_ += "\nstartxref\n";
    AppendInteger(out_, static_cast<long long>(xrefOffset));
    out_ += "\n%%EOF\n";
    return std::string_view(out_);
}

// --- Content ---

// The operands formatted side by side and appended at once; a number that needs the general
// formatter is appended on its own.
Content& Content::Operands(std::initializer_list<double> values) {
    constexpr std::size_t kMostOperands = 4;
    char text[kMostOperands * (kThousandthsWidth + 1)];
    char* end = text;
    Separate(out_);
    bool first = true;
    for (double v : values) {
        if (!first)
            *end++ = ' ';
        first = false;
        if (values.size() <= kMostOperands) {
            if (char* written = FormatThousandths(end, v)) {
                end = written;
                continue;
            }
        }
        // Flushes the numbers gathered so far, along with the space already placed before this
        // one, so that the operands keep their order.
        out_.append(text, static_cast<std::size_t>(end - text));
        end = text;
        AppendReal(out_, v);
    }
    out_.append(text, static_cast<std::size_t>(end - text));
    return *this;
}

// Ends each operator with a line break, which also separates it from the next operand. After a
// string no space is needed, as in "(abc)Tj".
Content& Content::Operator(std::string_view op) {
    Separate(out_);
    out_ += op;
    out_ += '\n';
    return *this;
}

Content& Content::SaveState() {
    return Operator("q");
}
Content& Content::RestoreState() {
    return Operator("Q");
}
Content& Content::LineWidth(double width) {
    return Operands({width}).Operator("w");
}

Content& Content::SetLineCap(LineCap cap) {
    // The enumerators carry the operand values of the J operator, so ProjectingSquare gives "2 J".
    return Operands({static_cast<double>(cap)}).Operator("J");
}

Content& Content::StrokeRgb(double r, double g, double b) {
    return Operands({r, g, b}).Operator("RG");
}

Content& Content::FillRgb(double r, double g, double b) {
    return Operands({r, g, b}).Operator("rg");
}

Content& Content::MoveTo(double x, double y) {
    return Operands({x, y}).Operator("m");
}
Content& Content::LineTo(double x, double y) {
    return Operands({x, y}).Operator("l");
}

Content& Content::Rect(double x, double y, double width, double height) {
    return Operands({x, y, width, height}).Operator("re");
}

Content& Content::Stroke() {
    return Operator("S");
}
Content& Content::Fill() {
    return Operator("f");
}
Content& Content::ClipNonZero() {
    return Operator("W");
}
// Paints nothing, but the clip requested by a preceding W takes effect only with an operator that
// ends the path, such as this one.
Content& Content::EndPath() {
    return Operator("n");
}
Content& Content::BeginText() {
    return Operator("BT");
}
Content& Content::EndText() {
    return Operator("ET");
}

Content& Content::Font(std::string_view resourceName, double size) {
    AppendName(out_, resourceName);
    return Operands({size}).Operator("Tf");
}

// The move is relative to the start of the current line, not to the end of the text shown on it.
Content& Content::NextLine(double dx, double dy) {
    return Operands({dx, dy}).Operator("Td");
}

Content& Content::ShowText(std::string_view bytes) {
    AppendLiteralString(out_, bytes);
    return Operator("Tj");
}

}  // namespace vvgron::pdf
