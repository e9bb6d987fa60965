#include "system/SystemFonts.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <array>
#include <bitset>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>

#include "model/Utf8.h"

namespace vvgron {
namespace {

// Code points below this are looked up in a flat array: Latin, Greek and Cyrillic, i.e.
// nearly every character of the document.
constexpr char32_t kFlatRange = 0x500;
constexpr char32_t kCyrillicZhe = U'\u0416';

// PDF viewers use StemV only to synthesise a stand-in face; these are the values commonly
// given for Arial.
constexpr double kStemVRegular = 80;
constexpr double kStemVBold = 153;

// Everything the document needs of one face, read once at load.
struct FaceTable {
    std::array<double, kFlatRange> flatAdvance{};
    std::bitset<kFlatRange> flatPresent;
    std::unordered_map<char32_t, double> otherAdvance;  // code points >= kFlatRange
    char32_t replacement = U'?';
    double replacementAdvance = 0;
    FaceDescriptor descriptor;

    bool has(char32_t c) const {
        return c < kFlatRange ? flatPresent[c] : otherAdvance.contains(c);
    }
};

class SystemFontMetrics final : public FontMetrics {
public:
    SystemFontMetrics(FaceTable regular, FaceTable bold)
        : faces_{std::move(regular), std::move(bold)} {}

    bool HasGlyph(FontStyle style, char32_t c) const override { return Face(style).has(c); }

    char32_t DrawnAs(FontStyle style, char32_t c) const override {
        const FaceTable& f = Face(style);
        return f.has(c) ? c : f.replacement;
    }

    double Advance(FontStyle style, char32_t c) const override {
        const FaceTable& f = Face(style);
        if (c < kFlatRange)
            return f.flatPresent[c] ? f.flatAdvance[c] : f.replacementAdvance;
        const auto it = f.otherAdvance.find(c);
        return it != f.otherAdvance.end() ? it->second : f.replacementAdvance;
    }

    FaceDescriptor Descriptor(FontStyle style) const override { return Face(style).descriptor; }

private:
    const FaceTable& Face(FontStyle style) const { return faces_[StyleIndex(style)]; }

    std::array<FaceTable, kFontStyleCount> faces_;
};

struct PatternDeleter {
    void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
using PatternPtr = std::unique_ptr<FcPattern, PatternDeleter>;

struct FreeTypeDeleter {
    void operator()(FT_Library library) const { FT_Done_FreeType(library); }
};
using FreeTypePtr = std::unique_ptr<FT_LibraryRec_, FreeTypeDeleter>;

struct FaceDeleter {
    void operator()(FT_Face face) const { FT_Done_Face(face); }
};
using FacePtr = std::unique_ptr<FT_FaceRec_, FaceDeleter>;

// Where fontconfig found the face for one style.
struct FaceLocation {
    std::string file;
    int index = 0;
    std::string family;  // the matched face's first family name
};

std::string StyleName(FontStyle style) {
    return style == FontStyle::Bold ? "полужирный" : "обычный";
}

Error FontError(std::string_view family, FontStyle style, const std::string& reason) {
    return Error{"Не найден шрифт «" + std::string(family) + "» (" + StyleName(style) +
                 "): " + reason};
}

bool IsUsableFamily(const FcPattern* match, std::span<const std::string_view> usable) {
    FcChar8* name = nullptr;
    for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &name) == FcResultMatch; ++i) {
        const std::string_view candidate(reinterpret_cast<const char*>(name));
        for (std::string_view u : usable) {
            if (EqualsIgnoringCase(candidate, u))
                return true;
        }
    }
    return false;
}

// fontconfig always answers with its best match, substituting an unrelated family for one
// it lacks; only a match from `usable` keeps Arial's widths, anything else is an error.
Result<FaceLocation> LocateFace(std::string_view family, FontStyle style,
                                std::span<const std::string_view> usable) {
    if (!FcInit())
        return FontError(family, style, "не удалось загрузить настройки fontconfig");
    PatternPtr pattern(FcPatternCreate());
    const std::string familyText(family);
    FcPatternAddString(pattern.get(), FC_FAMILY,
                       reinterpret_cast<const FcChar8*>(familyText.c_str()));
    FcPatternAddInteger(pattern.get(), FC_WEIGHT,
                        style == FontStyle::Bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern.get(), FC_SLANT, FC_SLANT_ROMAN);
    FcPatternAddBool(pattern.get(), FC_SCALABLE, FcTrue);
    FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());

    FcResult result = FcResultNoMatch;
    PatternPtr match(FcFontMatch(nullptr, pattern.get(), &result));
    FcChar8* file = nullptr;
    if (match == nullptr || FcPatternGetString(match.get(), FC_FILE, 0, &file) != FcResultMatch) {
        return FontError(family, style, "fontconfig не нашёл ни одного шрифта");
    }
    FaceLocation location;
    location.file = reinterpret_cast<const char*>(file);
    FcPatternGetInteger(match.get(), FC_INDEX, 0, &location.index);
    FcChar8* matchedFamily = nullptr;
    if (FcPatternGetString(match.get(), FC_FAMILY, 0, &matchedFamily) == FcResultMatch) {
        location.family = reinterpret_cast<const char*>(matchedFamily);
    }
    if (!IsUsableFamily(match.get(), usable)) {
        std::string wanted;
        for (std::string_view u : usable) wanted += (wanted.empty() ? "" : ", ") + std::string(u);
        return FontError(family, style,
                         "найден только «" + location.family + "», а нужен один из: " + wanted);
    }
    return location;
}

