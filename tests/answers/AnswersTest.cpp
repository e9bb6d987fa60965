// The answers format both ways: what a saved questionnaire carries reads back to the same
// answers, and applying them rebuilds the same questionnaire.
#include "answers/Answers.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "model/Questionnaire.h"

namespace vvgron {
namespace {

// One click as the test states it: both numbers are indexes, the option counted from 0 within its
// parameter, so {RatedCurrent, 3} picks the fourth rated current.
struct Choice {
    int parameter;
    int option;
};

// What the user types besides the choices.
struct Typed {
    std::string organisation;
    std::string address;
    std::string contact;
    std::string note;
    int quantity = 1;
};

// The questionnaire after the user's clicks and typing, in the order the user does them.
Questionnaire Filled(std::initializer_list<Choice> clicks, const Typed& typed,
                     std::optional<std::string> memo, std::optional<std::string> designation) {
    // Clicks come before the texts, so a designation typed here is the last thing written to that
    // field and no later click follows it.
    Questionnaire questionnaire;
    for (const Choice& c : clicks) questionnaire.Click(c.parameter, c.option);
    // nullopt leaves the memo and the designation as the questionnaire itself has them after the
    // clicks; an empty string would count as typing an empty text. The fields of `typed`, in
    // contrast, are set in each call, even when empty.
    if (memo)
        questionnaire.SetText(FormField::SpareParts, *memo);
    if (designation)
        questionnaire.SetText(FormField::Designation, *designation);
    questionnaire.SetText(FormField::Organisation, typed.organisation);
    questionnaire.SetText(FormField::Address, typed.address);
    questionnaire.SetText(FormField::Contact, typed.contact);
    questionnaire.SetText(FormField::Note, typed.note);
    questionnaire.SetQuantity(typed.quantity);
    return questionnaire;
}

TEST(AnswersFormat, DefaultsAsTheFileCarriesThem) {
    // With no clicks, this pins the initial selection of all 24 parameters, the order of the keys
    // and the layout of the file. Fields set to an empty text are still written as "", while the
    // empty list of clicks leaves no "clicks" key.
    const Questionnaire filled = Filled({}, Typed{}, std::nullopt, std::nullopt);
    const std::string text = SerialiseAnswers(AnswersOf(filled));
    // The raw string needs the delimiter j because the text holds a bracket followed by a quote,
    // in «(без тележки)", which would end a plain R"( literal early.
    EXPECT_EQ(text, R"j({
  "format": "vvgron-questionnaire",
  "version": 1,
  "organisation": "",
  "address": "",
  "contact": "",
  "quantity": 1,
  "note": "",
  "spare_parts": "Укажите ЗИП здесь",
  "designation": "ВВ-ГРОН-2-А-10-20/630 У3",
  "order_code": "ВВГРОН2А10010630У31С00000",
  "selections": {
    "RatedVoltage": "10 кВ",
    "RatedCurrent": "630 А",
    "BreakingCurrent": "20 kA",
    "RatedFrequency": "50 Гц",
    "Execution": "стационарное (без тележки)",
    "PhaseBarriers": "нет",
    "InterrupterType": "литые полюса",
    "PhaseDistance": "150 mm",
    "TerminalDistance": "275/237",
    "MotorDriveVoltage": "DC 220",
    "OperatingVoltage": "DC 220",
    "ShuntTripCoil": "нет",
    "UndervoltageInstant": "нет",
    "UndervoltageDelayed": "нет",
    "ClosingBlockMagnet": "нет",
    "AntiPumping": "нет",
    "TruckInterlock": "нет",
    "SecondaryOpenCircuit": "нет",
    "EarthingMethod": "нижний заземляющий медный стержень (фрикционный тип)",
    "Dimensions": "нормальный размер",
    "Framing": "нет",
    "TerminalRow": "нет",
    "SecondaryDiagram": "стандартная",
    "SparePartsKit": "нет"
  }
}
)j");
}

// Texts with what JSON escapes, and bytes that are no UTF-8 (each malformed sequence written
// as U+FFFD), in a file with no selections and one click.
TEST(AnswersFormat, EscapesAndMalformedBytesAsTheFileCarriesThem) {
    // Only three texts and a click are set, and only they are written: address, contact, quantity,
    // designation and order code leave no key at all. The selections are the exception, written as
    // an empty object.
    Answers answers;
    answers.SetText(FormField::Organisation, "\"Кавычки\" \\ /\x01\x1F\x7F\b\f\t");
    // 0xC3 starts a two-byte sequence, but the bracket cannot continue it, so 0xC3 alone becomes
    // U+FFFD and the bracket survives. 0xE2 0x82 is a three-byte sequence cut short by the end of
    // the text, and the two bytes together give one U+FFFD.
    answers.SetText(FormField::Note, "a\xC3(b\xE2\x82");
    // A CR LF pair is written as a single \n, a lone CR stays \r and a lone LF stays \n.
    answers.SetText(FormField::SpareParts, "первая\r\nвторая\rтретья\n");
    answers.clicks.push_back(AnswerClick{RatedCurrent, 3});
    EXPECT_EQ(SerialiseAnswers(answers),
              "{\n  \"format\": \"vvgron-questionnaire\",\n  \"version\": 1,\n"
              "  \"organisation\": \"\\\"Кавычки\\\" \\\\ /\\u0001\\u001f\x7F\\b\\f\\t\",\n"
              "  \"note\": \"a\uFFFD(b\uFFFD\",\n"
              "  \"spare_parts\": \"первая\\nвторая\\rтретья\\n\",\n"
              "  \"selections\": {},\n"
              "  \"clicks\": [\n    {\n      \"parameter\": \"RatedCurrent\",\n"
              "      \"option\": \"2000 А\"\n    }\n  ]\n}\n");
}

// What the serialiser writes parses back to the same answers, and those answers applied to a
// fresh questionnaire give the same selections and form.
TEST(AnswersFormat, SavedStateReadsBackAndReappliesTheSame) {
    // Holds the filled questionnaire itself, not only its answers, because the last two checks
    // compare its selections and fields with those of the reopened one.
    struct Case {
        const char* name;
        Questionnaire filled;
    };
    const Case cases[] = {
        {"defaults", Filled({}, Typed{}, std::nullopt, std::nullopt)},
        {"withdrawable with spare parts",
         Filled({{RatedCurrent, 3}, {Execution, 1}, {SparePartsKit, 1}, {TruckInterlock, 1}},
                Typed{"ООО «Северная энергия»", "г. Вологда", "Иванова М. П.", "в IV квартале", 4},
                "Втычные контакты — 6 шт.\r\nРукоятка взвода — 1 шт.\r\n", std::nullopt)},
        {"typed designation",
         Filled({{BreakingCurrent, 3}}, Typed{}, std::nullopt, "ВВ-ГРОН особый")},
        {"prompt left in the memo",
         Filled({{SparePartsKit, 1}}, Typed{}, std::nullopt, std::nullopt)},
        {"quotes, brackets and characters beyond the code page",
         Filled({{MotorDriveVoltage, 1}, {OperatingVoltage, 3}},
                Typed{R"(ООО "Кавычки" 'и' «ёлочки»)", R"(ул. [1] {2} (3) \ /)", "Zoë Ωmega 漢字 😀",
                      "3×240 мм² — €, №, ‰", 999999},
                "\"ЗИП\" [1]\r\n\\n не перевод строки\r\n", R"(ВВ-ГРОН "x" [y] \z)")},
    };
    for (const Case& c : cases) {
        const Answers saved = AnswersOf(c.filled);
        // The memos above hold CR LF, which the file carries as \n, so the equality below also
        // requires the reader to turn the line breaks back into CR LF.
        const Result<Answers> read = ParseAnswers(SerialiseAnswers(saved));
        // ASSERT leaves the whole test at the first failure, so value() below is not reached on a
        // failed read. The streamed message is evaluated only when the check fails, which is why
        // error() may stand here although the read normally succeeds.
        ASSERT_TRUE(read) << c.name << ": " << read.error().message;
        EXPECT_EQ(read.value(), saved) << c.name;

        // Starts from the defaults in each pass, so a selection or field that the answers failed
        // to carry would show up as a default in the comparison.
        Questionnaire reopened;
        // An empty optional means that the answers were applied; an error inside it is the
        // refusal.
        const std::optional<Error> refused = ApplyAnswers(read.value(), reopened);
        ASSERT_FALSE(refused) << c.name << ": " << refused->message;
        EXPECT_EQ(reopened.Selection(), c.filled.Selection()) << c.name;
        EXPECT_EQ(reopened.Fields(), c.filled.Fields()) << c.name;
    }
}

// Each text field reads a text up to its limit, counted as the window counts it, and refuses a
// longer one naming its key, its label and the limit, instead of handing on what the window
// would cut.
TEST(AnswersFormat, EachTextUpToItsFieldsLimit) {
    struct Field {
        const char* key;
        const char* label;
        std::size_t limit;
    };
    // The limits are written out as numbers instead of being taken from the code under test, so a
    // changed limit fails here. The labels are part of the expected message.
    const Field fields[] = {
        {"organisation", "Наименование организации", 32767},
        {"address", "Адрес и номер телефона организации", 32767},
        {"contact", "ФИО контактного лица", 32767},
        {"note", "Примечание, дополнительные требования", 32767},
        {"designation", "Условное обозначение выключателя", 32767},
        {"order_code", "Код для заказа", 64},
        {"spare_parts", "Комплект ЗИП", 2000000},
    };
    // Puts `text` between the quotes without escaping it, so callers must pass text that is
    // already valid inside a JSON string. The line breaks below rely on this: they are passed as
    // escapes such as \n, spelt with a backslash.
    const auto file = [](std::string_view key, std::string_view text) {
        return "{\"" + std::string(key) + "\": \"" + std::string(text) + "\"}";
    };
    const auto repeated = [](std::string_view piece, std::size_t times) {
        std::string text;
        for (std::size_t i = 0; i < times; ++i) text += piece;
        return text;
    };
    for (const Field& f : fields) {
        SCOPED_TRACE(f.key);
        // A text of exactly the limit must pass and one more character must fail, which catches a
        // comparison that is off by one in either direction. The letter a is one byte and one
        // unit, so these cases alone would not tell the two ways of counting apart.
        const Result<Answers> whole = ParseAnswers(file(f.key, std::string(f.limit, 'a')));
        EXPECT_TRUE(whole) << whole.error().message;
        const Result<Answers> beyond = ParseAnswers(file(f.key, std::string(f.limit + 1, 'a')));
        ASSERT_FALSE(beyond);
        EXPECT_EQ(beyond.error().message, "ключ «" + std::string(f.key) + "» (" + f.label +
                                              "): текст длиннее " + std::to_string(f.limit) +
                                              " символов");
    }

    // A character beyond U+FFFF takes two of a field's units, a memo's line break one.
    const std::string emoji = repeated("😀", 16383) + "a";
    // 16383 emoji of two units each and one letter make 32767 units, exactly the limit, although
    // the text is 65533 bytes long. A count in bytes would refuse it, and a count in code points
    // would let the longer text below through.
    const Result<Answers> astral = ParseAnswers(file("organisation", emoji));
    ASSERT_TRUE(astral) << astral.error().message;
    EXPECT_EQ(astral.value().form.organisation, emoji);
    EXPECT_FALSE(ParseAnswers(file("organisation", emoji + "a")));
    for (const char* lineBreak : {"\\n", "\\r\\n"}) {
        SCOPED_TRACE(lineBreak);
        // Each piece is one x and one line break, 2 units, so a million of them reach the limit of
        // 2000000 exactly, whichever way the break is spelt in the file.
        const std::string lines = repeated(std::string("x") + lineBreak, 1000000);
        const Result<Answers> memo = ParseAnswers(file("spare_parts", lines));
        ASSERT_TRUE(memo) << memo.error().message;
        // Both spellings come back as CR LF, so each piece is 3 bytes in memory and the memo has
        // 3000000, more than the limit in units.
        EXPECT_EQ(memo.value().form.spareParts.size(), 3000000u);
        EXPECT_FALSE(ParseAnswers(file("spare_parts", lines + "x")));
    }
}

// A malformed byte in a field is written as U+FFFD, as the document prints it, not thrown.
TEST(AnswersFormat, MalformedTextIsWrittenAsTheReplacementCharacter) {
    Questionnaire questionnaire;
    // The literal is split because b is a hexadecimal digit: written together, \xC3b would be read
    // as one escape. 0xFF can start no sequence and 0xC3 lacks its second byte, so each becomes
    // its own U+FFFD.
    questionnaire.SetText(FormField::Note,
                          "a\xFF\xC3"
                          "b");
    const Result<Answers> read = ParseAnswers(SerialiseAnswers(AnswersOf(questionnaire)));
    ASSERT_TRUE(read) << read.error().message;
    EXPECT_EQ(read.value().form.note, "a\uFFFD\uFFFDb");
}

// Selections apply in catalogue order whatever their order in the file, and clicks after them.
TEST(AnswersFormat, SelectionsInCatalogueOrderThenClicks) {
    // The file lists TerminalDistance before PhaseDistance before RatedCurrent, the reverse of the
    // catalogue, and mixes option texts with an option index, so both the sorting and the two ways
    // of naming an option are exercised.
    const Result<Answers> read = ParseAnswers(R"({
        "selections": {"TerminalDistance": "310/252", "PhaseDistance": 2, "RatedCurrent": "1600 А"},
        "clicks": [{"parameter": "PhaseDistance", "option": "210 mm"}]})");
    ASSERT_TRUE(read) << read.error().message;
    EXPECT_EQ(
        read.value().selections,
        (std::vector<AnswerClick>{{RatedCurrent, 2}, {PhaseDistance, 2}, {TerminalDistance, 1}}));
    Questionnaire questionnaire;
    const std::optional<Error> refused = ApplyAnswers(read.value(), questionnaire);
    ASSERT_FALSE(refused) << refused->message;
    // The selections ask for option 2 here and the later click for «210 mm», option 1, so 1 shows
    // that the click came last.
    EXPECT_EQ(questionnaire.Selection()[PhaseDistance], 1);
    // The selections ask for «310/252», option 1, yet it ends at 0: choosing another phase
    // distance afterwards does not keep the terminal distance. If the click were applied before
    // the selections, this would come out as 1.
    EXPECT_EQ(questionnaire.Selection()[TerminalDistance], 0);
}

