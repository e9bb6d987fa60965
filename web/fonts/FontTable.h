// The document's two faces (Liberation Sans regular and bold, which stand for Arial) as a table
// compiled into the program: the browser edition measures with it, as it has no FreeType and no
// system fonts. The table is made by vvgron-font-table from Debian's fonts-liberation2.
#pragma once

#include <array>
#include <memory>
#include <span>

#include "report/FontMetrics.h"

namespace vvgron::font_table {

struct GlyphAdvance {
    char32_t code;
    double advance;  // in 1/1000 em, as FontMetrics::Advance gives it
};

// What FontMetrics asks of one face.
struct FaceTable {
    std::span<const GlyphAdvance> advances;  // every character the face has, by ascending code
    char32_t replacement;                    // drawn for a character that the face lacks
    double replacementAdvance;
    FaceDescriptor descriptor;
};

// The faces by StyleIndex: regular, then bold (FontTableData.cpp, generated).
extern const std::array<FaceTable, kFontStyleCount> kArialFaces;

// Metrics over `faces`, which must outlive them; they answer as the desktop's FreeType-loaded
// metrics of the same faces do.
std::shared_ptr<const FontMetrics> TableMetrics(
    const std::array<FaceTable, kFontStyleCount>& faces);

// TableMetrics(kArialFaces), made once.
std::shared_ptr<const FontMetrics> ArialTableMetrics();

}  // namespace vvgron::font_table
