// The laid-out questionnaire: pages of placed cells, plain data for the PDF writer and tests.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "report/FontMetrics.h"

namespace vvgron {

// Page units: 96 to the inch, so one unit is 0.75 pt.
inline constexpr double kUnitsPerMillimetre = 3.77953;
inline constexpr double kPointsPerUnit = 0.75;
inline constexpr double kPageWidth = 210 * kUnitsPerMillimetre;  // A4 portrait
inline constexpr double kPageHeight = 297 * kUnitsPerMillimetre;
inline constexpr double kPageMargin = 10 * kUnitsPerMillimetre;

struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;
    bool operator==(const Rgb&) const = default;
};

struct Rect {
    double left = 0, top = 0, width = 0, height = 0;
    double right() const { return left + width; }
    double bottom() const { return top + height; }
    bool operator==(const Rect&) const = default;
};

// Which edges of a cell carry a frame line.
struct FrameSides {
    bool left = false, top = false, right = false, bottom = false;
    bool any() const { return left || top || right || bottom; }
    bool operator==(const FrameSides&) const = default;
};

struct TextLine {
    std::string_view text;  // UTF-8, no line breaks; see PlacedCell::texts
    double x = 0;           // left end of the line's first glyph, sheet units
    double baseline = 0;    // sheet units from the sheet's top
    double width = 0;       // measured advance width of the text, units
    // The line breaks at its last character, a soft hyphen, which therefore shows as a hyphen.
    bool hyphenated = false;
    bool operator==(const TextLine&) const = default;
};

// The lines of a layout's cells and the characters of their texts, each kept in one piece.
struct PlacedTexts {
    std::string characters;
    std::vector<TextLine> lines;
};

struct PlacedCell {
    std::string name;  // the template's cell name, such as "Memo17"
    Rect box;          // on the sheet, units from its top-left corner
    std::optional<Rgb> fill;
    FrameSides frame;
    double frameWidth = 1.0;  // units
    FontStyle style = FontStyle::Regular;
    double fontSizePt = 10;
    Rgb textColor;
    std::span<const TextLine> lines;  // drawn clipped to `box`
    // Keeps the lines and the characters of their texts, so that a copied cell stays whole;
    // the cells of one layout share one.
    std::shared_ptr<const PlacedTexts> texts;
};

struct Page {
    double width = kPageWidth;
    double height = kPageHeight;
    std::vector<PlacedCell> cells;
};

}  // namespace vvgron