std::string Repeated(std::string_view part, std::size_t times) {
    std::string out;
    for (std::size_t i = 0; i < times; ++i) out += part;
    return out;
}

// Arrays nested under `key` so that, with the file's own object, `depth` values nest.
std::string NestedUnder(std::string_view key, std::size_t depth) {
    // The file's object is the first level, so depth - 1 arrays follow. `depth` must be at least
    // 2: 1 would leave the key without a value, and 0 would wrap round to a huge unsigned count.
    return "{\"" + std::string(key) + "\": " + Repeated("[", depth - 1) + Repeated("]", depth - 1) +
           "}";
}

// What no answers file holds is refused before a value is built, naming the place and the
// limit; a nested value is never copied into a message. Values right at a limit are read.
TEST(AnswersFormat, RefusesWhatNoAnswersFileHolds) {
    const std::string tooDeep =
        "массивы и объекты вложены глубже 8 уровней — больше, чем бывает в файле ответов";
    const std::string tooMany =
        "в файле больше 100000 значений — больше, чем бывает в файле ответов";
    // With the file's object and the array themselves counted as values, 99998 elements make
    // exactly 100000. That is why the case beyond the limit is refused at element 99999, and why
    // the case at the limit only drops the trailing comma.
    const std::string zeros = Repeated("0,", 99998);
    struct Case {
        const char* name;
        std::string text;
        std::string message;
    };
    // The position is that of the first bracket too deep. After the 11 characters of {"format":
    // the arrays open at columns 12 to 19, and the eighth array is the ninth level, hence column
    // 19 behind seven element steps. The longer key "version" moves it to 20, and 100000 levels
    // give the same message as 9 would, since reading stops there. Texts with a NUL are built with
    // an explicit length, because a string made from a plain literal would end at the NUL and lose
    // the bytes under test.
    const Case cases[] = {
        {"nesting one beyond the limit", NestedUnder("format", 9),
         "ключ «format»: " + Repeated("элемент №1: ", 7) + tooDeep + " (строка 1, столбец 19)"},
        {"nesting at the limit", NestedUnder("format", 8),
         "ключ «format»: неизвестный формат (массив), ожидается «vvgron-questionnaire»"},
        {"nesting of 100000 under the version", NestedUnder("version", 100000),
         "ключ «version»: " + Repeated("элемент №1: ", 7) + tooDeep + " (строка 1, столбец 20)"},
        {"nesting in a click",
         R"({"clicks": [{"parameter": 0, "option": {"a": [[[[{"b": 1}]]]]}}]})",
         "щелчок №1: ключ «option»: ключ «a»: " + Repeated("элемент №1: ", 4) + tooDeep +
             " (строка 1, столбец 50)"},
        {"one value beyond the limit", R"({"extra": [)" + zeros + "0,0]}",
         "ключ «extra»: элемент №99999: " + tooMany},
        {"values at the limit", R"({"extra": [)" + zeros.substr(0, zeros.size() - 1) + "]}",
         "неизвестный ключ «extra»"},
        {"bytes after a NUL", std::string("{\"quantity\": 3}\0junk{{", 22),
         "файл ответов: за значением JSON следуют лишние байты (строка 1, столбец 16)"},
        {"a NUL after white space", std::string("{}\n\0", 4),
         "файл ответов: за значением JSON следуют лишние байты (строка 2, столбец 1)"},
        {"an object as the version", R"({"version": {"major": [1]}})",
         "ключ «version»: неизвестная версия (объект)"},
        {"a parameter by an unknown name",
         R"({"clicks": [{"parameter": "Rated\"Current", "option": 0}]})",
         "щелчок №1: неизвестный параметр «Rated\"Current»"},
    };
    for (const Case& c : cases) {
        const Result<Answers> read = ParseAnswers(c.text);
        ASSERT_FALSE(read) << c.name;
        EXPECT_EQ(read.error().message, c.message) << c.name;
    }

    // White space after the value is accepted, in contrast to the NUL cases above.
    const Result<Answers> spaced = ParseAnswers("{\"quantity\": 3}\n\t \r\n");
    ASSERT_TRUE(spaced) << spaced.error().message;
    EXPECT_EQ(spaced.value().form.quantity, 3);
}

