#include "system/SystemFonts.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H
#include FT_TRUETYPE_TABLES_H

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <bitset>
#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "model/Utf8.h"
#include "system/InputFile.h"
#include "system/SafeFile.h"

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
Result<FontFile> LocateFace(std::string_view family, FontStyle style,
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
    FontFile location;
    location.path = reinterpret_cast<const char*>(file);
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

// What the cache of resolved files holds, line by line: kCacheFormat; the question (fontconfig's
// version, the families asked for, and the environment fontconfig reads), then one "face" line
// a style and one "stamp" line for each path whose change could change fontconfig's answer.
constexpr std::string_view kCacheFormat = "vvgron font files 1\n";
// A cache larger than this is damaged: fontconfig's folders are a few hundred lines.
constexpr std::size_t kMaxCacheBytes = 1 << 20;

// The environment that fontconfig's configuration and matching read.
constexpr const char* kFontconfigEnvironment[] = {
    "FONTCONFIG_FILE",
    "FONTCONFIG_PATH",
    "FONTCONFIG_SYSROOT",
    "HOME",
    "XDG_CONFIG_HOME",
    "XDG_DATA_HOME",
    "XDG_CACHE_HOME",
    "FC_LANG",
    "LC_ALL",
    "LC_CTYPE",
    "LANG",
};

// A path's modification time in nanoseconds and its size, "-" when it does not exist.
std::string PathStamp(const std::string& path) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0)
        return "-";
    return std::to_string(static_cast<long long>(st.st_mtim.tv_sec) * 1'000'000'000LL +
                          st.st_mtim.tv_nsec) +
           "/" + std::to_string(static_cast<long long>(st.st_size));
}

std::string CacheQuestion(std::string_view family, std::span<const std::string_view> usable) {
    std::string question(kCacheFormat);
    question += "fontconfig " + std::to_string(FcGetVersion()) + "\n";
    question += "family " + std::string(family) + "\n";
    for (std::string_view u : usable) question += "usable " + std::string(u) + "\n";
    for (const char* name : kFontconfigEnvironment) {
        const char* value = std::getenv(name);
        question +=
            "env " + std::string(name) + (value != nullptr ? "=" + std::string(value) : "") + "\n";
    }
    return question;
}

// The files and folders whose change could change fontconfig's answer: its configuration files
// and their folders, the user's configuration where it may appear, every font folder, and the
// files resolved. Read after fontconfig has loaded its configuration.
std::vector<std::string> WatchedPaths(const ResolvedFontFiles& resolved) {
    std::vector<std::string> paths;
    const auto addList = [&paths](FcStrList* list) {
        if (list == nullptr)
            return;
        for (FcChar8* path = FcStrListNext(list); path != nullptr; path = FcStrListNext(list))
            paths.emplace_back(reinterpret_cast<const char*>(path));
        FcStrListDone(list);
    };
    addList(FcConfigGetConfigFiles(nullptr));
    const std::size_t configFiles = paths.size();
    for (std::size_t i = 0; i < configFiles; ++i)
        paths.push_back(std::filesystem::path(paths[i]).parent_path().string());
    addList(FcConfigGetConfigDirs(nullptr));
    addList(FcConfigGetFontDirs(nullptr));
    const char* configHome = std::getenv("XDG_CONFIG_HOME");
    const char* home = std::getenv("HOME");
    const std::string userConfig = configHome != nullptr && configHome[0] == '/'
                                       ? std::string(configHome) + "/fontconfig"
                                   : home != nullptr ? std::string(home) + "/.config/fontconfig"
                                                     : std::string();
    if (!userConfig.empty()) {
        for (const char* name : {"", "/fonts.conf", "/conf.d"}) paths.push_back(userConfig + name);
    }
    if (home != nullptr) {
        for (const char* name : {"/.fonts.conf", "/.fonts.conf.d", "/.fonts"})
            paths.push_back(std::string(home) + name);
    }
    for (const FontFile& file : resolved.files) paths.push_back(file.path);
    std::sort(paths.begin(), paths.end());
    paths.erase(std::unique(paths.begin(), paths.end()), paths.end());
    return paths;
}

// The text after `prefix` on the line that starts at `at`, moving `at` past the line; nothing
// when the line does not start with `prefix` or does not end.
std::optional<std::string_view> TakeLine(std::string_view text, std::size_t& at,
                                         std::string_view prefix) {
    const std::size_t end = text.find('\n', at);
    if (end == std::string_view::npos || !text.substr(at, end - at).starts_with(prefix))
        return std::nullopt;
    const std::string_view rest = text.substr(at + prefix.size(), end - at - prefix.size());
    at = end + 1;
    return rest;
}

// "INDEX FAMILY\tPATH" of a "face" line.
std::optional<FontFile> ParseFace(std::string_view line) {
    FontFile file;
    const auto [end, failed] = std::from_chars(line.data(), line.data() + line.size(), file.index);
    const std::size_t tab = line.find('\t');
    if (failed != std::errc() || end == line.data() + line.size() || *end != ' ' ||
        tab == std::string_view::npos || file.index < 0)
        return std::nullopt;
    const std::size_t familyAt = static_cast<std::size_t>(end - line.data()) + 1;
    if (familyAt > tab)
        return std::nullopt;
    file.family = std::string(line.substr(familyAt, tab - familyAt));
    file.path = std::string(line.substr(tab + 1));
    if (file.path.empty() || file.path[0] != '/')
        return std::nullopt;
    return file;
}

