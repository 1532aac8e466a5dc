// The words of the system and the libraries as program text: code page 932 on one line.

#include "platform/core/library_text.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/core/cp932.h"

namespace sorvane::platform {
namespace {

TEST(LibraryText, UnicodeBecomesCodePage932OnOneLine) {
    const struct {
        std::string utf8;
        std::string cp932;
    } cases[] = {
        {"No such file or directory", "No such file or directory"},
        {"画像データを読み込めません",
         "\x89\xe6\x91\x9c\x83\x66\x81\x5b\x83\x5e\x82\xf0\x93\xc7\x82\xdd\x8d\x9e"
         "\x82\xdf\x82\xdc\x82\xb9\x82\xf1"},
        {"This site can\u2019t be reached", "This site can\x81\x66t be reached"},  // as a document writes it
        {"line\r\nnext\tend\x7f", "line  next end "},
    };
    for (const auto& c : cases)
        EXPECT_EQ(libraryText(c.utf8), c.cp932) << c.utf8;
    EXPECT_EQ(libraryText(QString::fromUtf8("読めません\n")), "\x93\xc7\x82\xdf\x82\xdc\x82\xb9\x82\xf1 ");
    EXPECT_EQ(libraryText(std::runtime_error("cannot open \"/tmp/写真.jpg\"")),
              "cannot open \"/tmp/\x8e\xca\x90\x5e.jpg\"");
    EXPECT_EQ(libraryText(static_cast<const char*>(nullptr)), "");
    // A byte that is no UTF-8 is kept as a pair, which the screen shows as that byte.
    EXPECT_EQ(toQString(libraryText("bad \xff byte")),
              QStringLiteral("bad ") + QChar(char16_t(0xDDFF)) + QStringLiteral(" byte"));
}

}  // namespace
}  // namespace sorvane::platform
