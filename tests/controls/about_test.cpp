/*
 * Checks the about box: its fixed layout and design texts, that the five texts set before a
 * showing appear in their labels and are drawn, and how each way of closing sets the modal result.
 * Each showing goes through showAndRun, which queues the checks and the closing step on a
 * zero-delay timer so they run inside the modal loop that ShowModal starts, while the box is
 * visible. A grab of the window is scanned for dark pixels to tell that a label drew anything.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "controls/about/suite_copyright.h"
#include "controls/about/zut_about.h"
#include "platform/core/cp932.h"
#include "platform/gui/indicators.h"
#include "platform/gui/panel.h"

namespace sorvane::controls {
namespace {

using platform::ansi;
using platform::ModalResult;
using platform::qs;

// The five field texts, in the order fieldLabels lists the labels, so the expected vectors below
// line up with it.
struct Texts {
    std::string product, version, copyright, comments, advert;
};

// Only sets the text fields; the tests read them back from the labels during a showing, where they
// are expected to appear.
void fill(TZutAboutBox& box, const Texts& t) {
    box.ProductNameText = t.product;
    box.VersionText = t.version;
    box.CopyrightText = t.copyright;
    box.CommentsText = t.comments;
    box.AdvertText = t.advert;
}

std::vector<QLabel*> fieldLabels(const TZutAboutBox& box) {
    return {box.ProductName, box.Version, box.Copyright, box.Comments, box.Advert};
}

// Runs `during` inside the modal run, then ends it with `end`; answers the modal result.
ModalResult showAndRun(TZutAboutBox& box, const std::function<void()>& during,
                       const std::function<void()>& end) {
    // The timer fires only once the event loop runs, that is inside ShowModal, so during sees the
    // box shown; end must close the box, or ShowModal would not return and the references captured
    // here would be waited on forever.
    QTimer::singleShot(0, &box, [&] {
        during();
        end();
    });
    return box.ShowModal();
}

TEST(TZutAboutBox, FixedLayoutAndDesignTexts) {
    TZutAboutBox box;
    EXPECT_FALSE(box.isVisible());
    EXPECT_EQ(box.size(), QSize(434, 291));
    // Equal minimum and maximum sizes mean the dialog cannot be resized.
    EXPECT_EQ(box.minimumSize(), box.maximumSize());
    EXPECT_EQ(box.windowTitle(), qs(ansi("バージョン情報")));
    EXPECT_EQ(box.Panel1->geometry(), QRect(10, 10, 414, 232));
    EXPECT_EQ(box.ProgramIcon->geometry(), QRect(43, 27, 46, 38));
    EXPECT_EQ(box.OKButton->geometry(), QRect(165, 240, 99, 32));
    EXPECT_EQ(box.OKButton->text(), QStringLiteral("OK"));
    // Top-left corners within Panel1, in fieldLabels' order: the two top labels share x 118, right
    // of the icon at x 43, and the lower three sit at x 10, 48 pixels apart.
    const QPoint places[] = {{118, 22}, {118, 54}, {10, 90}, {10, 138}, {10, 186}};
    const auto labels = fieldLabels(box);
    for (std::size_t i = 0; i < labels.size(); ++i) {
        EXPECT_EQ(labels[i]->parentWidget(), box.Panel1) << i;
        EXPECT_EQ(labels[i]->pos(), places[i]) << i;
    }
    EXPECT_EQ(box.ProductName->text(), qs(ansi("プロダクト名")));
    EXPECT_EQ(box.Version->text(), qs(ansi("バージョン番号")));
    EXPECT_EQ(box.Comments->text(), qs(ansi("コメント")));
    EXPECT_EQ(box.Advert->text(), qs(ansi("広告")));
    EXPECT_EQ(box.Copyright->width(), 393);
}

TEST(TZutAboutBox, ShowsItsFiveFields) {
    TZutAboutBox box;
    const Texts texts{ansi("テスト製品"), "3.1", std::string(kSuiteCopyright), ansi("説明の行"),
                      ansi("シリーズの行")};
    fill(box, texts);
    QImage shot;
    std::vector<std::string> shown;
    const ModalResult result = showAndRun(
        box,
        [&] {
            // Grabbed while the modal run shows the box; after the click it is hidden.
            shot = box.grab().toImage();
            for (QLabel* label : fieldLabels(box))
                shown.push_back(label->text().toStdString());
        },
        [&] { QTest::mouseClick(box.OKButton, Qt::LeftButton); });
    EXPECT_EQ(result, ModalResult::Ok);
    EXPECT_FALSE(box.isVisible());

    // Labels are read back as UTF-8, while fill set ansi bytes: the box must turn those bytes into
    // these characters.
    const std::vector<std::string> expected = {"テスト製品", "3.1",
                                               "Copyright (C) 2026 Sorvane series\nAll rights reserved.",
                                               "説明の行", "シリーズの行"};
    EXPECT_EQ(shown, expected);

    // Each label draws ink inside its own rectangle of the window.
    ASSERT_FALSE(shot.isNull());
    for (QLabel* label : fieldLabels(box)) {
        // The label's rectangle in window coordinates, found by mapping its top-left corner
        // through its parents to the box.
        const QRect place(label->mapTo(&box, QPoint(0, 0)), label->size());
        int ink = 0;
        for (int y = place.top(); y <= place.bottom(); ++y)
            for (int x = place.left(); x <= place.right(); ++x)
                if (qGray(shot.pixel(x, y)) < 100) ++ink;
        EXPECT_GT(ink, 10) << label->objectName().toStdString();
    }
    // Two copyright lines: the label grew downwards.
    EXPECT_GT(box.Copyright->height(), box.Comments->height() + box.Comments->height() / 2);
}

// Texts are taken when the box is shown, not when fill runs, so the second fill must replace what
// the first showing displayed.
TEST(TZutAboutBox, EachShowingTakesTheCurrentTexts) {
    TZutAboutBox box;
    fill(box, {"First", "1.0", "C1", "Comment one", "Advert one"});
    std::vector<std::string> firstShown;
    showAndRun(
        box,
        [&] {
            firstShown = {box.ProductName->text().toStdString(), box.Advert->text().toStdString()};
        },
        [&] { QTest::keyClick(&box, Qt::Key_Return); });
    EXPECT_EQ(firstShown, (std::vector<std::string>{"First", "Advert one"}));

    // The second set replaces the first; an empty field leaves its label empty, not the design text.
    fill(box, {"Second", "2.0", "C2", "", "Advert two"});
    std::vector<std::string> secondShown;
    showAndRun(
        box,
        [&] {
            for (QLabel* label : {box.ProductName, box.Comments, box.Advert})
                secondShown.push_back(label->text().toStdString());
        },
        [&] { QTest::keyClick(&box, Qt::Key_Return); });
    EXPECT_EQ(secondShown, (std::vector<std::string>{"Second", "", "Advert two"}));
}

// OK and Return both end the run with Ok; closing the window gives Cancel.
TEST(TZutAboutBox, ResultByWayOfClosing) {
    struct Case {
        const char* name;
        std::function<void(TZutAboutBox&)> end;
        ModalResult result;
    };
    const Case cases[] = {
        {"OK button", [](TZutAboutBox& b) { b.OKButton->click(); }, ModalResult::Ok},
        {"Enter", [](TZutAboutBox& b) { QTest::keyClick(&b, Qt::Key_Return); }, ModalResult::Ok},
        {"close box", [](TZutAboutBox& b) { b.close(); }, ModalResult::Cancel},
    };
    for (const auto& c : cases) {
        // A fresh box per case, so no case starts from a box an earlier case showed and closed.
        TZutAboutBox box;
        EXPECT_EQ(showAndRun(
                      box, [] {}, [&] { c.end(box); }),
                  c.result)
            << c.name;
    }
}

}  // namespace
}  // namespace sorvane::controls
