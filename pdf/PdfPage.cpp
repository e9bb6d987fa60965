#include "pdf/PdfPage.h"

#include <cmath>
#include <optional>
#include <string>

#include "model/Utf8.h"

namespace vvgron {
namespace {

using pdf::Content;

constexpr Rgb kFrameColour{0, 0, 0};

// A colour component that gives back `value` both to readers that round c * 255 and to readers
// that truncate it: a quarter step above the byte, which the written decimals keep within
// (value, value + 0.5). The ends stay exact.
double Component(std::uint8_t value) {
    static_assert(pdf::kRealDecimals >= 3, "thousandths move c * 255 by 0.13 at most");
    if (value == 0 || value == 255)
        return value / 255.0;
    return (value + 0.25) / 255;
}

// Rounds to the precision at which numbers are written, so that relative moves add up to
// exactly the absolute positions.
double RoundLikeWritten(double value) {
    constexpr double kScale = 1000;  // 10^kRealDecimals
    static_assert(pdf::kRealDecimals == 3);
    return std::round(value * kScale) / kScale;
}

// Draws the placed cells of one page into its content stream.
class PageContent {
public:
    PageContent(Content& content, FontSet& fonts, double pageHeightUnits)
        : content_(content), fonts_(fonts), pageHeight_(pageHeightUnits * kPointsPerUnit) {
        // Frame lines of single sides meet at the corners without a notch.
        content_.SetLineCap(Content::LineCap::ProjectingSquare);
    }

    void Draw(const PlacedCell& cell) {
        if (cell.fill) {
            SetFillColour(*cell.fill);
            CellRect(cell.box).Fill();
        }
        DrawText(cell);
        DrawFrame(cell);
    }

private:
    double X(double units) const { return units * kPointsPerUnit; }
    double Y(double units) const { return pageHeight_ - units * kPointsPerUnit; }

    Content& CellRect(const Rect& box) {
        return content_.Rect(X(box.left), Y(box.bottom()), X(box.width), X(box.height));
    }

    void SetFillColour(Rgb colour) {
        if (fill_ == colour)
            return;
        content_.FillRgb(Component(colour.r), Component(colour.g), Component(colour.b));
        fill_ = colour;
    }

    void DrawText(const PlacedCell& cell) {
        if (cell.lines.empty())
            return;
        SetFillColour(cell.textColor);
        content_.SaveState();
        CellRect(cell.box).ClipNonZero().EndPath().BeginText();
        textFont_ = -1;
        double lastX = 0, lastY = 0;  // where the previous line started; BT starts at 0 0
        for (const TextLine& line : cell.lines) {
            if (line.text.empty())
                continue;
            const double x = RoundLikeWritten(X(line.x));
            const double y = RoundLikeWritten(Y(line.baseline));
            content_.NextLine(x - lastX, y - lastY);
            lastX = x;
            lastY = y;
            ShowLine(cell, line);
        }
        content_.EndText().RestoreState();
    }

    // Splits the line into runs of one font resource each.
    void ShowLine(const PlacedCell& cell, const TextLine& line) {
        const std::string_view text = line.text;
        int runFont = -1;
        // A character takes at least one byte and gives one code: the codes fit in its size.
        run_.resize(text.size());
        std::size_t runLength = 0;
        for (std::size_t pos = 0; pos < text.size();) {
            const char32_t c = DecodeUtf8At(text, pos);
            const FontSlot slot =
                fonts_.Encode(cell.style, c, line.hyphenated && pos == text.size());
            if (slot.font != runFont) {
                ShowRun(runFont, runLength, cell.fontSizePt);
                runFont = slot.font;
            }
            run_[runLength++] = static_cast<char>(slot.code);
        }
        ShowRun(runFont, runLength, cell.fontSizePt);
    }

    // Shows the first `length` codes of run_ and empties it.
    void ShowRun(int font, std::size_t& length, double size) {
        if (length == 0)
            return;
        if (font != textFont_) {
            content_.Font(FontSet::ResourceName(font), size);
            textFont_ = font;
        }
        content_.ShowText(std::string_view(run_.data(), length));
        length = 0;
    }

    void DrawFrame(const PlacedCell& cell) {
        const FrameSides& sides = cell.frame;
        if (!sides.any())
            return;
        if (stroke_ != kFrameColour) {
            content_.StrokeRgb(0, 0, 0);
            stroke_ = kFrameColour;
        }
        const double width = cell.frameWidth * kPointsPerUnit;
        if (lineWidth_ != width) {
            content_.LineWidth(width);
            lineWidth_ = width;
        }
        const Rect& box = cell.box;
        if (sides.left && sides.top && sides.right && sides.bottom) {
            CellRect(box).Stroke();
            return;
        }
        const double left = X(box.left), right = X(box.right());
        const double top = Y(box.top), bottom = Y(box.bottom());
        if (sides.left)
            content_.MoveTo(left, bottom).LineTo(left, top);
        if (sides.top)
            content_.MoveTo(left, top).LineTo(right, top);
        if (sides.right)
            content_.MoveTo(right, top).LineTo(right, bottom);
        if (sides.bottom)
            content_.MoveTo(left, bottom).LineTo(right, bottom);
        content_.Stroke();
    }

    Content& content_;
    FontSet& fonts_;
    double pageHeight_;  // points
    // The graphics state as the page has left it; PDF starts with black and a 1-pt line.
    std::optional<Rgb> fill_ = Rgb{};
    std::optional<Rgb> stroke_ = Rgb{};
    double lineWidth_ = 1;
    int textFont_ = -1;
    std::string run_;
};

}  // namespace

void DrawPage(const Page& page, FontSet& fonts, Content& content) {
    content.Clear();
    PageContent drawing(content, fonts, page.height);
    for (const PlacedCell& cell : page.cells) drawing.Draw(cell);
}

}  // namespace vvgron
