// The PDF reader module: the reading of one embedded file with qpdf.
#include "system/PdfReaderModule.h"

#include <qpdf/Constants.h>
#include <zlib.h>
#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFExc.hh>
#include <qpdf/QPDFFileSpecObjectHelper.hh>
#include <qpdf/QPDFNameTreeObjectHelper.hh>

#include <cstddef>
#include <exception>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "system/PdfParseBudget.h"

namespace vvgron {
namespace {

using Status = PdfAttachment::Status;

// A zlib inflater, ended when it goes out of scope.
class Inflater {
public:
    Inflater() {
        const int result = inflateInit(&stream_);
        if (result == Z_MEM_ERROR)
            throw std::bad_alloc();
        if (result != Z_OK)
            throw std::runtime_error("zlib cannot be set up");
    }
    Inflater(const Inflater&) = delete;
    Inflater& operator=(const Inflater&) = delete;
    ~Inflater() { inflateEnd(&stream_); }

    // Inflates the zlib data `stored` into `out`, stopping as soon as more than `maxBytes`
    // would come out: Found, TooLarge, or DamagedData for data that is no zlib stream or ends
    // before it does.
    Status Inflate(const unsigned char* stored, std::size_t size, std::size_t maxBytes,
                   std::string& out) {
        stream_.next_in = const_cast<unsigned char*>(stored);
        stream_.avail_in = static_cast<uInt>(size);
        unsigned char chunk[65536];
        for (;;) {
            stream_.next_out = chunk;
            stream_.avail_out = sizeof chunk;
            const int result = inflate(&stream_, Z_NO_FLUSH);
            if (result == Z_MEM_ERROR)
                throw std::bad_alloc();
            if (result != Z_OK && result != Z_STREAM_END && result != Z_BUF_ERROR)
                return Status::DamagedData;
            const std::size_t produced = sizeof chunk - stream_.avail_out;
            if (produced > maxBytes - out.size())
                return Status::TooLarge;
            out.append(reinterpret_cast<const char*>(chunk), produced);
            if (result == Z_STREAM_END)
                return Status::Found;
            // All the data taken and room left over, yet the stream has not ended.
            if (result == Z_BUF_ERROR || (stream_.avail_in == 0 && stream_.avail_out != 0))
                return Status::DamagedData;
        }
    }

private:
    z_stream stream_{};
};

// Whether a message of qpdf's quotes a failed allocation: qpdf turns an exception inside its
// reading of the cross-references into one of its own, and one inside an object into a warning.
bool QuotesOutOfMemory(const char* message) {
    return std::string_view(message).find("std::bad_alloc") != std::string_view::npos;
}

// Whether the stream is stored as the program writes it: deflated with one /FlateDecode and
// no /DecodeParms, or as it is (as qpdf's --qdf leaves it). Sets `deflated`.
bool StoredAsWritten(QPDFObjectHandle dictionary, bool& deflated) {
    QPDFObjectHandle filter = dictionary.getKey("/Filter");
    if (filter.isArray() && filter.getArrayNItems() == 1)
        filter = filter.getArrayItem(0);
    const bool none = filter.isNull() || (filter.isArray() && filter.getArrayNItems() == 0);
    deflated = filter.isName() && filter.getName() == "/FlateDecode";
    return (none || deflated) && dictionary.getKey("/DecodeParms").isNull();
}

// The decoded data of the embedded file stream `stream`, at most `maxBytes` of it.
PdfAttachment Decoded(QPDFObjectHandle stream, std::size_t maxBytes) {
    PdfAttachment attachment;
    QPDFObjectHandle dictionary = stream.getDict();
    bool deflated = false;
    if (!StoredAsWritten(dictionary, deflated)) {
        attachment.status = Status::UnknownEncoding;
        return attachment;
    }
    QPDFObjectHandle length = dictionary.getKey("/Length");
    if (length.isInteger() && length.getIntValue() > static_cast<long long>(maxBytes)) {
        attachment.status = Status::TooLarge;
        return attachment;
    }
    // The data as stored: qpdf itself would undo any filters and predictors without a bound.
    const std::shared_ptr<Buffer> stored = stream.getRawStreamData();
    if (stored->getSize() > maxBytes) {
        attachment.status = Status::TooLarge;
    } else if (!deflated) {
        attachment.data.assign(reinterpret_cast<const char*>(stored->getBuffer()),
                               stored->getSize());
        attachment.status = Status::Found;
    } else {
        attachment.status =
            Inflater().Inflate(stored->getBuffer(), stored->getSize(), maxBytes, attachment.data);
    }
    if (attachment.status != Status::Found)
        attachment.data.clear();
    return attachment;
}

// Why what was looked for is not there: `status`, unless qpdf could not read an object, which
// it takes for null and says so in a warning.
Status NotFound(QPDF& reader, Status status) {
    const std::vector<QPDFExc> warnings = reader.getWarnings();
    for (const QPDFExc& warning : warnings) {
        if (QuotesOutOfMemory(warning.what()))
            return Status::OutOfMemory;
    }
    return warnings.empty() ? status : Status::Unreadable;
}

// The /Count of the root of the page tree under the catalogue `root`, as a viewer tells the
// pages; 0 when it is no positive integer. Only the root node is read: the pages themselves
// could hold more than the budget allows.
std::size_t PageCount(QPDF& reader, PdfParseBudget& budget, QPDFObjectHandle root) {
    QPDFObjectHandle pages = root.getKey("/Pages");
    budget.Charge(reader, pages);
    if (!pages.isDictionary())
        return 0;
    QPDFObjectHandle count = pages.getKey("/Count");
    budget.Charge(reader, count);
    if (!count.isInteger() || count.getIntValue() <= 0)
        return 0;
    return static_cast<std::size_t>(count.getIntValue());
}

PdfAttachment Read(std::string_view pdf, const std::string& name, std::size_t maxBytes) {
    PdfAttachment attachment;
    PdfParseBudget budget(pdf);
    budget.ChargeOpening();
    QPDF reader;
    reader.setSuppressWarnings(true);
    // A cross-reference stream, and the object streams that only it can reach, would be
    // decoded by qpdf without a bound on their size; the program's own files have neither.
    reader.setIgnoreXRefStreams(true);
    // Its repair tries every line of the file for an object, skipping to each line's next
    // token: hours for a file of blank lines.
    reader.setAttemptRecovery(false);
    reader.processMemoryFile("questionnaire.pdf", pdf.data(), pdf.size());
    // The program saves no encrypted PDF; one opened without a password is refused alike.
    if (reader.isEncrypted()) {
        attachment.status = Status::Encrypted;
        return attachment;
    }
    QPDFObjectHandle root = reader.getTrailer().getKey("/Root");
    budget.Charge(reader, root);
    if (!root.isDictionary()) {
        attachment.status = NotFound(reader, Status::Unreadable);
        return attachment;
    }
    const std::size_t pageCount = PageCount(reader, budget, root);
    QPDFObjectHandle names = root.getKey("/Names");
    budget.Charge(reader, names);
    QPDFObjectHandle tree =
        names.isDictionary() ? names.getKey("/EmbeddedFiles") : QPDFObjectHandle::newNull();
    // What follows reads the tree, its /Filespec dictionaries and their streams, and nothing else.
    budget.ChargeReachable(reader, tree);
    QPDFObjectHandle fileSpec;
    if (tree.isDictionary()) {
        for (const auto& [key, value] : QPDFNameTreeObjectHelper(tree, reader)) {
            if (key == name && ++attachment.count == 1)
                fileSpec = value;
        }
    }
    if (attachment.count > 1) {
        attachment.status = Status::Ambiguous;
        return attachment;
    }
    QPDFObjectHandle stream;
    if (fileSpec.isDictionary())
        stream = QPDFFileSpecObjectHelper(fileSpec).getEmbeddedFileStream();
    if (!stream.isStream()) {
        attachment.status = NotFound(reader, Status::Missing);
        return attachment;
    }
    attachment = Decoded(stream, maxBytes);
    attachment.pageCount = pageCount;
    return attachment;
}

Status StatusOf(PdfParseBudget::Refusal refusal) {
    switch (refusal) {
        case PdfParseBudget::Refusal::CrossReferenceLines:
            return Status::TooManyCrossReferenceLines;
        case PdfParseBudget::Refusal::Tokens:
            return Status::TooManyTokens;
        case PdfParseBudget::Refusal::TokenBytes:
            return Status::TooManyTokenBytes;
        case PdfParseBudget::Refusal::LengthIsAStream:
            break;
    }
    // qpdf would give up on such a length only after following the chain, each stream inside
    // the other, until the stack ran out.
    return Status::Unreadable;
}

PdfAttachment ReadWithQpdf(std::string_view pdf, const std::string& name, std::size_t maxBytes) {
    PdfAttachment attachment;
    try {
        attachment = Read(pdf, name, maxBytes);
    } catch (const PdfParseBudget::Refused& refused) {
        attachment.status = StatusOf(refused.refusal);
    } catch (const std::bad_alloc&) {
        attachment.status = Status::OutOfMemory;
    } catch (const QPDFExc& failure) {
        if (failure.getErrorCode() == qpdf_e_password)
            attachment.status = Status::Encrypted;
        else
            attachment.status =
                QuotesOutOfMemory(failure.what()) ? Status::OutOfMemory : Status::Unreadable;
    } catch (const std::exception& failure) {
        attachment.status =
            QuotesOutOfMemory(failure.what()) ? Status::OutOfMemory : Status::Unreadable;
    } catch (...) {
        attachment.status = Status::Unreadable;
    }
    const bool notFound =
        attachment.status == Status::Unreadable || attachment.status == Status::Missing;
    // Its trailer may sit in a cross-reference stream, which is not read.
    if (notFound && pdf.find("/Encrypt") != std::string_view::npos)
        attachment.status = Status::Encrypted;
    else if (notFound && pdf.find("/XRef") != std::string_view::npos)
        attachment.status = Status::CrossReferenceStream;
    return attachment;
}

}  // namespace
}  // namespace vvgron

// NOLINTNEXTLINE(readability-identifier-naming): the C name that kPdfReaderEntryName gives
extern "C" __attribute__((visibility("default"))) void vvgron_read_pdf_attachment(
    const char* pdf, std::size_t pdfSize, const char* name, std::size_t nameSize,
    std::size_t maxBytes, vvgron::PdfAttachment* out) noexcept {
    // Copying the name may fail; ReadWithQpdf itself never throws.
    try {
        *out = vvgron::ReadWithQpdf(std::string_view(pdf, pdfSize), std::string(name, nameSize),
                                    maxBytes);
    } catch (...) {
        *out = vvgron::PdfAttachment{};
        out->status = vvgron::PdfAttachment::Status::OutOfMemory;
    }
}