// A key given twice in one object, at any depth, is refused naming the key and both places,
// rather than the later value silently winning; keys compare as JSON decodes them.
TEST(AnswersFormat, ARepeatedKeyIsRefusedNamingItAndBothPlaces) {
    // Starts with the bracket that closes the position, so each expected message ends with the
    // second column number followed by this text.
    const std::string unclear = "): неясно, какое из значений взять";
    struct Case {
        const char* name;
        std::string text;
        std::string message;
    };
    const Case cases[] = {
        {"the quantity on two lines", "{\n  \"quantity\": 2,\n  \"quantity\": 3\n}",
         "файл ответов: ключ «quantity» повторяется (строка 3, столбец 3; впервые — строка 2, "
         "столбец 3" +
             unclear},
        {"a key twice in a click", R"({"clicks": [{"parameter": 0, "option": 0, "option": 0}]})",
         "щелчок №1: ключ «option» повторяется (строка 1, столбец 43; впервые — строка 1, "
         "столбец 30" +
             unclear},
        {"the same key written with an escape", R"({"note": "a", "n\u006fte": "b"})",
         "файл ответов: ключ «note» повторяется (строка 1, столбец 15; впервые — строка 1, "
         "столбец 2" +
             unclear},
        {"a parameter twice in the selections",
         R"({"selections": {"RatedCurrent": 1, "RatedCurrent": 2}})",
         "ключ «selections»: ключ «RatedCurrent» повторяется (строка 1, столбец 36; впервые — "
         "строка 1, столбец 17" +
             unclear},
        {"a key that holds an escaped quote", R"({"a\"": 1, "a\"": 2})",
         "файл ответов: ключ «a\"» повторяется (строка 1, столбец 12; впервые — строка 1, "
         "столбец 2" +
             unclear},
        {"inside a key that is read past", R"({"pages": {"a": 1, "a": 2}})",
         "ключ «pages»: ключ «a» повторяется (строка 1, столбец 20; впервые — строка 1, "
         "столбец 12" +
             unclear},
    };
    for (const Case& c : cases) {
        const Result<Answers> read = ParseAnswers(c.text);
        ASSERT_FALSE(read) << c.name;
        EXPECT_EQ(read.error().message, c.message) << c.name;
    }
}

