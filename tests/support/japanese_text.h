#pragma once
// Whether a message a user reads is Japanese text that names a file, for tests of failure
// messages: read from code page 932 as the screen reads it, it holds the file's path and Japanese
// words, no English sentence, and nothing of what text in another encoding turns into when read
// as code page 932 (UTF-8 Japanese read so gives kanji with half-width katakana between them,
// "逕ｻ蜒上ョ繝ｼ繧ｿ"; other bytes give replacement characters or stray bytes).

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QString>
#include <algorithm>
#include <string_view>

#include "platform/core/cp932.h"

namespace sorvane::testing {

namespace japanese_text_detail {

inline bool isKanaOrKanji(char16_t c) {
    return (c >= 0x3040 && c <= 0x30FF) || (c >= 0x4E00 && c <= 0x9FFF);
}
inline bool isHalfWidthKatakana(char16_t c) {
    return c >= 0xFF61 && c <= 0xFF9F;
}
inline bool isAsciiLetter(char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

}  // namespace japanese_text_detail

inline ::testing::AssertionResult readsAsJapaneseNaming(std::string_view cp932Message,
                                                        std::string_view cp932Path) {
    using namespace japanese_text_detail;
    const QString text = platform::toQString(cp932Message);
    const QString path = platform::toQString(cp932Path);
    const auto failure = [&](const char* why) {
        return ::testing::AssertionFailure() << why << " in \"" << text.toStdString() << "\"";
    };
    if (path.isEmpty() || !text.contains(path)) return failure("no path");
    QString rest = text;
    rest.remove(path);
    bool japanese = false;
    char16_t before = 0;
    for (const QChar character : rest) {
        const char16_t c = character.unicode();
        if (c == 0xFFFD) return failure("a replacement character");
        if (c >= 0xD800 && c <= 0xDFFF) return failure("a stray byte");
        if ((isHalfWidthKatakana(c) && isKanaOrKanji(before)) ||
            (isKanaOrKanji(c) && isHalfWidthKatakana(before)))
            return failure("half-width katakana beside kanji or kana");
        japanese = japanese || isKanaOrKanji(c);
        before = c;
    }
    // An English sentence: two words of letters in a row ("Not a JPEG file", "Unknown picture").
    int englishRun = 0;
    for (const QString& word :
         rest.split(QRegularExpression(QStringLiteral("[\\s:,.()]+")), Qt::SkipEmptyParts)) {
        const bool english = word.size() >= 2 && std::all_of(word.begin(), word.end(), [](QChar c) {
                                 return isAsciiLetter(c.unicode());
                             });
        englishRun = english ? englishRun + 1 : 0;
        if (englishRun >= 2) return failure("English words");
    }
    if (!japanese) return failure("no Japanese words");
    return ::testing::AssertionSuccess();
}

}  // namespace sorvane::testing
