// The answers that a saved questionnaire carries, read back from PDFs built here byte by byte:
// the attachment is taken only as the program stores it, and never beyond the input limit.
#include "answers/SavedQuestionnaire.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "document/QuestionnaireDocument.h"
#include "system/FlateEncoder.h"
#include "system/PdfAttachment.h"
#include "system/SystemFonts.h"

namespace vvgron {
namespace {

std::string Deflated(std::string_view data) {
    std::string out;
    const std::optional<Error> failed = pdf::FlateEncoder().Encode(data, out);
    EXPECT_FALSE(failed) << failed->message;
    return out;
}

// An embedded file stream object with `dictionary`'s keys and `stored` as its data.
std::string Stream(std::string_view dictionary, std::string_view stored) {
    return "<</Type/EmbeddedFile" + std::string(dictionary) + "/Length " +
           std::to_string(stored.size()) + ">>\nstream\n" + std::string(stored) + "\nendstream";
}

// A PDF laid out piece by piece: each object starts where it is added, whatever follows it,
// and the cross-reference table gives each object's place.
class PdfBuilder {
public:
    // The header of object `number` here, then `text`: its body, endobj and anything else.
    PdfBuilder& Object(int number, std::string_view text) {
        offsets_[number] = body_.size();
        body_ += std::to_string(number) + " 0 obj\n" + std::string(text);
        return *this;
    }
    PdfBuilder& Text(std::string_view text) {
        body_ += text;
        return *this;
    }
    // The file: its table lists every number below the highest, the unused ones as free;
    // the trailer names object 1 as the catalogue, with `trailerKeys` besides.
    std::string Finish(std::string_view trailerKeys = "") const {
        const int size = offsets_.empty() ? 1 : offsets_.rbegin()->first + 1;
        std::string table = "0000000000 65535 f \n";
        for (int number = 1; number < size; ++number) {
            const auto found = offsets_.find(number);
            const std::string offset = std::to_string(found == offsets_.end() ? 0 : found->second);
            table += std::string(10 - offset.size(), '0') + offset +
                     (found == offsets_.end() ? " 65535 f \n" : " 00000 n \n");
        }
        return body_ + "xref\n0 " + std::to_string(size) + "\n" + table + "trailer\n<</Size " +
               std::to_string(size) + "/Root 1 0 R" + std::string(trailerKeys) + ">>\nstartxref\n" +
               std::to_string(body_.size()) + "\n%%EOF\n";
    }

private:
    std::string body_ = "%PDF-1.5\n";
    std::map<int, std::size_t> offsets_;
};

// A PDF whose page tree counts `pages` pages (`count` as the text of its /Count) and whose
// name tree lists each of `files` (stream objects) as questionnaire.json.
std::string PdfWith(const std::vector<std::string>& files, std::string_view count = "1") {
    PdfBuilder pdf;
    std::string names;
    for (std::size_t i = 0; i < files.size(); ++i)
        names += "(questionnaire.json) " + std::to_string(4 + 2 * i) + " 0 R ";
    pdf.Object(1, "<</Type/Catalog/Pages 2 0 R/Names<</EmbeddedFiles<</Names[" + names +
                      "]>>>>>>\nendobj\n")
        .Object(2, "<</Type/Pages/Kids[3 0 R]/Count " + std::string(count) + ">>\nendobj\n")
        .Object(3, "<</Type/Page/Parent 2 0 R/MediaBox[0 0 595 842]>>\nendobj\n");
    for (std::size_t i = 0; i < files.size(); ++i) {
        const int filespec = static_cast<int>(4 + 2 * i);
        pdf.Object(filespec,
                   "<</Type/Filespec/F(questionnaire.json)/UF(questionnaire.json)/EF<</F " +
                       std::to_string(filespec + 1) + " 0 R>>>>\nendobj\n")
            .Object(filespec + 1, files[i] + "\nendobj\n");
    }
    return pdf.Finish();
}

std::string Hex(std::string_view data) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string out;
    for (const unsigned char c : data) {
        out += kDigits[c >> 4];
        out += kDigits[c & 15];
    }
    return out + ">";
}

// The attachment is read when stored as the program or qpdf writes it, and refused, saying
// why, when stored otherwise, listed twice or beyond the limit as stored or decoded.
TEST(SavedQuestionnaire, TakesTheAttachmentOnlyAsTheProgramStoresIt) {
    const std::string answers = R"({"quantity": 3})";
    const auto padded = [&](std::size_t size) {
        return std::string(size - answers.size(), ' ') + answers;
    };
    const std::string deflated = Stream("/Filter/FlateDecode", Deflated(answers));
    const std::string encoding =
        "вложенный файл questionnaire.json закодирован не так, как его записывает программа: "
        "допускается только один фильтр /FlateDecode без /DecodeParms";
    const std::string tooLarge =
        "вложенный файл questionnaire.json больше 32 МиБ — больше, чем бывает у файла ответов";
    struct Case {
        const char* name;
        std::string pdf;
        std::string refusal;  // "": read
    };
    const Case cases[] = {
        {"deflated as the program writes it", PdfWith({deflated}), ""},
        {"stored as it is", PdfWith({Stream("", answers)}), ""},
        {"one filter in an array", PdfWith({Stream("/Filter[/FlateDecode]", Deflated(answers))}),
         ""},
        {"decoded to the limit",
         PdfWith({Stream("/Filter/FlateDecode", Deflated(padded(kMaxInputBytes)))}), ""},
        {"deflated twice",
         PdfWith({Stream("/Filter[/FlateDecode/FlateDecode]", Deflated(Deflated(answers)))}),
         encoding},
        {"a predictor",
         PdfWith({Stream("/Filter/FlateDecode/DecodeParms<</Predictor 12/Columns 4294967295>>",
                         Deflated(answers))}),
         encoding},
        {"another filter", PdfWith({Stream("/Filter/ASCIIHexDecode", Hex(answers))}), encoding},
        {"decoded beyond the limit",
         PdfWith({Stream("/Filter/FlateDecode", Deflated(padded(kMaxInputBytes + 1)))}), tooLarge},
        {"stored beyond the limit", PdfWith({Stream("", padded(kMaxInputBytes + 1))}), tooLarge},
        {"deflated data cut short",
         PdfWith({Stream("/Filter/FlateDecode", Deflated(padded(4096)).substr(0, 20))}),
         "вложенный файл questionnaire.json повреждён: его сжатые данные не распаковываются"},
        {"listed twice", PdfWith({Stream("", R"({"quantity": 2})"), deflated}),
         "в PDF несколько вложенных файлов questionnaire.json (их 2), а опросный лист, "
         "сохранённый программой, несёт один: неясно, какой из них читать"},
    };
    for (const Case& c : cases) {
        const Result<Answers> read = ReadQuestionnaireInput(c.pdf, ReadPdfAttachment);
        EXPECT_EQ(read ? std::string() : read.error().message, c.refusal) << c.name;
        if (read && c.refusal.empty()) {
            EXPECT_EQ(read.value().form.quantity, 3) << c.name;
        }
    }
}

// Bytes are taken for a saved questionnaire or an answers file by what they start with; what
// is neither is told so, not as malformed JSON.
TEST(SavedQuestionnaire, TellsWhatIsNeitherAPdfNorAnAnswersFile) {
    const std::string neither =
        "это не опросный лист PDF и не файл ответов JSON: файл начинается не с «%PDF-», «{» или "
        "«[»; откройте PDF, сохранённый опросным листом, или файл ответов";
    struct Case {
        const char* name;
        std::string bytes;
        std::string refusal;  // "": read
    };
    const Case cases[] = {
        {"plain text", "Опросный лист\n", neither},
        {"a PNG image", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), neither},
        {"answers after blank lines", "\n\t {\"quantity\": 3}", ""},
        {"answers after a byte order mark", "\xEF\xBB\xBF{\"quantity\": 3}", ""},
    };
    for (const Case& c : cases) {
        const Result<Answers> read = ReadQuestionnaireInput(c.bytes, ReadPdfAttachment);
        EXPECT_EQ(read ? std::string() : read.error().message, c.refusal) << c.name;
    }
    // JSON that holds no answers, and nothing but white space, are the answers reader's to
    // refuse.
    for (const std::string_view json : {"[1, 2]", " \n"}) {
        const Result<Answers> refused = ReadQuestionnaireInput(json, ReadPdfAttachment);
        ASSERT_FALSE(refused) << json;
        EXPECT_NE(refused.error().message, neither) << json;
    }
}