FaceDescriptor ReadDescriptor(FT_Face face, const TT_OS2& os2, FontStyle style) {
    const double scale = 1000.0 / face->units_per_EM;
    FaceDescriptor d;
    d.ascent = os2.usWinAscent * scale;
    d.descent = -os2.usWinDescent * scale;
    // The cap height entered the OS/2 table in version 2; older faces give their ascender.
    d.capHeight = (os2.version >= 2 ? os2.sCapHeight : face->ascender) * scale;
    // FreeType's FT_Pos and FT_Fixed are longs; font units and 16.16 angles are exact in a
    // double.
    d.bboxLeft = static_cast<double>(face->bbox.xMin) * scale;
    d.bboxBottom = static_cast<double>(face->bbox.yMin) * scale;
    d.bboxRight = static_cast<double>(face->bbox.xMax) * scale;
    d.bboxTop = static_cast<double>(face->bbox.yMax) * scale;
    const auto* post = static_cast<const TT_Postscript*>(FT_Get_Sfnt_Table(face, FT_SFNT_POST));
    d.italicAngle = post != nullptr ? static_cast<double>(post->italicAngle) / 65536.0 : 0.0;
    d.stemV = style == FontStyle::Bold ? kStemVBold : kStemVRegular;
    return d;
}

FaceTable ReadAdvances(FT_Face face, FaceTable table) {
    const double scale = 1000.0 / face->units_per_EM;
    const auto advanceOf = [&](FT_UInt glyph) {
        FT_Fixed advance = 0;
        FT_Get_Advance(face, glyph, FT_LOAD_NO_SCALE, &advance);
        return static_cast<double>(advance) * scale;
    };
    FT_UInt glyph = 0;
    for (FT_ULong c = FT_Get_First_Char(face, &glyph); glyph != 0;
         c = FT_Get_Next_Char(face, c, &glyph)) {
        const double advance = advanceOf(glyph);
        if (c < kFlatRange) {
            table.flatAdvance[c] = advance;
            table.flatPresent[c] = true;
        } else {
            table.otherAdvance.emplace(static_cast<char32_t>(c), advance);
        }
    }
    table.replacement = table.has(kReplacementCharacter) ? kReplacementCharacter : U'?';
    // A face without even '?' draws its .notdef glyph, glyph 0.
    table.replacementAdvance =
        advanceOf(FT_Get_Char_Index(face, static_cast<FT_ULong>(table.replacement)));
    return table;
}

Result<FaceTable> LoadFace(std::string_view family, FontStyle style,
                           std::span<const std::string_view> usable) {
    Result<FaceLocation> location = LocateFace(family, style, usable);
    if (!location)
        return location.error();
    const FaceLocation& where = location.value();

    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) {
        return FontError(family, style, "библиотека FreeType не запускается");
    }
    const FreeTypePtr libraryOwner(library);
    FT_Face face = nullptr;
    const FT_Error opened = FT_New_Face(library, where.file.c_str(), where.index, &face);
    if (opened != 0) {
        return FontError(family, style,
                         "не открывается файл «" + where.file + "» (ошибка FreeType " +
                             std::to_string(opened) + ")");
    }
    const FacePtr faceOwner(face);

    // Only a scalable sfnt face has the OS/2 and head tables the descriptor is read from.
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    if (!FT_IS_SCALABLE(face) || !FT_IS_SFNT(face) || os2 == nullptr) {
        return FontError(family, style,
                         "«" + where.file + "» не масштабируемый шрифт TrueType или OpenType");
    }
    const bool bold = (face->style_flags & FT_STYLE_FLAG_BOLD) != 0;
    const bool italic = (face->style_flags & FT_STYLE_FLAG_ITALIC) != 0;
    if (bold != (style == FontStyle::Bold) || italic) {
        return FontError(family, style,
                         "у «" + where.family + "» нет такого начертания (найден «" +
                             std::string(face->style_name != nullptr ? face->style_name : "") +
                             "»)");
    }
    if (FT_Select_Charmap(face, FT_ENCODING_UNICODE) != 0 ||
        FT_Get_Char_Index(face, kCyrillicZhe) == 0) {
        return FontError(family, style, "в «" + where.family + "» нет кириллицы");
    }

    FaceTable table;
    table.descriptor = ReadDescriptor(face, *os2, style);
    return ReadAdvances(face, std::move(table));
}

}  // namespace

Result<std::shared_ptr<const FontMetrics>> LoadFontMetrics(
    std::string_view family, std::span<const std::string_view> usableFamilies) {
    Result<FaceTable> regular = LoadFace(family, FontStyle::Regular, usableFamilies);
    if (!regular)
        return regular.error();
    Result<FaceTable> bold = LoadFace(family, FontStyle::Bold, usableFamilies);
    if (!bold)
        return bold.error();
    return std::shared_ptr<const FontMetrics>(
        std::make_shared<SystemFontMetrics>(std::move(regular.value()), std::move(bold.value())));
}

Result<std::shared_ptr<const FontMetrics>> LoadArialMetrics() {
    return LoadFontMetrics("Arial", kArialCompatibleFamilies);
}

}  // namespace vvgron
