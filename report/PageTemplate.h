// The questionnaire's page template as data: the looks of its cells, the line pitch of each
// font size, and its bands with their cells, one row per cell. Sizes are page units
// (kUnitsPerMillimetre to the millimetre); a cell's left is measured from the left margin,
// its top from the top of its band.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string_view>

#include "report/FontMetrics.h"
#include "report/Page.h"

namespace vvgron {

// Every band is as wide as the printable area, 190 mm (718.1107 units).
inline constexpr double kPrintableHeight = 277 * kUnitsPerMillimetre;  // 1046.92981

enum class Align { Left, Centre, Right };

enum class Look { Banner, Subtitle, Heading, Bold, Plain, Code };

struct LookStyle {
    FontStyle style;
    double sizePt;
    Rgb textColor;
    bool framed;  // a 1-unit black line on all four sides
    std::optional<Rgb> fill;
    Align align;
    bool wordWrap;
};

inline constexpr Rgb kBlack{0, 0, 0};

// Indexed by Look.
inline constexpr std::array<LookStyle, 6> kLooks{{
    {FontStyle::Bold, 16, {31, 73, 125}, true, Rgb{219, 229, 241}, Align::Centre, true},
    {FontStyle::Bold, 14, {128, 128, 128}, false, std::nullopt, Align::Centre, true},
    {FontStyle::Bold, 12, kBlack, true, std::nullopt, Align::Left, true},
    {FontStyle::Bold, 10, kBlack, true, std::nullopt, Align::Left, true},
    {FontStyle::Regular, 10, kBlack, true, std::nullopt, Align::Left, true},
    {FontStyle::Regular, 1, kBlack, false, std::nullopt, Align::Right, false},
}};

constexpr const LookStyle& StyleOf(Look look) {
    return kLooks[static_cast<int>(look)];
}

// The distance from one line to the next: the character height at 600 dpi rounded to a
// whole dot, in units (6.25 dots each), plus 2 units of line spacing: 3.28 for 1 pt, 15.28
// for 10, 18 for 12, 20.72 for 14, 23.28 for 16. Sizes are positive.
constexpr double LinePitch(double sizePt) {
    const double dots = sizePt * 600 / 72;
    // Half up by hand: std::lround is not constexpr, and dots + 0.5 can round up before the cut.
    const auto whole = static_cast<long long>(dots);
    const long long wholeDots = dots - static_cast<double>(whole) >= 0.5 ? whole + 1 : whole;
    return static_cast<double>(wholeDots) / 6.25 + 2;
}

// How a cell's height follows its text.
enum class Growth {
    Fixed,  // keeps its template height; text below it is clipped
    Grows,  // as high as its text, never lower than in the template
    Fills,  // grows, then reaches down to the lowest cell of its band
};

// `text` is printed as is, except that a bracketed name is replaced by the document variable
// of that name or, for frxUserDataSet1."Param" and frxUserDataSet1."Value", by the field of
// the current record.
struct CellTemplate {
    std::string_view name;
    double left, top, width, height;
    Look look;
    double gapX, gapY;
    Growth growth;
    std::string_view text;
};

inline constexpr std::array<CellTemplate, 3> kReportTitleCells{{
    {"Memo13", 0, 0, 718.1107, 56.69295, Look::Banner, 2, 1, Growth::Fixed,
     "Вакуумные выключатели серии ВВ-ГРОН-10 внутренней установки на номинальное напряжение "
     "10 кВ"},
    {"Memo14", 0, 66.47248, 718.1107, 26.45671, Look::Subtitle, 2, 1, Growth::Fixed,
     "Опросный лист"},
    {"Memo15", 0, 94.48825, 718.1107, 22.67718, Look::Heading, 2, 1, Growth::Fixed,
     "Данные организации, заполнившей опросный лист"},
}};

inline constexpr std::array<CellTemplate, 2> kOrganisationCells{{
    {"Memo5", 0, 0, 272.12616, 18.89765, Look::Bold, 5, 1, Growth::Fills,
     "Наименование организации"},
    {"Memo6", 272.12616, 0, 445.98454, 18.89765, Look::Plain, 5, 1, Growth::Grows,
     "[Наименование организации]"},
}};

inline constexpr std::array<CellTemplate, 2> kAddressCells{{
    {"Memo9", 0, 0, 272.12616, 18.89765, Look::Bold, 5, 1, Growth::Fills,
     "Адрес и номер телефона организации"},
    {"Memo10", 272.12616, 0, 445.98454, 18.89765, Look::Plain, 5, 1, Growth::Grows,
     "[Адрес и номер телефона организации]"},
}};

inline constexpr std::array<CellTemplate, 2> kContactCells{{
    {"Memo1", 0, 0, 272.12616, 18.89765, Look::Bold, 5, 1, Growth::Fills, "ФИО контактного лица"},
    {"Memo12", 272.12616, 0, 445.98454, 18.89765, Look::Plain, 5, 1, Growth::Grows,
     "[ФИО контактного лица]"},
}};

inline constexpr std::array<CellTemplate, 2> kEquipmentCells{{
    {"Memo16", 0, 7.55906, 718.1107, 22.67718, Look::Heading, 2, 1, Growth::Fixed,
     "Стандартная комплектация вакуумного выключателя [Исполнение]"},
    {"Memo17", 0, 30.23624, 718.1107, 34.01577, Look::Plain, 5, 5, Growth::Grows, "[Комплектация]"},
}};

inline constexpr std::array<CellTemplate, 2> kRecordCells{{
    {"Memo2", 0, 0, 359.05535, 18.89765, Look::Plain, 5, 1, Growth::Fills,
     "[frxUserDataSet1.\"Param\"]"},
    {"Memo3", 359.05535, 0, 359.05535, 18.89765, Look::Plain, 5, 1, Growth::Fills,
     "[frxUserDataSet1.\"Value\"]"},
}};

inline constexpr std::array<CellTemplate, 4> kFooterCells{{
    {"Memo19", 0, 7.55906, 272.12616, 18.89765, Look::Bold, 2, 1, Growth::Fixed, "Количество, шт."},
    {"Memo20", 272.12616, 7.55906, 445.98454, 18.89765, Look::Plain, 5, 1, Growth::Fixed,
     "[Количество данного типоисполнения]"},
    {"Memo11", 0, 26.45671, 272.12616, 18.89765, Look::Bold, 2, 1, Growth::Fixed,
     "Условное обозначение выключателя"},
    {"Memo18", 272.12616, 26.45671, 445.98454, 18.89765, Look::Plain, 5, 1, Growth::Fixed,
     "[Описание]"},
}};

inline constexpr std::array<CellTemplate, 2> kNoteCells{{
    {"Memo4", 0, 7.55906, 718.1107, 22.67718, Look::Heading, 2, 1, Growth::Fixed,
     "Примечание, дополнительные требования"},
    {"Memo8", 0, 30.23624, 718.1107, 41.57483, Look::Plain, 5, 1, Growth::Grows, "[Примечание]"},
}};

inline constexpr std::array<CellTemplate, 1> kOrderCodeCells{{
    {"Memo7", 566.9295, 7.55906, 151.1812, 15.11811, Look::Code, 5, 1, Growth::Grows,
     "[Код для заказа]"},
}};

enum BandIndex : int {
    ReportTitle1,
    Child6,
    Child7,
    Child8,
    Child2,
    Child4,
    MasterData1,
    Footer1,
    Child1,
    Child3,
};
inline constexpr int kNoChild = -1;

struct BandTemplate {
    std::string_view name;
    double height;  // in the template; a band that grows takes the bottom of its lowest cell
    bool grows;
    // When a band of the chain starting here does not fit, the chain's bands already on the
    // page move with it to the next page.
    bool keepWithChild;
    int child;  // the BandIndex placed directly after this band, or kNoChild
    std::span<const CellTemplate> cells;
};

// Indexed by BandIndex.
inline constexpr std::array<BandTemplate, 10> kBands{{
    {"ReportTitle1", 117.16543, false, true, Child6, kReportTitleCells},
    {"Child6", 18.89765, true, false, Child7, kOrganisationCells},
    {"Child7", 18.89765, true, false, Child8, kAddressCells},
    {"Child8", 18.89765, true, false, Child2, kContactCells},
    {"Child2", 68.03154, true, true, Child4, kEquipmentCells},
    {"Child4", 7.55906, false, false, kNoChild, {}},
    {"MasterData1", 18.89765, true, false, kNoChild, kRecordCells},
    {"Footer1", 49.13389, true, false, Child1, kFooterCells},
    {"Child1", 71.81107, true, false, Child3, kNoteCells},
    {"Child3", 22.67718, false, false, kNoChild, kOrderCodeCells},
}};

}  // namespace vvgron