// A saved questionnaire is read only when its PDF counts as many pages as its answers lay out
// to: two questionnaires merged into one file carry the first one's answers.
TEST(SavedQuestionnaire, RefusesAPdfOfOtherPagesThanItsAnswersLayOutTo) {
    const std::string answers = Stream("", R"({"quantity": 3})");
    Questionnaire questionnaire;
    questionnaire.SetQuantity(3);
    const Result<std::size_t> laidOut = LaidOutPageCount(questionnaire, LoadArialMetrics);
    ASSERT_TRUE(laidOut) << laidOut.error().message;
    ASSERT_EQ(laidOut.value(), 2u);
    const auto merged = [](const std::string& pages) {
        return "в файле " + pages +
               ", а у опросного листа с его вложенными ответами их 2: файл объединён с другим "
               "или изменён другой программой; откройте файл, сохранённый опросным листом";
    };
    struct Case {
        const char* name;
        std::string count;
        std::string refusal;  // "": read
    };
    const Case cases[] = {
        {"as many pages", "2", ""},
        {"two questionnaires merged", "4", merged("4 страницы")},
        {"a page dropped", "1", merged("1 страница")},
        {"many pages", "11", merged("11 страниц")},
        {"pages counted by a reference", "7 0 R", merged("не указано, сколько в нём страниц")},
        {"no count", "/Two", merged("не указано, сколько в нём страниц")},
    };
    for (const Case& c : cases) {
        const Result<OpenedQuestionnaire> read = OpenQuestionnaireInput(
            PdfWith({answers}, c.count), ReadPdfAttachment, LoadArialMetrics);
        EXPECT_EQ(read ? std::string() : read.error().message, c.refusal) << c.name;
    }
    // An answers file has no pages to count.
    EXPECT_TRUE(OpenQuestionnaireInput(R"({"quantity": 3})", ReadPdfAttachment, LoadArialMetrics));

    const MetricsLoader noFonts = [] {
        return Result<std::shared_ptr<const FontMetrics>>(Error{"нет шрифта Arial"});
    };
    const Result<OpenedQuestionnaire> unchecked =
        OpenQuestionnaireInput(PdfWith({answers}, "2"), ReadPdfAttachment, noFonts);
    ASSERT_FALSE(unchecked);
    EXPECT_EQ(unchecked.error().message,
              "не удалось проверить, что страниц в файле столько же, сколько у опросного листа с "
              "его ответами: нет шрифта Arial");
}

