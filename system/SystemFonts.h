// The faces that stand for Arial, resolved through fontconfig and measured with FreeType.
#pragma once

#include <array>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "model/Error.h"
#include "report/FontMetrics.h"

namespace vvgron {

// Metrics of "Arial" regular and bold as fontconfig resolves them (Liberation Sans where
// Arial is not installed), the files found through the cache at FontCachePath(). Fails with a
// message naming the font when no usable scalable face is found for either style.
Result<std::shared_ptr<const FontMetrics>> LoadArialMetrics();

// The families whose faces have Arial's advance widths, so that a document laid out with
// any of them breaks its lines and pages as with Arial.
inline constexpr std::string_view kArialCompatibleFamilies[] = {"Arial", "Liberation Sans",
                                                                "Arimo"};

// The file that keeps the font files fontconfig resolved, so that a later start need not load
// fontconfig's configuration: $XDG_CACHE_HOME/vvgron/fonts, or ~/.cache/vvgron/fonts; empty
// when neither folder is known.
std::string FontCachePath();

// A face as fontconfig resolved it.
struct FontFile {
    std::string path;
    int index = 0;       // of the face in the file
    std::string family;  // the face's first family name

    bool operator==(const FontFile&) const = default;
};

struct ResolvedFontFiles {
    std::array<FontFile, kFontStyleCount> files;  // by StyleIndex
    bool fromCache = false;
};

// The files of `family` regular and bold, as fontconfig resolves them: read from `cacheFile`
// while everything that could change fontconfig's answer is as it was when the cache was
// written (the files' and fontconfig's configuration's and font folders' modification times,
// the environment it reads, its version and the families asked for), else from fontconfig,
// and then the cache is written anew, atomically. A missing, stale or damaged cache is no
// error; nor is one that cannot be written. An empty `cacheFile` uses no cache. The error is
// LoadFontMetrics's for a family fontconfig lacks.
Result<ResolvedFontFiles> ResolveFontFiles(std::string_view family,
                                           std::span<const std::string_view> usableFamilies,
                                           const std::string& cacheFile);

// Resolves `family` regular and bold (see ResolveFontFiles) and reads their metrics. A face
// counts as usable only when it belongs to one of `usableFamilies` (fontconfig substitutes
// an unrelated family for one it lacks), has the style asked for, is a scalable sfnt face
// and has Cyrillic. The error names `family` and the style. The result is immutable and may
// be shared; measuring never touches fontconfig or FreeType again.
Result<std::shared_ptr<const FontMetrics>> LoadFontMetrics(
    std::string_view family, std::span<const std::string_view> usableFamilies,
    const std::string& cacheFile = "");

}  // namespace vvgron
