#pragma once
// Drawing geometry of the owner-drawn button, free of widgets: caption line positions, even letter
// spacing, picture placement, frame kind and focus mark. The widget measures text and draws;
// everything it positions comes from here (the gradient rows come from the platform's painting
// helpers).

#include <QRect>
#include <string>
#include <string_view>
#include <vector>

namespace sorvane::controls {

enum class TplButtonStyle { bsNormal, bsFlat, bsFlatNoFrame, bsRoundRect, bsRoundRectNoFrame };
enum class TplBtnAlignment { taCenter, taLeft, taRight, taEven };
enum class TplBtnFrameType { bffFlat, bffEtched, bffBump };

// Corner diameter of the two round styles.
inline constexpr int kButtonCornerDiameter = 10;

constexpr bool isRoundStyle(TplButtonStyle style) noexcept {
    return style == TplButtonStyle::bsRoundRect || style == TplButtonStyle::bsRoundRectNoFrame;
}

// The letters of a code page 932 caption: a double-byte character is one letter, a half-width
// katakana one letter, a lone lead byte at the end one letter.
std::vector<std::string> captionLetters(std::string_view cp932);

// Vertical placement of the two caption lines.
struct CaptionLinesInput {
    int height = 0;          // button height
    int heightA = 0;         // text height of the first line
    int heightB = 0;         // text height of the second line
    int lineSpace = 4;       // CaptionLineSpace
    int captionTop = 0;      // CaptionTop (used when not centred)
    bool vertCenter = true;  // CaptionVertCenter
    bool firstEmpty = true;  // CaptionA.Caption is empty
    bool secondEmpty = true;
};
struct CaptionLinesTops {
    int first = 0;
    int second = 0;
    int storedCaptionTop = 0;  // what CaptionTop holds after the paint
};
CaptionLinesTops captionLinesTops(const CaptionLinesInput& in);

// Horizontal placement of one caption line.
enum class TextAnchor { Left, Center, Right };
struct CaptionLinePlacement {
    int x = 0;  // reference point
    TextAnchor anchor = TextAnchor::Center;
    bool letterByLetter = false;  // taEven with more than one letter
    int gap = 0;                  // taEven: extra pixels after each letter (may be negative)
    int remainder = 0;            // taEven: pixels spread one by one over the first letters
};
// `letters` is the number of letters (> 0), `textWidth` the width of the whole line.
CaptionLinePlacement placeCaptionLine(TplBtnAlignment alignment, int buttonWidth, int marginLeft,
                                      int marginRight, int letters, int textWidth);

// Left edge of a line drawn in one call at the placement's reference point.
int lineLeft(const CaptionLinePlacement& placement, int textWidth);

// Left edges of the letters of a line drawn letter by letter from `x`: after each letter x
// advances by its width + gap, plus 1 while the remainder is positive (which then decreases),
// minus 1 while it is negative (which then increases).
std::vector<int> evenLetterLefts(int x, int gap, int remainder, const std::vector<int>& letterWidths);

// Picture position: a centred axis is recomputed as (outer - inner) div 2; the stored value is
// used otherwise. The returned values are the new Left/Top (before the pressed shift).
struct PicturePlacement {
    int left = 0;
    int top = 0;
};
PicturePlacement placePicture(int buttonWidth, int buttonHeight, int pictureWidth, int pictureHeight,
                              int left, int top, bool horzCenter, bool vertCenter);

// Pixels by which text and picture move while the button is pressed.
constexpr int pressedShift(bool pressed, bool hasFocus) noexcept {
    return pressed && hasFocus ? 1 : 0;
}

enum class FrameKind {
    None,
    RaisedEdge,    // bsNormal, not pressed
    PressedFrame,  // bsNormal, pressed: clBtnShadow outside, 0x808080 inside
    FlatBumpEdge,  // bsFlat + bffFlat
    EtchedEdge,    // bsFlat + bffEtched
    BumpEdge,      // bsFlat + bffBump
    RoundRect,     // bsRoundRect: 0x757575 outline with 10 x 10 corners
};
FrameKind frameKind(TplButtonStyle style, TplBtnFrameType frameType, bool pressed);

// Focus mark: for the round styles a dotted rounded rectangle (2,2)-(w-2,h-2) with 8 x 8 corners;
// otherwise the client rectangle shrunk by 3, for bsFlat widened by one pixel at the right and
// bottom with bffBump and narrowed by one with bffEtched. `rect` spans left/top to right/bottom
// exclusive, as the system draws it.
struct FocusMark {
    bool rounded = false;
    QRect rect;
    int cornerDiameter = 0;
};
FocusMark focusMark(TplButtonStyle style, TplBtnFrameType frameType, int width, int height);

}  // namespace sorvane::controls