// The pages named in a refusal take the noun's form that the number asks for.
TEST(SavedQuestionnaire, NamesThePagesInTheFormTheirNumberTakes) {
    const std::pair<std::size_t, const char*> cases[] = {
        {1, "1 страница"},     {3, "3 страницы"},      {5, "5 страниц"},    {12, "12 страниц"},
        {14, "14 страниц"},    {21, "21 страница"},    {22, "22 страницы"}, {111, "111 страниц"},
        {102, "102 страницы"}, {1000, "1000 страниц"},
    };
    for (const auto& [pages, text] : cases) {
        const std::optional<Error> refused = CheckSavedPageCount(pages, 2);
        ASSERT_TRUE(refused) << pages;
        EXPECT_TRUE(refused->message.starts_with("в файле " + std::string(text) + ", а "))
            << refused->message;
    }
    EXPECT_FALSE(CheckSavedPageCount(2, 2));
}

std::string Repeated(std::string_view text, std::size_t times) {
    std::string out;
    out.reserve(text.size() * times);
    for (std::size_t i = 0; i < times; ++i) out += text;
    return out;
}

// A catalogue whose embedded files' name tree has `kids` as its /Kids.
PdfBuilder WithKids(std::string_view kids) {
    PdfBuilder pdf;
    pdf.Object(1, "<</Type/Catalog/Names<</EmbeddedFiles<</Kids[" + std::string(kids) +
                      "]>>>>>>\nendobj\n");
    return pdf;
}

// Name-tree nodes 10 to 10 + count - 1, each starting inside the one before: as qpdf reads
// them, each holds all that follow, `filler` included, `open` and `close` around each.
std::string NestedNodes(int count, std::string_view open, std::string_view filler,
                        std::string_view close) {
    std::string kids;
    for (int i = 0; i < count; ++i) kids += std::to_string(10 + i) + " 0 R ";
    PdfBuilder pdf = WithKids(kids);
    for (int i = 0; i < count; ++i) pdf.Object(10 + i, open);
    return pdf.Text(std::string(filler) + Repeated(close, count) + "\nendobj\n").Finish();
}

// A PDF whose attachment is the stream object 3, after its /Filespec dictionary 2.
PdfBuilder WithAttachmentObject() {
    PdfBuilder pdf;
    pdf.Object(1,
               "<</Type/Catalog/Names<</EmbeddedFiles<</Names[(questionnaire.json) 2 0 R]>>>>>>"
               "\nendobj\n")
        .Object(2, "<</Type/Filespec/F(questionnaire.json)/EF<</F 3 0 R>>>>\nendobj\n");
    return pdf;
}

