// The faces that stand for Arial, resolved through fontconfig and measured with FreeType.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "model/Error.h"
#include "report/FontMetrics.h"

namespace vvgron {

// Metrics of "Arial" regular and bold as fontconfig resolves them (Liberation Sans where
// Arial is not installed). Fails with a message naming the font when no usable scalable
// face is found for either style.
Result<std::shared_ptr<const FontMetrics>> LoadArialMetrics();

// The families whose faces have Arial's advance widths, so that a document laid out with
// any of them breaks its lines and pages as with Arial.
inline constexpr std::string_view kArialCompatibleFamilies[] = {"Arial", "Liberation Sans",
                                                                "Arimo"};

// Resolves `family` regular and bold through fontconfig and reads their metrics. A face
// counts as usable only when it belongs to one of `usableFamilies` (fontconfig substitutes
// an unrelated family for one it lacks), has the style asked for, is a scalable sfnt face
// and has Cyrillic. The error names `family` and the style. The result is immutable and may
// be shared; measuring never touches fontconfig or FreeType again.
Result<std::shared_ptr<const FontMetrics>> LoadFontMetrics(
    std::string_view family, std::span<const std::string_view> usableFamilies);

}  // namespace vvgron
