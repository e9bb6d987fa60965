/*
 * Answers glyph questions from a face's advance table: the style picks the face, a binary search
 * finds the character, and a missing one falls back to the face's replacement. Queries change no
 * state, so they can come in any order.
 */
#include "web/fonts/FontTable.h"

#include <algorithm>

namespace vvgron::font_table {
namespace {

class TableFontMetrics final : public FontMetrics {
public:
    explicit TableFontMetrics(const std::array<FaceTable, kFontStyleCount>& faces)
        : faces_(faces) {}

    bool HasGlyph(FontStyle style, char32_t c) const override {
        return Find(Face(style), c) != nullptr;
    }

    char32_t DrawnAs(FontStyle style, char32_t c) const override {
        const FaceTable& face = Face(style);
        return Find(face, c) != nullptr ? c : face.replacement;
    }

    double Advance(FontStyle style, char32_t c) const override {
        const FaceTable& face = Face(style);
        const GlyphAdvance* glyph = Find(face, c);
        // Uses the same lookup as DrawnAs, so a missing character is measured by the replacement's
        // advance.
        return glyph != nullptr ? glyph->advance : face.replacementAdvance;
    }

    FaceDescriptor Descriptor(FontStyle style) const override { return Face(style).descriptor; }

private:
    const FaceTable& Face(FontStyle style) const { return faces_[StyleIndex(style)]; }

    // lower_bound stops at the first code not below c, hence the equality check: with codes 65 and
    // 67, a search for 66 lands on 67 and gives null.
    static const GlyphAdvance* Find(const FaceTable& face, char32_t c) {
        const auto it = std::lower_bound(
            face.advances.begin(), face.advances.end(), c,
            [](const GlyphAdvance& glyph, char32_t code) { return glyph.code < code; });
        return it != face.advances.end() && it->code == c ? &*it : nullptr;
    }

    const std::array<FaceTable, kFontStyleCount>& faces_;
};

}  // namespace

std::shared_ptr<const FontMetrics> TableMetrics(
    const std::array<FaceTable, kFontStyleCount>& faces) {
    return std::make_shared<TableFontMetrics>(faces);
}

std::shared_ptr<const FontMetrics> ArialTableMetrics() {
    // Initialized on the first call, even with concurrent callers; later calls share the object.
    static const std::shared_ptr<const FontMetrics> metrics = TableMetrics(kArialFaces);
    return metrics;
}

}  // namespace vvgron::font_table