// Every key that names a parameter takes its identifier or its index 0–23, by one rule: the
// clicks, the selections and the stated option texts alike.
TEST(AnswersFormat, AParameterByIdentifierOrIndexWhereverOneIsNamed) {
    // Each case gives all three lists, empty ones included, so an entry that landed in the wrong
    // list would fail as well.
    struct Case {
        const char* name;
        const char* text;
        std::vector<AnswerClick> selections;
        std::vector<AnswerClick> clicks;
        std::vector<AnswerClick> statedOptions;
    };
    // JSON keys are strings, so an index is written in digits between quotes. The second case
    // lists 1, 23 and 0 and expects them sorted to 0, 1 and 23. The stated option needs the
    // delimiter j for the same reason as the default file above.
    const Case cases[] = {
        {"selection by identifier",
         R"({"selections": {"RatedCurrent": "2000 А"}})",
         {{RatedCurrent, 3}},
         {},
         {}},
        {"selection by index",
         R"({"selections": {"1": "2000 А", "23": 1, "0": 0}})",
         {{RatedVoltage, 0}, {RatedCurrent, 3}, {SparePartsKit, 1}},
         {},
         {}},
        {"click by an index in digits",
         R"({"clicks": [{"parameter": "4", "option": 1}]})",
         {},
         {{Execution, 1}},
         {}},
        {"stated option by index",
         R"j({"option_texts": {"4": "выкатное (с тележкой)"}})j",
         {},
         {},
         {{Execution, 1}}},
    };
    for (const Case& c : cases) {
        const Result<Answers> read = ParseAnswers(c.text);
        ASSERT_TRUE(read) << c.name << ": " << read.error().message;
        EXPECT_EQ(read.value().selections, c.selections) << c.name;
        EXPECT_EQ(read.value().clicks, c.clicks) << c.name;
        EXPECT_EQ(read.value().statedOptions, c.statedOptions) << c.name;
    }

    struct Refusal {
        const char* name;
        const char* text;
        const char* message;
    };
    // 24 is the first index past the last parameter, 23. An index counts only in its plain decimal
    // form, so 01, -0 and +1 are treated as unknown names although they would convert to valid
    // numbers. "RatedCurrent" and "1" differ as keys, so the check for repeated keys does not see
    // them; they collide only once both are resolved to a parameter. The message names the index
    // first, although it comes second in both files.
    const Refusal refusals[] = {
        {"an index beyond the catalogue", R"({"selections": {"24": 0}})",
         "ключ «selections»: неизвестный параметр «24»"},
        {"a leading zero", R"({"selections": {"01": 0}})",
         "ключ «selections»: неизвестный параметр «01»"},
        {"a minus before zero", R"({"clicks": [{"parameter": "-0", "option": 0}]})",
         "щелчок №1: неизвестный параметр «-0»"},
        {"a sign", R"({"clicks": [{"parameter": "+1", "option": 0}]})",
         "щелчок №1: неизвестный параметр «+1»"},
        {"a parameter by identifier and by index",
         R"({"selections": {"RatedCurrent": "2000 А", "1": "630 А"}})",
         "ключ «selections»: параметр RatedCurrent назван дважды: «1» и «RatedCurrent»"},
        {"a stated option twice", R"({"option_texts": {"Execution": 0, "4": 0}})",
         "ключ «option_texts»: параметр Execution назван дважды: «4» и «Execution»"},
    };
    for (const Refusal& r : refusals) {
        const Result<Answers> read = ParseAnswers(r.text);
        ASSERT_FALSE(read) << r.name;
        EXPECT_EQ(read.error().message, r.message) << r.name;
    }
}

