// The answers that a saved questionnaire carries, read back from PDFs built here byte by byte:
// the attachment is taken only as the program stores it, and never beyond the input limit.
#include "answers/SavedQuestionnaire.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "system/FlateEncoder.h"
#include "system/PdfAttachment.h"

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

// A one-page PDF whose name tree lists each of `files` (stream objects) as questionnaire.json.
std::string PdfWith(const std::vector<std::string>& files) {
    std::map<int, std::string> objects = {
        {2, "<</Type/Pages/Kids[3 0 R]/Count 1>>"},
        {3, "<</Type/Page/Parent 2 0 R/MediaBox[0 0 595 842]>>"},
    };
    std::string names;
    for (std::size_t i = 0; i < files.size(); ++i) {
        const int spec = 4 + 2 * static_cast<int>(i);
        const int file = spec + 1;
        objects[spec] = "<</Type/Filespec/F(questionnaire.json)/UF(questionnaire.json)/EF<</F " +
                        std::to_string(file) + " 0 R>>>>";
        objects[file] = files[i];
        names += "(questionnaire.json) " + std::to_string(spec) + " 0 R ";
    }
    objects[1] = "<</Type/Catalog/Pages 2 0 R/Names<</EmbeddedFiles<</Names[" + names + "]>>>>>>";
    std::string out = "%PDF-1.5\n";
    std::string table = "0000000000 65535 f \n";
    for (const auto& [number, body] : objects) {
        const std::string offset = std::to_string(out.size());
        table += std::string(10 - offset.size(), '0') + offset + " 00000 n \n";
        out += std::to_string(number) + " 0 obj\n" + body + "\nendobj\n";
    }
    const std::string size = std::to_string(objects.size() + 1);
    const std::string start = std::to_string(out.size());
    return out + "xref\n0 " + size + "\n" + table + "trailer\n<</Size " + size +
           "/Root 1 0 R>>\nstartxref\n" + start + "\n%%EOF\n";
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

}  // namespace
}  // namespace vvgron
