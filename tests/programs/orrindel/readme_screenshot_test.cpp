// Orrindel started on its own ReadMe document: the table of contents and the text show in
// Japanese. The window is grabbed offscreen and the picture kept in the test's temporary folder.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFontDatabase>
#include <QImage>
#include <QPainter>
#include <QRawFont>
#include <QSpinBox>
#include <cstdlib>
#include <string>
#include <vector>

#include "editor/ed09_main.h"
#include "lib/cmn/ap00_cmn.h"
#include "platform/app/startup.h"
#include "platform/core/cp932.h"
#include "platform/fs/files.h"
#include "tests/editor/form_fixture.h"
#include "tests/support/build_tree.h"
#include "tests/support/pixels.h"
#include "tests/support/temp_dir.h"

namespace sorvane::editor {
namespace {

using platform::ansi;

using sorvane::testing::inkedPixels;

class OrrindelReadme : public testing::EditorWindowFixture {};

TEST_F(OrrindelReadme, ShowsTheTableOfContentsAndTheTextInJapanese) {
    const char* fromEnvironment = std::getenv("SORVANE_SOURCE_DIR");
    const char* source = fromEnvironment ? fromEnvironment : sorvane::testing::sourceDir();
    const std::string readme =
        sorvane::testing::readFile(std::string(source) + "/runtime/zust/Orrindel.zurm");
    ASSERT_FALSE(readme.empty());
    const std::string path = write("zust/Orrindel.zurm", readme);

    // As scripts/run starts it: from the program folder, with the ReadMe as its argument, and with
    // the Windows faces substituted as the start-up does.
    platform::installFontSubstitutions();
    platform::setCurrentFolder(bin_);
    TEd09Form1& form = start("Orrindel", {"zust/Orrindel.zurm"});
    ASSERT_TRUE(form.isVisible());
    EXPECT_EQ(platform::fromQString(form.windowTitle()), "Orrindel - Orrindel.zurm");
    EXPECT_EQ(lib::ap00Cmn.pathZust, path);

    // The tree: the ReadMe's own headings, numbered two levels deep.
    ASSERT_GT(form.TreeView1->nodeCount(), 10);
    EXPECT_EQ(platform::TreeView::nodeText(form.TreeView1->nodeAtIndex(0)), "1 Orrindel ReadMe");
    EXPECT_EQ(platform::TreeView::nodeText(form.TreeView1->nodeAtIndex(1)), "2 " + ansi("Orrindel について"));
    EXPECT_EQ(platform::TreeView::nodeText(form.TreeView1->nodeAtIndex(2)), "2.1 Orrindel");
    EXPECT_EQ(form.Editor9->lineText(2), ansi("Orrindel はツリーテキストのエディタ・ランチャーです。"));
    // Untouched, the document is kept byte for byte.
    EXPECT_EQ(form.Editor9->text(), readme);

    // The editor draws with the face its settings name, ＭＳ ゴシック, substituted as the start-up does:
    // IPAGothic itself holds the characters (not whichever Japanese face a fallback finds).
    const QString japanese = platform::qs(ansi("目次の本文"));
    const QRawFont editorFace = QRawFont::fromFont(form.Editor9->font());
    EXPECT_EQ(editorFace.familyName().compare(QStringLiteral("IPAGothic"), Qt::CaseInsensitive), 0)
        << editorFace.familyName().toStdString();
    for (const QChar c : japanese)
        EXPECT_TRUE(editorFace.supportsCharacter(c)) << static_cast<unsigned>(c.unicode());
    QApplication::processEvents();
    const QImage shot = form.grab().toImage();
    ASSERT_FALSE(shot.isNull());
    const QRect tree(form.TreeView1->mapTo(&form, QPoint(0, 0)), form.TreeView1->size());
    const QRect text(form.Editor9->mapTo(&form, QPoint(0, 0)), form.Editor9->size());
    EXPECT_GT(inkedPixels(shot, tree.adjusted(2, 2, -2, -2)), 200);
    EXPECT_GT(inkedPixels(shot, text.adjusted(2, 2, -2, -2)), 500);
    EXPECT_TRUE(shot.save(QString::fromStdString(dir_.file("orrindel-readme.png"))));

    // Japanese drawn with each pane's font shows glyphs: ink, and two characters that differ (the
    // boxes drawn for missing glyphs would look alike).
    for (const QWidget* pane :
         {static_cast<const QWidget*>(form.TreeView1), static_cast<const QWidget*>(form.Editor9)}) {
        const auto drawn = [&](const QString& text) {
            QImage image(80, 40, QImage::Format_RGB32);
            image.fill(Qt::white);
            QPainter painter(&image);
            painter.setFont(pane->font());
            painter.setPen(Qt::black);
            painter.drawText(image.rect(), Qt::AlignCenter, text);
            return image;
        };
        const QImage first = drawn(japanese.mid(0, 1));
        const QImage second = drawn(japanese.mid(1, 1));
        EXPECT_GT(inkedPixels(first, first.rect()), 10);
        EXPECT_GT(inkedPixels(second, second.rect()), 10);
        EXPECT_NE(first, second);
    }
}

// The settings Orrindel is delivered with offer every processing command, in the order of their ids.
TEST_F(OrrindelReadme, DeliveredSettingsOfferTheWholeProcessingList) {
    const char* fromEnvironment = std::getenv("SORVANE_SOURCE_DIR");
    const std::string source = fromEnvironment ? fromEnvironment : sorvane::testing::sourceDir();
    write("ini/Orrindel.ini", sorvane::testing::readFile(source + "/runtime/ini/Orrindel.ini"));
    TEd09Form1& form = start("Orrindel");
    std::vector<int> all(18);
    for (int id = 1; id <= 18; ++id)
        all[static_cast<std::size_t>(id - 1)] = id;
    EXPECT_EQ(form.procIds, all);
    ASSERT_EQ(form.GcboxProc->count(), 18);
    EXPECT_EQ(platform::fromQString(form.GcboxProc->itemText(13)), ansi("HTML出力"));
    EXPECT_EQ(form.edtPoint->value(), 2);
    EXPECT_FALSE(form.flgWrap);
    EXPECT_TRUE(form.flg2Space);
}

}  // namespace
}  // namespace sorvane::editor
