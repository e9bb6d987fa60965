// The fuzz inputs of the document as files: qpdf finds nothing wrong with them, and the
// cross-reference check that the fuzzer relies on finds what a broken table gets wrong.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/fuzz/DocumentInput.h"
#include "tests/fuzz/PdfCrossReferences.h"
#include "tests/support/TestSupport.h"

namespace vvgron {
namespace {

namespace fs = std::filesystem;

using testing_support::ReadFile;
using testing_support::RunCommand;
using testing_support::ShellQuoted;
using testing_support::TempDir;

// What qpdf --check says of the file; empty when it finds nothing wrong.
std::string QpdfCheck(const fs::path& file) {
    // qpdf exits with a non-zero status for warnings as well as errors, so a warning also counts
    // against the file.
    const testing_support::RunResult run = RunCommand("qpdf --check " + ShellQuoted(file.string()));
    return run.status == 0 ? "" : run.out + run.err;
}

TEST(DocumentSample, EverySeedPassesQpdfCheckAndOurOwn) {
    const TempDir out;
    int seeds = 0;
    for (const auto& entry : fs::directory_iterator(VVGRON_DOCUMENT_CORPUS)) {
        SCOPED_TRACE(entry.path().filename().string());
        const auto saved = SaveFromInput(ReadFile(entry.path()));
        // This has to be an ASSERT, because the lines below read the value.
        ASSERT_TRUE(saved.ok()) << saved.error().message;
        EXPECT_EQ(CrossReferenceFault(saved.value().pdf), std::nullopt);
        const fs::path file = out / (entry.path().filename().string() + ".pdf");
        std::ofstream(file, std::ios::binary) << saved.value().pdf;
        EXPECT_EQ(QpdfCheck(file), "");
        ++seeds;
    }
    // Without this, an empty corpus folder would pass with nothing checked.
    EXPECT_GT(seeds, 0);
}

// A small file with a sound table, and the same file with each kind of fault a writer can
// make in it.
TEST(DocumentSample, TheCrossReferenceCheckFindsBrokenTables) {
    // The header takes 9 bytes, so object 1 begins at 9. Its dictionary line ends at 38 and
    // "endobj" with its newline at 45, where the table begins. The offsets in the cases rest on
    // these lengths, so a change to this text changes them too.
    const std::string objects = "%PDF-1.5\n1 0 obj\n<< /Type /Catalog >>\nendobj\n";
    // Each entry is 20 bytes: ten digits, a space, five digits, a space, a letter and CR LF.
    const std::string entries = "0000000000 65535 f\r\n0000000009 00000 n\r\n";
    // The offset after startxref is passed in, not measured from the body, so that a case can give
    // a false one.
    const auto file = [&](const std::string& body, const std::string& table,
                          const std::string& trailer, std::size_t xref) {
        return body + "xref\n0 2\n" + table + "trailer\n" + trailer + "\nstartxref\n" +
               std::to_string(xref) + "\n%%EOF\n";
    };
    const std::size_t xref = objects.size();
    struct Case {
        const char* what;
        std::string pdf;
        std::optional<std::string> fault;
    };
    // "xref" and the subsection line take 9 bytes after 45, hence entry 0 at 54. With 19-byte
    // entries, the 20 bytes taken there run into the next line and the line ending does not match.
    // Offsets 45 and 9999999 are refused before anything is read there, as the object could not
    // lie before the table. The cut at 100 falls inside the word "trailer", which begins at 94.
    const Case cases[] = {
        {"sound", file(objects, entries, "<< /Size 2 >>", xref), std::nullopt},
        {"startxref off by one", file(objects, entries, "<< /Size 2 >>", xref + 1),
         "startxref does not point at a cross-reference table (offset 46)"},
        {"object offset off by one",
         file(objects, "0000000000 65535 f\r\n0000000010 00000 n\r\n", "<< /Size 2 >>", xref),
         "object 1 does not begin where the table says (offset 10)"},
        {"object offset at the table",
         file(objects, "0000000000 65535 f\r\n0000000045 00000 n\r\n", "<< /Size 2 >>", xref),
         "object 1 does not begin where the table says (offset 45)"},
        {"object offset beyond the file",
         file(objects, "0000000000 65535 f\r\n0009999999 00000 n\r\n", "<< /Size 2 >>", xref),
         "object 1 does not begin where the table says (offset 9999999)"},
        {"entry of 19 bytes",
         file(objects, "0000000000 65535 f\n0000000009 00000 n\n", "<< /Size 2 >>", xref),
         "entry 0 is not 20 bytes of the table's form (offset 54)"},
        {"wrong size", file(objects, entries, "<< /Size 3 >>", xref),
         "the trailer's /Size is not the number of entries, 2"},
        {"object without endobj",
         file("%PDF-1.5\n1 0 obj\n<< /Type /Catalog >>\n", entries, "<< /Size 2 >>", 38),
         "object 1 does not end with endobj before the table"},
        {"cut short", file(objects, entries, "<< /Size 2 >>", xref).substr(0, 100),
         "the file does not end with %%EOF"},
    };
    for (const Case& c : cases) {
        // Messages are compared in full, offsets included, so rewording one in the check means
        // changing it here.
        EXPECT_EQ(CrossReferenceFault(c.pdf), c.fault) << c.what;
    }
}

}  // namespace
}  // namespace vvgron
