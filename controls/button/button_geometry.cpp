/*
 * Pure integer geometry for the owner-drawn button: splitting a code page 932 caption into
 * letters, the tops of the two caption lines, the anchor and even spacing of one line, the picture
 * position, the frame kind and the focus rectangle. No function touches a widget. The caller
 * measures text, passes pixel sizes in and draws at the returned positions. Integer division
 * truncates toward zero throughout, so odd leftovers are dropped or, for even spacing, handed out
 * one pixel at a time.
 */
#include "controls/button/button_geometry.h"

#include "platform/core/cp932.h"

namespace sorvane::controls {

std::vector<std::string> captionLetters(std::string_view cp932) {
    std::vector<std::string> letters;
    std::size_t i = 0;
    while (i < cp932.size()) {
        // A lead byte takes its trail byte with it, giving two bytes. A lead byte in the last
        // position has no trail, so it stands alone as a one-byte letter. For example, the bytes
        // lead, trail, 'A' give two letters.
        const bool pair = platform::isLeadByte(static_cast<unsigned char>(cp932[i])) && i + 1 < cp932.size();
        const std::size_t length = pair ? 2 : 1;
        letters.emplace_back(cp932.substr(i, length));
        i += length;
    }
    return letters;
}

CaptionLinesTops captionLinesTops(const CaptionLinesInput& in) {
    CaptionLinesTops out;
    out.storedCaptionTop = in.captionTop;
    const int h = in.heightA;
    if (in.vertCenter) {
        // Centring uses the second line's emptiness. With one line of height 12 on a 40-pixel
        // button, the top is (40 - 12) / 2 + 1 = 15. With two lines and a space of 4, the top is
        // (40 - 24 - 4) / 2 = 6.
        out.first = in.secondEmpty ? (in.height - h) / 2 + 1 : (in.height - 2 * h - in.lineSpace) / 2;
        out.storedCaptionTop = out.first;
        if (!in.firstEmpty) {
            // The second line sits directly under the first: 6 + 12 + 4 = 22 in the example above.
            out.second = out.first + h + in.lineSpace;
        } else {
            // With the first line empty, the second line is centred alone by its own height, and
            // the stored top follows it.
            out.second = (in.height - in.heightB) / 2;
            out.storedCaptionTop = out.second;
        }
    } else {
        out.first = in.captionTop;
        // When not centred, both lines start at captionTop. If the first line is empty, the second
        // takes captionTop itself. The stored top keeps its input value.
        out.second = in.captionTop + (in.firstEmpty ? 0 : h + in.lineSpace);
    }
    return out;
}

CaptionLinePlacement placeCaptionLine(TplBtnAlignment alignment, int buttonWidth, int marginLeft,
                                      int marginRight, int letters, int textWidth) {
    CaptionLinePlacement p;
    // With one letter there are no gaps to divide among, and letters - 1 would be zero, so taEven
    // falls back to centring.
    if (alignment == TplBtnAlignment::taEven && letters <= 1) alignment = TplBtnAlignment::taCenter;
    switch (alignment) {
        case TplBtnAlignment::taCenter:
            p.x = buttonWidth / 2;
            p.anchor = TextAnchor::Center;
            break;
        case TplBtnAlignment::taLeft:
            p.x = marginLeft + 2;
            p.anchor = TextAnchor::Left;
            break;
        case TplBtnAlignment::taRight:
            p.x = buttonWidth - marginRight - 2;
            p.anchor = TextAnchor::Right;
            break;
        case TplBtnAlignment::taEven: {
            p.x = marginLeft + 2;
            p.anchor = TextAnchor::Left;
            p.letterByLetter = true;
            // This is the width inside both margins, less 2 pixels of padding on each side. With
            // width 100 and margins 4, that is 88. A 60-pixel text of 4 letters gives gap 28 / 3 =
            // 9 and remainder 1. A 95-pixel text gives gap -7 / 3 = -2 and remainder -1.
            const int available = buttonWidth - marginLeft - marginRight - 4;
            p.gap = (available - textWidth) / (letters - 1);
            p.remainder = (available - textWidth) % (letters - 1);
            break;
        }
    }
    return p;
}

int lineLeft(const CaptionLinePlacement& placement, int textWidth) {
    switch (placement.anchor) {
        case TextAnchor::Left:
            return placement.x;
        case TextAnchor::Center:
            // Centre anchor: a reference point of 50 and a width of 30 give a left edge of 35.
            return placement.x - textWidth / 2;
        case TextAnchor::Right:
            return placement.x - textWidth;
    }
    return placement.x;
}

std::vector<int> evenLetterLefts(int x, int gap, int remainder, const std::vector<int>& letterWidths) {
    std::vector<int> lefts;
    lefts.reserve(letterWidths.size());
    for (const int width : letterWidths) {
        lefts.push_back(x);
        x += width + gap;
        // Example with x 6, gap 9, remainder 1 and four 15-pixel letters: the lefts are 6, 31, 55
        // and 79. The last letter ends at 94, the right padding edge of a 100-pixel button with
        // margins of 4.
        if (remainder > 0) {
            ++x;
            --remainder;
        } else if (remainder < 0) {
            --x;
            ++remainder;
        }
    }
    return lefts;
}

PicturePlacement placePicture(int buttonWidth, int buttonHeight, int pictureWidth, int pictureHeight,
                              int left, int top, bool horzCenter, bool vertCenter) {
    PicturePlacement p{left, top};
    // A centred axis overrides the stored value. The result goes negative when the picture is
    // larger than the button.
    if (vertCenter) p.top = (buttonHeight - pictureHeight) / 2;
    if (horzCenter) p.left = (buttonWidth - pictureWidth) / 2;
    return p;
}

FrameKind frameKind(TplButtonStyle style, TplBtnFrameType frameType, bool pressed) {
    switch (style) {
        case TplButtonStyle::bsNormal:
            // Only bsNormal looks at the pressed state; the other styles ignore it.
            return pressed ? FrameKind::PressedFrame : FrameKind::RaisedEdge;
        case TplButtonStyle::bsFlat:
            switch (frameType) {
                case TplBtnFrameType::bffFlat:
                    return FrameKind::FlatBumpEdge;
                case TplBtnFrameType::bffEtched:
                    return FrameKind::EtchedEdge;
                case TplBtnFrameType::bffBump:
                    return FrameKind::BumpEdge;
            }
            // Reached only for a frame type outside the three enumerators.
            return FrameKind::FlatBumpEdge;
        case TplButtonStyle::bsRoundRect:
            return FrameKind::RoundRect;
        case TplButtonStyle::bsFlatNoFrame:
        case TplButtonStyle::bsRoundRectNoFrame:
            return FrameKind::None;
    }
    return FrameKind::None;
}

FocusMark focusMark(TplButtonStyle style, TplBtnFrameType frameType, int width, int height) {
    FocusMark mark;
    if (isRoundStyle(style)) {
        mark.rounded = true;
        // The round mark sits 2 pixels inside the edge, with corners 2 smaller than the button's
        // own.
        mark.rect = QRect(2, 2, width - 4, height - 4);
        mark.cornerDiameter = kButtonCornerDiameter - 2;
        return mark;
    }
    int right = width - 3;
    int bottom = height - 3;
    if (style == TplButtonStyle::bsFlat && frameType == TplBtnFrameType::bffBump) {
        ++right;
        ++bottom;
    } else if (style == TplButtonStyle::bsFlat && frameType == TplBtnFrameType::bffEtched) {
        --right;
        --bottom;
    }
    // The QRect width is right - 3, so for a 75 x 26 button it is QRect(3, 3, 69, 20), covering x
    // 3 to 71.
    mark.rect = QRect(3, 3, right - 3, bottom - 3);
    return mark;
}

}  // namespace sorvane::controls
