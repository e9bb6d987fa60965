// Font metrics behind an interface, so that the layout can be tested with a fake face and
// the PDF writer can state widths and descriptors of the faces it references.
#pragma once

#include <string>

namespace vvgron {

enum class FontStyle { Regular, Bold };

inline constexpr int kFontStyleCount = 2;

// The place of a style in a table that holds one entry per style, Regular first.
constexpr int StyleIndex(FontStyle style) {
    return style == FontStyle::Bold ? 1 : 0;
}

// Values of a face's font descriptor, in 1/1000 em.
struct FaceDescriptor {
    double ascent = 0;   // above the baseline, positive
    double descent = 0;  // below the baseline, negative
    double capHeight = 0;
    double bboxLeft = 0, bboxBottom = 0, bboxRight = 0, bboxTop = 0;
    double italicAngle = 0;
    double stemV = 0;
};

class FontMetrics {
public:
    virtual ~FontMetrics() = default;

    // Whether the face has a glyph for the character.
    virtual bool HasGlyph(FontStyle style, char32_t c) const = 0;

    // The character that is drawn for c: c itself when the face has it, otherwise a visible
    // replacement that the face has.
    virtual char32_t DrawnAs(FontStyle style, char32_t c) const = 0;

    // The advance width of DrawnAs(style, c), in 1/1000 em, unkerned.
    virtual double Advance(FontStyle style, char32_t c) const = 0;

    virtual FaceDescriptor Descriptor(FontStyle style) const = 0;
};

}  // namespace vvgron
