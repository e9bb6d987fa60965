// The fixed tables of the questionnaire: the 24 parameters with their captions and options,
// the code tables from which designation and order code are composed, and the texts that
// the document prints by execution. All texts are UTF-8.
#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string_view>

namespace vvgron {

// The place of a parameter in the catalogue, the index into SelectionState,
// and the Tag of the parameter's option list.
enum ParameterIndex : int {
    // The values are array positions, so renumbering an enumerator means moving its row in
    // ParameterCatalogue as well.
    RatedVoltage = 0,
    RatedCurrent = 1,
    BreakingCurrent = 2,
    RatedFrequency = 3,
    Execution = 4,
    PhaseBarriers = 5,
    InterrupterType = 6,
    PhaseDistance = 7,
    TerminalDistance = 8,
    MotorDriveVoltage = 9,
    OperatingVoltage = 10,
    // The option index itself is printed as a digit of the order code, so inserting an option in
    // the middle of the list changes the meaning of existing codes.
    ShuntTripCoil = 11,
    // Shares one order-code character with UndervoltageDelayed and wins when both are present.
    UndervoltageInstant = 12,
    UndervoltageDelayed = 13,
    ClosingBlockMagnet = 14,
    AntiPumping = 15,
    TruckInterlock = 16,
    SecondaryOpenCircuit = 17,
    EarthingMethod = 18,
    Dimensions = 19,
    Framing = 20,
    // Shares one order-code character with Framing and is asked first there, although its index is
    // the higher one.
    TerminalRow = 21,
    SecondaryDiagram = 22,
    SparePartsKit = 23,
};

// Has to be the last enumerator plus one. An array of this size with too few initialisers still
// compiles and gets empty entries at its end, so a new enumerator needs its catalogue row at the
// same time.
inline constexpr int kParameterCount = 24;
// The length of the longest list, RatedCurrent. It bounds the bits of an OptionSet, so a longer
// list has to raise it.
inline constexpr int kMaxOptionCount = 7;

// In the catalogue the views refer to string literals and to the arrays in the options namespace,
// which live as long as the program, so entries can be copied freely.
struct Parameter {
    // Equals the entry's own position in the catalogue; code that walks the entries uses it to
    // index a selection.
    ParameterIndex index;
    std::string_view identifier;  // the enumerator's name
    std::string_view caption;
    std::span<const std::string_view> options;  // in list order; option 0 is the default

