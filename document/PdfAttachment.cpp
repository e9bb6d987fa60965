/*
 * Looks up an embedded file by name with qpdf and copies its decoded bytes into the result,
 * turning qpdf's exceptions into a status.
 */
#include "PdfAttachment.h"

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFEmbeddedFileDocumentHelper.hh>
#include <qpdf/QPDFFileSpecObjectHelper.hh>

#include <exception>
#include <memory>

namespace vvgron {

PdfAttachment ReadPdfAttachment(std::string_view pdf, const std::string& name) {
    PdfAttachment attachment;
    try {
        QPDF reader;
        reader.setSuppressWarnings(true);
        // The reader works on the caller's bytes without copying them, and the name serves only
        // its messages.
        reader.processMemoryFile("questionnaire.pdf", pdf.data(), pdf.size());
        QPDFEmbeddedFileDocumentHelper attachments(reader);
        const std::shared_ptr<QPDFFileSpecObjectHelper> fileSpec =
            attachments.getEmbeddedFile(name);
        QPDFObjectHandle stream;
        if (fileSpec)
            stream = fileSpec->getEmbeddedFileStream();
        // An entry without a usable stream counts as missing, like a name not found.
        if (!fileSpec || !stream.isStream()) {
            attachment.status = PdfAttachment::Status::Missing;
            return attachment;
        }
        // Undoes general-purpose filters such as /FlateDecode; a stream that cannot be decoded
        // this way throws and ends as Unreadable.
        const std::shared_ptr<Buffer> data = stream.getStreamData(qpdf_dl_generalized);
        attachment.data.assign(reinterpret_cast<const char*>(data->getBuffer()), data->getSize());
        attachment.status = PdfAttachment::Status::Found;
    } catch (const std::exception&) {
        attachment.status = PdfAttachment::Status::Unreadable;
    }
    return attachment;
}

}  // namespace vvgron
