/*
 * Writes a questionnaire as one PDF: pages, fonts, the answers as an attachment, then the catalog
 * and document information. Object numbers that others refer to are allocated first, so a page can
 * name its parent and resources before those exist. Fonts are written only after every page has
 * been drawn with the shared font set. The writer works in buffers that the caller may own, and
 * both public functions share this one path.
 */
#include "pdf/PdfDocument.h"

#include <cerrno>
#include <utility>

#include "answers/SavedQuestionnaire.h"
#include "pdf/PdfFonts.h"
#include "pdf/PdfObjects.h"
#include "pdf/PdfPage.h"
#include "pdf/PdfWriter.h"

namespace vvgron {
namespace {

using pdf::PdfWriter;
using pdf::Ref;

// The objects whose numbers the others refer to, allocated before any is written.
struct FileRefs {
    Ref catalog, pageTree, info, resources;
};

FileRefs AllocateFileRefs(PdfWriter& writer) {
    FileRefs refs;
    refs.catalog = writer.AllocateRef();
    refs.pageTree = writer.AllocateRef();
    refs.info = writer.AllocateRef();
    refs.resources = writer.AllocateRef();
    return refs;
}

// Each page with its content stream; returns the pages' refs in order.
std::vector<Ref> WritePages(PdfWriter& writer, const std::vector<Page>& pages, FontSet& fonts,
                            const FileRefs& refs, const PageProgress& progress,
                            std::string& contentBuffer) {
    // One content object and its buffer serve all pages in turn; each page's bytes go to the
    // writer before the next page is drawn.
    pdf::Content content(contentBuffer);
    std::vector<Ref> pageRefs;
    for (std::size_t n = 0; n < pages.size(); ++n) {
        // The callback may be empty. It gets the page number counted from 1, before that page is
        // drawn.
        if (progress)
            progress(static_cast<int>(n + 1));
        const Page& page = pages[n];
        DrawPage(page, fonts, content);
        const Ref pageRef = writer.AllocateRef();
        // Allocated before the page dictionary is written, since that dictionary names the stream
        // that follows it.
        const Ref contentRef = writer.AllocateRef();
        pageRefs.push_back(pageRef);
        // The temporary page object ends with this statement, before the writer starts on the
        // content stream.
        pdf::Page(writer.IndirectObject(pageRef))
            .Parent(refs.pageTree)
            .MediaBox(0, 0, page.width * kPointsPerUnit, page.height * kPointsPerUnit)
            .Resources(refs.resources)
            .Contents(contentRef);
        writer.Stream(contentRef, content.Bytes());
    }
    return pageRefs;
}

// Every page refers to this one dictionary, so it has to list the fonts of the whole document.
void WriteResources(PdfWriter& writer, Ref ref, const std::vector<FontSet::Written>& fonts) {
    pdf::Resources resources(writer.IndirectObject(ref));
    // Declared after resources and therefore destroyed before it, so the inner dictionary ends
    // before the one around it.
    pdf::Dictionary fontDictionary = resources.StartFont();
    for (const FontSet::Written& font : fonts) fontDictionary.Key(font.name).Reference(font.ref);
}

// The questionnaire's answers as an embedded file and the /Filespec that names it; returns
// the /Filespec's ref.
Ref WriteAnswersAttachment(PdfWriter& writer, std::string_view answers, std::time_t time) {
    // The file specification refers to the embedded file, so both numbers are taken up front. Size
    // is the length of the answers as passed in, before any compression.
    const Ref fileRef = writer.AllocateRef();
    const Ref specRef = writer.AllocateRef();
    pdf::EmbeddedFile(writer, fileRef, answers)
        .Subtype(kAnswersMimeType)
        .StartParams()
        .Size(answers.size())
        .ModDate(time);
    pdf::FileSpec(writer.IndirectObject(specRef))
        .F(kAnswersFileName)
        .UF(kAnswersFileName)
        .Desc(kAnswersDescription)
        .EF(fileRef)
        .AFRelationship(pdf::AFRelationship::Data);
    return specRef;
}

void WriteCatalog(PdfWriter& writer, const FileRefs& refs, const std::vector<Ref>& pages,
                  Ref answersSpec) {
    pdf::PageTree(writer.IndirectObject(refs.pageTree))
        .Kids(pages)
        .Count(static_cast<int>(pages.size()));
    pdf::Catalog catalog(writer.IndirectObject(refs.catalog));
    catalog.Pages(refs.pageTree).PageMode(pdf::PageMode::UseNone);
    // Asks viewers to print without scaling by default, so the sheet keeps its measurements on
    // paper.
    catalog.StartViewerPreferences().PrintScaling(pdf::PrintScaling::None);
    const pdf::NameTree::Entry attached[] = {{kAnswersFileName, answersSpec}};
    catalog.StartNames().StartEmbeddedFiles().Names(attached);
    // The same specification is reachable twice: by name in the embedded files tree, and as an
    // associated file of the document. The span covers just the one parameter.
    catalog.AF(std::span(&answersSpec, 1));
}

// Both dates come from the caller's stamp, the same time that the attachment carries, and not from
// the clock.
void WriteInfo(PdfWriter& writer, Ref ref, std::time_t time) {
    pdf::DocumentInfo(writer.IndirectObject(ref))
        .Title("")
        .Author("FastReport")
        .Subject("FastReport PDF export")
        .Keywords("")
        .Creator("")
        .Producer("")
        .CreationDate(time)
        .ModDate(time);
}

}  // namespace

Result<std::string> WriteQuestionnairePdf(const std::vector<Page>& pages,
                                          const FontMetrics& metrics, std::string_view answers,
                                          pdf::Compressor& compressor, const FileStamp& stamp,
                                          const PageProgress& progress) {
    pdf::PdfBuffers buffers;
    // The result is a view into buffers.file, so it serves only to detect failure here; the string
    // itself is what gets returned.
    const auto file =
        WriteQuestionnairePdf(pages, metrics, answers, compressor, stamp, buffers, progress);
    if (!file)
        return file.error();
    // A member of a local is not moved implicitly on return; without std::move the whole file
    // would be copied.
    return std::move(buffers.file);  // the view covers the whole of it
}

// The returned view points into the caller's buffers, so it is good only while they live and stay
// unchanged.
Result<std::string_view> WriteQuestionnairePdf(const std::vector<Page>& pages,
                                               const FontMetrics& metrics, std::string_view answers,
                                               pdf::Compressor& compressor, const FileStamp& stamp,
                                               pdf::PdfBuffers& buffers,
                                               const PageProgress& progress) {
    // A document always has a page; an empty one gets a blank sheet.
    const std::vector<Page> blank(pages.empty() ? 1 : 0);
    // A reference avoids copying the pages; blank is declared in the same scope so that it
    // outlives every use of sheets.
    const std::vector<Page>& sheets = pages.empty() ? blank : pages;

    PdfWriter writer(buffers, compressor);
    const FileRefs refs = AllocateFileRefs(writer);
    FontSet fonts(metrics);
    const std::vector<Ref> pageRefs =
        WritePages(writer, sheets, fonts, refs, progress, buffers.content);
    // The argument is evaluated first, so the font objects are written before the resources object
    // is opened.
    WriteResources(writer, refs.resources, fonts.Write(writer));
    const Ref answersSpec = WriteAnswersAttachment(writer, answers, stamp.time);
    WriteCatalog(writer, refs, pageRefs, answersSpec);
    WriteInfo(writer, refs.info, stamp.time);
    // Comes last, once every allocated object has been written.
    return writer.Finish(refs.catalog, refs.info, stamp.id);
}

}  // namespace vvgron