    // Returns a signed count so that it compares directly with the signed entries of a selection,
    // where a negative value must stay below every index.
    int optionCount() const { return static_cast<int>(options.size()); }
};

namespace options {
// Inside this namespace the list names hide the enumerators of the same name, so outside it the
// plain name is the index and the qualified name is the list.
inline constexpr std::array<std::string_view, 1> RatedVoltage{"10 кВ"};
// Runs parallel to RatedCurrentCodes and RatedCurrentTexts, and the availability rules address it
// by index: their range 0..2 ends at "1600 А". Reordering it means changing all three.
inline constexpr std::array<std::string_view, 7> RatedCurrent{
    "630 А", "1250 А", "1600 А", "2000 А", "2500 А", "3150 А", "4000 А"};
// Runs parallel to BreakingCurrentCodes and BreakingCurrentTexts. The rule range 0..2 ends at
// "31,5 kA"; above that only the third PhaseDistance remains available.
inline constexpr std::array<std::string_view, 5> BreakingCurrent{"20 kA", "25 kA", "31,5 kA",
                                                                 "40 kA", "50 kA"};
inline constexpr std::array<std::string_view, 1> RatedFrequency{"50 Гц"};
// Option 0 is the fixed breaker; the order code treats every other index as withdrawable.
inline constexpr std::array<std::string_view, 2> Execution{"стационарное (без тележки)",
                                                           "выкатное (с тележкой)"};
inline constexpr std::array<std::string_view, 2> PhaseBarriers{"нет", "есть"};
inline constexpr std::array<std::string_view, 1> InterrupterType{"литые полюса"};
// The index picks the letter in PhaseDistanceLetters, so "210 mm" at index 1 becomes the second
// letter.
inline constexpr std::array<std::string_view, 3> PhaseDistance{"150 mm", "210 mm", "275 mm"};
// Once a PhaseDistance is checked, exactly one of these is available: the first for 150 and 210
// mm, the second for 275 mm.
inline constexpr std::array<std::string_view, 2> TerminalDistance{"275/237", "310/252"};
// The index selects a row of the drive-voltage digit table in Codes.cpp, so both have to keep the
// same order.
inline constexpr std::array<std::string_view, 4> MotorDriveVoltage{"DC 220", "AC 230", "DC 110",
                                                                   "AC 120"};
// The index selects a column of the same digit table. Swapping two entries would change the
// printed digit without a compile error.
inline constexpr std::array<std::string_view, 4> OperatingVoltage{"DC 220", "AC 230", "DC 110",
                                                                  "AC 120"};
// The index equals the number of coils and goes into the order code as it is.
inline constexpr std::array<std::string_view, 4> ShuntTripCoil{
    "нет", "1 шт. (B фаза)", "2 шт. (A, C фаза)", "3 шт. (A, B, C фаза)"};
inline constexpr std::array<std::string_view, 2> UndervoltageInstant{"нет", "есть"};
inline constexpr std::array<std::string_view, 2> UndervoltageDelayed{"нет", "есть"};
inline constexpr std::array<std::string_view, 2> ClosingBlockMagnet{"нет", "есть"};
inline constexpr std::array<std::string_view, 2> AntiPumping{"нет", "есть"};
inline constexpr std::array<std::string_view, 2> TruckInterlock{"нет", "есть"};
inline constexpr std::array<std::string_view, 2> SecondaryOpenCircuit{"нет", "есть"};
inline constexpr std::array<std::string_view, 4> EarthingMethod{
    "нижний заземляющий медный стержень (фрикционный тип)",
    "контакт заземления (контактная ламель)", "зажим заземления", "зажим с болтом"};
inline constexpr std::array<std::string_view, 2> Dimensions{"нормальный размер",
                                                            "покупатель предоставит чертеж"};
inline constexpr std::array<std::string_view, 2> Framing{"нет", "есть"};
inline constexpr std::array<std::string_view, 2> TerminalRow{"нет", "есть"};
inline constexpr std::array<std::string_view, 2> SecondaryDiagram{
    "стандартная", "покупатель предоставит принципиальную схему"};
inline constexpr std::array<std::string_view, 2> SparePartsKit{"нет", "есть"};
}  // namespace options

// Entry i has to carry index i: lookups such as ParameterCatalogue[rule.ruling] go by position,
// while loops over the entries write through the index field.
inline constexpr std::array<Parameter, kParameterCount> ParameterCatalogue{{
    {RatedVoltage, "RatedVoltage", "Номинальное напряжение", options::RatedVoltage},
    {RatedCurrent, "RatedCurrent", "Номинальный ток", options::RatedCurrent},
    {BreakingCurrent, "BreakingCurrent", "Номинальный ток отключения при коротком замыкании",
     options::BreakingCurrent},
    {RatedFrequency, "RatedFrequency", "Номинальная частота", options::RatedFrequency},
    {Execution, "Execution", "Исполнение", options::Execution},
    {PhaseBarriers, "PhaseBarriers", "Межфазные перегородки", options::PhaseBarriers},
    {InterrupterType, "InterrupterType", "Тип вакуумных дугогасительных камер",
     options::InterrupterType},
    {PhaseDistance, "PhaseDistance", "Межфазное расстояние (Р)", options::PhaseDistance},
    {TerminalDistance, "TerminalDistance", "Расстояние между выводами, мм (h2/h1)",
     options::TerminalDistance},
    {MotorDriveVoltage, "MotorDriveVoltage", "Напряжение моторного привода, В",
     options::MotorDriveVoltage},
    {OperatingVoltage, "OperatingVoltage", "Эксплуатационное напряжение, В",
     options::OperatingVoltage},
    {ShuntTripCoil, "ShuntTripCoil", "Шунтовая катушка отключения", options::ShuntTripCoil},
    {UndervoltageInstant, "UndervoltageInstant", "Расцепитель минимального напряжения (мгновенный)",
     options::UndervoltageInstant},
    {UndervoltageDelayed, "UndervoltageDelayed",
     "Расцепитель минимального напряжения с выдержкой времени", options::UndervoltageDelayed},
    {ClosingBlockMagnet, "ClosingBlockMagnet",
     "Электромагнитная блокировка включения выключателя при отсутствии оперативного питания "
     "(блокирующий электромагнит)",
     options::ClosingBlockMagnet},
    {AntiPumping, "AntiPumping", "Защита от повторного включения", options::AntiPumping},
    {TruckInterlock, "TruckInterlock", "Электромагнитная блокировка перемещения выкатного элемента",
     options::TruckInterlock},
    {SecondaryOpenCircuit, "SecondaryOpenCircuit", "Вторичная незамкнутая цепь",
     options::SecondaryOpenCircuit},
    {EarthingMethod, "EarthingMethod", "Способ заземления", options::EarthingMethod},
    {Dimensions, "Dimensions", "Габаритные размеры", options::Dimensions},
    {Framing, "Framing", "Обрамление", options::Framing},
    {TerminalRow, "TerminalRow", "Клеммный ряд", options::TerminalRow},
    {SecondaryDiagram, "SecondaryDiagram", "Принципиальная схема вторичных цепей",
     options::SecondaryDiagram},
    {SparePartsKit, "SparePartsKit", "Комплект ЗИП", options::SparePartsKit},
}};

// The captions in ParameterIndex order: the window's rows and the document's parameter column.
inline constexpr std::array<std::string_view, kParameterCount> ParamNames = [] {
    // Filled at compile time from the catalogue, so a caption is edited in one place and the two
    // tables stay in step.
    std::array<std::string_view, kParameterCount> names{};
    for (std::size_t i = 0; i < names.size(); ++i) names[i] = ParameterCatalogue[i].caption;
    return names;
}();

// Code tables, one entry per option of the indexing parameter. The letters are Cyrillic.
inline constexpr std::array<std::string_view, 3> PhaseDistanceLetters{"А", "В", "С"};
// Each entry fills exactly four positions of the order code, hence the leading zero of "0630". A
// shorter entry would shift every part after it.
inline constexpr std::array<std::string_view, 7> RatedCurrentCodes{"0630", "1250", "1600", "2000",
                                                                   "2500", "3150", "4000"};
// The same currents without padding, for the designation: option 0 is "630" here and "0630" in the
// order code.
inline constexpr std::array<std::string_view, 7> RatedCurrentTexts{"630",  "1250", "1600", "2000",
                                                                   "2500", "3150", "4000"};
// The option index plus one, padded to the two positions of the order code: "31,5 kA" at index 2
// gives "03".
inline constexpr std::array<std::string_view, 5> BreakingCurrentCodes{"01", "02", "03", "04", "05"};
// Lengths differ, "31,5" being the longest, which is one reason why the designation has no fixed
// length.
inline constexpr std::array<std::string_view, 5> BreakingCurrentTexts{"20", "25", "31,5", "40",
                                                                      "50"};

// What the spare-parts memo holds until the user edits it.
inline constexpr std::string_view SparePartsPrompt = "Укажите ЗИП здесь";

// The lines of the standard equipment sets, in print order. A numbered line gets "N) " before
// it, counting the numbered lines of its set; the withdrawable breaker's set adds its own lines.
struct EquipmentLine {
    std::string_view text;
    // A line without a number leaves the counter alone, so details and continuation lines stay
    // under the item above them.
    bool numbered = false;
    // Left out of the fixed set before numbering, so later items move up: "Паспорт" is 3) for the
    // fixed breaker and 6) for the withdrawable one.
    bool withdrawableOnly = false;
};
// One sentence is split over two neighbouring entries, the second starting with two spaces. They
// have to stay adjacent and carry the same flags, or one set would print half a sentence.
inline constexpr EquipmentLine EquipmentLines[] = {
    {.text = "Вакуумный выключатель в сборе", .numbered = true},
    {.text = "- Электромагнит включения"},
    {.text = "- Электромагнит отключения"},
    {.text = "- Кнопки ручного включения и отключения"},
    {.text = "- Коммутирующие контакты для внешних вспомогательных цепей, восемь замыкающих и "
             "восемь размыкающих"},
    {.text = "- Электродвигатель взвода пружины"},
    {.text = "- Индикатор взвода пружины и положения главных контактов выключателя"},
    {.text = "- Счетчик циклов операций включения-отключения"},
    {.text = "- Жгут вторичных цепей с разъемом для присоединения к внешним цепям",
     .withdrawableOnly = true},
    {.text = "- Электрическая блокировка против повторения операции включения и отключения "
             "выключателя, когда команда"},
    {.text = "  на включение продолжает оставаться поданной после автоматического отключения "
             "выключателя"},
    {.text = "Рукоятка ручного взвода пружины", .numbered = true},
    {.text = "Тележка", .numbered = true, .withdrawableOnly = true},
    {.text = "Рукоятка оперирования выкатным элементом",
     .numbered = true,
     .withdrawableOnly = true},
    {.text = "Втычные контакты", .numbered = true, .withdrawableOnly = true},
    {.text = "Паспорт", .numbered = true},
    {.text = "Схема электрическая принципиальная", .numbered = true},
};

namespace detail {

// Writes one execution's set into `out` (when given) and returns its length in bytes: the
// lines joined by CR LF, none after the last. Numbers stay below 10.
constexpr std::size_t JoinEquipmentSet(bool withdrawable, char* out) {
    // Serves as both the write position and the result, so measuring and writing follow the same
    // path and cannot differ in length.
    std::size_t length = 0;
    // Every byte of the output passes through here. With a null `out` only the count advances.
    const auto put = [&](std::string_view text) {
        for (char c : text) {
            if (out != nullptr)
                out[length] = c;
            // Counts UTF-8 bytes, not characters; a Cyrillic letter adds two.
            ++length;
        }
    };
    int item = 0;
    for (const EquipmentLine& line : EquipmentLines) {
        // Skips before the separator and the counter are touched, so an omitted line leaves
        // neither a blank line nor a gap in the numbers.
        if (line.withdrawableOnly && !withdrawable)
            continue;
        // The length is zero only before the first printed line, because no text in the table is
        // empty. Each later line therefore brings its own separator and none trails.
        if (length > 0)
            put("\r\n");
        if (line.numbered) {
            // The digit is formed by adding to '0', which works for 1 to 9 only; a tenth item
            // would print ':'. The withdrawable set reaches 7.
            const char number[] = {static_cast<char>('0' + ++item), ')', ' '};
            // The array has no terminating zero, so the length is given explicitly.
            put({number, 3});
        }
        put(line.text);
    }
    return length;
}

// The execution is a template parameter because it decides the array's size, which must be a
// constant expression; a function parameter could not serve.
template <bool Withdrawable>
constexpr auto EquipmentSetChars() {
    // The first pass, with a null pointer, only measures the text and so sizes the array exactly,
    // without a terminator.
    std::array<char, JoinEquipmentSet(Withdrawable, nullptr)> chars{};
    // The second pass needs the same flag as the first, or it would write past the array or leave
    // zeros at its end.
    JoinEquipmentSet(Withdrawable, chars.data());
    return chars;
}

// Gives the characters static storage. The views below point into it, and a view into the
// function's returned temporary would dangle.
template <bool Withdrawable>
inline constexpr auto kEquipmentSet = EquipmentSetChars<Withdrawable>();

}  // namespace detail

// The standard equipment sets printed by execution; lines joined by CR LF, none after the last.
inline constexpr std::string_view EquipmentSetFixed{detail::kEquipmentSet<false>.data(),
                                                    detail::kEquipmentSet<false>.size()};
// The size is passed along because the array is not zero-terminated.
inline constexpr std::string_view EquipmentSetWithdrawable{detail::kEquipmentSet<true>.data(),
                                                           detail::kEquipmentSet<true>.size()};

// The texts that complete the heading of the equipment block, by execution.
inline constexpr std::string_view ExecutionTextFixed = "стационарного исполнения";
inline constexpr std::string_view ExecutionTextWithdrawable = "выкатного исполнения";

}  // namespace vvgron