// A refusal quotes the text it was given so that what looks like the right text on the
// screen shows how it differs: a blank at an end, a no-break space, a tab, a zero-width space.
TEST(AnswersFormat, ARefusalShowsTheInvisibleCharactersOfTheText) {
    struct Case {
        const char* name;
        const char* text;
        const char* message;
    };
    // The escapes in the raw strings are for the JSON reader, which turns them into the real
    // characters; the doubled backslashes in the messages stand for a visible backslash. A blank
    // is marked only at an end: in «2000 А⎵» the inner one stays as it is. The tab is shown by its
    // byte, \x09, and the characters beyond ASCII by their code point.
    const Case cases[] = {
        {"a trailing blank", R"({"selections": {"RatedCurrent": "2000 А "}})",
         "ключ «selections»: у параметра RatedCurrent нет варианта «2000 А⎵»"},
        {"a no-break space", R"({"clicks": [{"parameter": 1, "option": "2000\u00a0А"}]})",
         "щелчок №1: у параметра RatedCurrent нет варианта «2000\\u00a0А»"},
        {"a tab in a key", R"({"quantity\t": 2})", "неизвестный ключ «quantity\\x09»"},
        {"a leading blank in a parameter", R"({"selections": {" RatedCurrent": 0}})",
         "ключ «selections»: неизвестный параметр «⎵RatedCurrent»"},
        {"a zero-width space in the format", R"({"format": "vvgron-\u200bquestionnaire"})",
         "ключ «format»: неизвестный формат «vvgron-\\u200bquestionnaire», ожидается "
         "«vvgron-questionnaire»"},
    };
    for (const Case& c : cases) {
        const Result<Answers> read = ParseAnswers(c.text);
        ASSERT_FALSE(read) << c.name;
        EXPECT_EQ(read.error().message, c.message) << c.name;
    }
}

}  // namespace
}  // namespace vvgron