// A saved questionnaire is refused, before qpdf parses anything, when reading it would let
// qpdf parse more than the limits allow, however the file shares its bytes among objects;
// and qpdf repairs nothing, as its repair would try every line of the file.
TEST(SavedQuestionnaire, RefusesWhatQpdfWouldParseBeyondItsLimits) {
    const auto tooMuch = [](const std::string& what) {
        return "чтобы найти в PDF вложенный файл questionnaire.json, пришлось бы разобрать " +
               what +
               " — больше, чем бывает у опросного листа, сохранённого программой; такой PDF не "
               "читается, чтобы не исчерпать память";
    };
    const std::string tokens =
        tooMuch("больше 100 000 элементов его объектов (чисел, имён, строк, скобок)");
    const std::string bytes = tooMuch("больше 1 МиБ текста его объектов");
    const std::string damaged = "файл повреждён: его не удаётся прочитать как PDF";
    const std::string numbers = Repeated("0 ", 150'000);

    const std::string stored = Deflated(R"({"quantity": 3})");
    std::string lengthChain;
    {
        // Each /Length names the next stream: qpdf follows them one inside the other.
        PdfBuilder pdf = WithAttachmentObject();
        for (int number = 3; number < 20'000; ++number) {
            pdf.Object(number, "<</Length " + std::to_string(number + 1) +
                                   " 0 R>>\nstream\n\nendstream\nendobj\n");
        }
        lengthChain = pdf.Object(20'000, "0\nendobj\n").Finish();
    }
    std::string misplaced = PdfWith({Stream("/Filter/FlateDecode", stored)});
    {
        // The table gives object 5 a byte inside its header, which qpdf would repair.
        const auto tenDigits = [](std::size_t offset) {
            const std::string digits = std::to_string(offset);
            return std::string(10 - digits.size(), '0') + digits;
        };
        const std::size_t header = misplaced.find("5 0 obj");
        misplaced.replace(misplaced.find(tenDigits(header)), 10, tenDigits(header + 1));
    }

    struct Case {
        const char* name;
        std::string pdf;
        std::string refusal;
    };
    const Case cases[] = {
        {"numbers in the catalogue",
         PdfBuilder().Object(1, "<</Type/Catalog/Numbers[" + numbers + "]>>\nendobj\n").Finish(),
         tokens},
        {"numbers in the trailer",
         PdfBuilder().Object(1, "<<>>\nendobj\n").Finish("/Numbers[" + numbers + "]"), tokens},
        {"cross-references beyond the limit",
         PdfBuilder().Object(1, "<<>>\nendobj\n").Object(300'000, "null\nendobj\n").Finish(),
         tooMuch("больше 250 000 строк таблицы ссылок")},
        // Each node alone is within the limits, as is the whole file.
        {"name-tree nodes inside each other's arrays",
         NestedNodes(20, "[", Repeated("0 ", 10'000), "]"), tokens},
        {"name-tree nodes inside each other's strings",
         NestedNodes(20, "(", std::string(100'000, 'x'), ")"), bytes},
        {"a long string where qpdf looks for the trailer",
         [] {
             std::string pdf = PdfBuilder().Object(1, "<<>>\nendobj\n").Finish();
             return pdf.insert(pdf.rfind("trailer"), "(" + std::string(2 << 20, 'x') + ")\n");
         }(),
         bytes},
        {"a /Length that ends before a long string",
         WithAttachmentObject()
             .Object(3, "<</Type/EmbeddedFile/Length 0>>\nstream\n(" + std::string(2 << 20, 'x') +
                            ")\nendstream\nendobj\n")
             .Finish(),
         bytes},
        // qpdf resolves /Prev while it opens the file, before anything could be charged.
        {"/Prev naming numbers",
         PdfBuilder()
             .Object(1, "<<>>\nendobj\n")
             .Object(2, "[" + numbers + "]\nendobj\n")
             .Finish("/Prev 2 0 R"),
         tokens},
        {"a /Length that names a stream", lengthChain, damaged},
        {"a /Length beyond the data",
         WithAttachmentObject()
             .Object(3, "<</Type/EmbeddedFile/Filter/FlateDecode/Length " +
                            std::to_string(stored.size() + 40) + ">>\nstream\n" + stored +
                            "\nendstream\nendobj\n")
             .Finish(),
         damaged},
        {"a cross-reference inside its object's header", misplaced, damaged},
    };
    for (const Case& c : cases) {
        const Result<Answers> read = ReadQuestionnaireInput(c.pdf, ReadPdfAttachment);
        EXPECT_EQ(read ? std::string() : read.error().message, c.refusal) << c.name;
    }
}

}  // namespace
}  // namespace vvgron