// The files in the cache at `cacheFile` when it answers `question` and nothing it watches has
// changed since it was written.
std::optional<ResolvedFontFiles> ReadCache(const std::string& cacheFile,
                                           const std::string& question) {
    // A named pipe or a device put where the cache goes is passed over, not waited on.
    const Result<std::string> read = ReadWholeFile(cacheFile);
    if (!read || read.value().size() > kMaxCacheBytes || !read.value().starts_with(question))
        return std::nullopt;
    const std::string& text = read.value();
    ResolvedFontFiles resolved;
    resolved.fromCache = true;
    std::size_t at = question.size();
    for (FontFile& file : resolved.files) {
        const std::optional<std::string_view> line = TakeLine(text, at, "face ");
        std::optional<FontFile> face = line ? ParseFace(*line) : std::nullopt;
        if (!face)
            return std::nullopt;
        file = *std::move(face);
    }
    std::size_t facesWatched = 0;
    while (at < text.size()) {
        const std::optional<std::string_view> line = TakeLine(text, at, "stamp ");
        const std::size_t space = line ? line->find(' ') : std::string_view::npos;
        if (space == std::string_view::npos)
            return std::nullopt;
        const std::string path(line->substr(space + 1));
        if (PathStamp(path) != line->substr(0, space))
            return std::nullopt;
        facesWatched += static_cast<std::size_t>(
            std::count_if(resolved.files.begin(), resolved.files.end(),
                          [&path](const FontFile& file) { return file.path == path; }));
    }
    // The files themselves must be among the paths watched.
    if (facesWatched < resolved.files.size())
        return std::nullopt;
    return resolved;
}

// Writes the cache anew; a cache that cannot be written only costs the next start its speed.
void WriteCache(const std::string& cacheFile, const std::string& question,
                const ResolvedFontFiles& resolved) {
    // A name with a line break, or a family with a tab, could not be read back.
    const auto breaks = [](std::string_view part) {
        return part.find('\n') != std::string_view::npos;
    };
    for (const FontFile& file : resolved.files) {
        if (breaks(file.path) || breaks(file.family) || file.family.find('\t') != std::string::npos)
            return;
    }
    std::string text = question;
    for (const FontFile& file : resolved.files) {
        text += "face " + std::to_string(file.index) + " " + file.family + "\t" + file.path + "\n";
    }
    for (const std::string& path : WatchedPaths(resolved))
        text += "stamp " + PathStamp(path) + " " + path + "\n";
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::path(cacheFile).parent_path(), ignored);
    (void)ReplaceFileContents(cacheFile, text);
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

Result<FaceTable> LoadFace(std::string_view family, FontStyle style, const FontFile& where) {
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) {
        return FontError(family, style, "библиотека FreeType не запускается");
    }
    const FreeTypePtr libraryOwner(library);
    FT_Face face = nullptr;
    const FT_Error opened = FT_New_Face(library, where.path.c_str(), where.index, &face);
    if (opened != 0) {
        return FontError(family, style,
                         "не открывается файл «" + where.path + "» (ошибка FreeType " +
                             std::to_string(opened) + ")");
    }
    const FacePtr faceOwner(face);

    // Only a scalable sfnt face has the OS/2 and head tables the descriptor is read from.
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    if (!FT_IS_SCALABLE(face) || !FT_IS_SFNT(face) || os2 == nullptr) {
        return FontError(family, style,
                         "«" + where.path + "» не масштабируемый шрифт TrueType или OpenType");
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

std::string FontCachePath() {
    const char* cacheHome = std::getenv("XDG_CACHE_HOME");
    if (cacheHome != nullptr && cacheHome[0] == '/')
        return std::string(cacheHome) + "/vvgron/fonts";
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/')
        return std::string(home) + "/.cache/vvgron/fonts";
    return {};
}

Result<ResolvedFontFiles> ResolveFontFiles(std::string_view family,
                                           std::span<const std::string_view> usableFamilies,
                                           const std::string& cacheFile) {
    const std::string question = CacheQuestion(family, usableFamilies);
    if (!cacheFile.empty()) {
        if (std::optional<ResolvedFontFiles> cached = ReadCache(cacheFile, question))
            return *std::move(cached);
    }
    ResolvedFontFiles resolved;
    for (const FontStyle style : {FontStyle::Regular, FontStyle::Bold}) {
        Result<FontFile> file = LocateFace(family, style, usableFamilies);
        if (!file)
            return file.error();
        resolved.files[StyleIndex(style)] = std::move(file.value());
    }
    if (!cacheFile.empty())
        WriteCache(cacheFile, question, resolved);
    return resolved;
}

Result<std::shared_ptr<const FontMetrics>> LoadFontMetrics(
    std::string_view family, std::span<const std::string_view> usableFamilies,
    const std::string& cacheFile) {
    const Result<ResolvedFontFiles> files = ResolveFontFiles(family, usableFamilies, cacheFile);
    if (!files)
        return files.error();
    const auto& where = files.value().files;
    Result<FaceTable> regular =
        LoadFace(family, FontStyle::Regular, where[StyleIndex(FontStyle::Regular)]);
    if (!regular)
        return regular.error();
    Result<FaceTable> bold = LoadFace(family, FontStyle::Bold, where[StyleIndex(FontStyle::Bold)]);
    if (!bold)
        return bold.error();
    return std::shared_ptr<const FontMetrics>(
        std::make_shared<SystemFontMetrics>(std::move(regular.value()), std::move(bold.value())));
}

Result<std::shared_ptr<const FontMetrics>> LoadArialMetrics() {
    return LoadFontMetrics("Arial", kArialCompatibleFamilies, FontCachePath());
}

}  // namespace vvgron
