// The helpers the programs' windows share: the version command, the buttons made in code, the
// globals kept around the embedded editor window, and the button sizes of a size class.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <memory>
#include <string>

#include "controls/about/zut_about.h"
#include "controls/button/pl_button.h"
#include "lib/cmn/about.h"
#include "lib/cmn/layout.h"
#include "lib/cmn/make_button.h"
#include "lib/cmn/readme_guard.h"
#include "lib/cmn/zu_parts.h"
#include "lib/link/combo_titles.h"
#include "platform/app/application.h"
#include "platform/core/cp932.h"
#include "platform/gui/indicators.h"

namespace sorvane::lib {
namespace {

using platform::ansi;

TEST(SeriesLine, EachWordingInTwoLines) {
    // Each wording is one sentence split into two lines by CRLF and ends in a space. The expected
    // text goes through ansi, as the program titles in these tests do.
    EXPECT_EQ(SeriesLine(SeriesWording::Member),
              ansi("このプログラムは Sorvaneシリーズの一つ\r\nとして公開されています "));
    EXPECT_EQ(SeriesLine(SeriesWording::LauncherPart),
              ansi("このプログラムは Sorvane シリーズとして\r\n公開されています "));
    EXPECT_EQ(SeriesLine(SeriesWording::Launcher),
              ansi("このプログラムは Sorvaneのシリーズの一つ\r\nとして作られています "));
}

TEST(AboutBox, MadeOnFirstUseAndShownWithTheProgramsTexts) {
    AppGlobals globals;
    auto owner = std::make_unique<QWidget>();
    globals.titleProg = ansi("ナギPlay");
    globals.textProg = ansi("説明\r\n");
    ShowAboutBox("3.1", "series", globals);  // no owner: nothing happens
    EXPECT_EQ(AboutBoxOf(globals), nullptr);

    // Setting the owner does not build the box yet. The first AboutBoxOf makes it as a hidden
    // child of the owner, and later calls return the same one.
    SetAboutOwner(*owner, globals);
    EXPECT_TRUE(owner->findChildren<controls::TZutAboutBox*>().isEmpty());  // nothing built yet
    controls::TZutAboutBox* box = AboutBoxOf(globals);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->parent(), owner.get());
    EXPECT_TRUE(box->isHidden());
    EXPECT_EQ(AboutBoxOf(globals), box);
    // A copy of the globals finds the same box, and the owner holds exactly one, so copies share
    // the box rather than each getting their own.
    const AppGlobals kept = globals;  // as kept around an embedded editor window
    EXPECT_EQ(AboutBoxOf(kept), box);
    EXPECT_EQ(owner->findChildren<controls::TZutAboutBox*>().size(), 1);

    bool shown = false;
    // The box is shown while ShowAboutBox runs, so these checks run from a zero-delay timer inside
    // it and end by clicking OK. The CRLF in the comment text shows as a bare LF in the label.
    QTimer::singleShot(0, box, [&] {
        shown = box->isVisible();
        EXPECT_EQ(box->ProductName->text(), platform::toQString(ansi("ナギPlay")));
        EXPECT_EQ(box->Version->text(), QStringLiteral("3.1"));
        EXPECT_EQ(box->Comments->text(), platform::toQString(ansi("説明\n")));
        EXPECT_EQ(box->Advert->text(), QStringLiteral("series"));
        EXPECT_EQ(box->Copyright->text(),
                  QStringLiteral("Copyright (C) 2026 Sorvane series\nAll rights reserved."));
        box->OKButton->click();
    });
    ShowAboutBox("3.1", "series", globals);
    EXPECT_TRUE(shown);

    // A product name of its own (the almanac maker shows its program name).
    AboutTexts texts = AboutTextsOf(globals, kPreviousVersion, "x");
    texts.productName = "Calforge";
    FillAboutBox(*box, texts);
    EXPECT_EQ(box->ProductNameText, "Calforge");
    EXPECT_EQ(box->VersionText, "3.0");
    EXPECT_EQ(box->CommentsText, ansi("説明\r\n"));
    EXPECT_EQ(box->AdvertText, "x");

    // The owner gone, the globals no longer point at it.
    owner.reset();
    EXPECT_EQ(globals.aboutOwner, nullptr);
    EXPECT_EQ(AboutBoxOf(globals), nullptr);
}

TEST(MakeButton, NameCaptionAndTheWindowsLook) {
    QWidget parent;
    // Without a look, the button takes the defaults checked here: normal style, end colour
    // 0xC0C0C0, a vertically centred caption and a tab stop.
    controls::TplButton* plain = makeButton(&parent, "btnSave", ansi("保存"));
    EXPECT_EQ(plain->parent(), &parent);
    EXPECT_EQ(plain->objectName(), QStringLiteral("btnSave"));
    EXPECT_EQ(plain->CaptionA()->Caption(), ansi("保存"));
    EXPECT_EQ(plain->ButtonStyle(), controls::TplButtonStyle::bsNormal);
    EXPECT_EQ(plain->GradEndColor(), 0xC0C0C0u);
    EXPECT_TRUE(plain->CaptionVertCenter());
    EXPECT_TRUE(plain->TabStop());

    ButtonLook look;
    look.style = controls::TplButtonStyle::bsRoundRect;
    look.gradEndColor = 0xB0CFD7;
    // Setting a caption top offset turns the vertical centring off.
    look.captionTop = 4;
    look.tabStop = false;
    controls::TplButton* round = makeButton(&parent, "BtnEnd", ansi("終了"), look);
    EXPECT_EQ(round->ButtonStyle(), controls::TplButtonStyle::bsRoundRect);
    EXPECT_EQ(round->GradEndColor(), 0xB0CFD7u);
    EXPECT_EQ(round->CaptionTop(), 4);
    EXPECT_FALSE(round->CaptionVertCenter());
    EXPECT_FALSE(round->TabStop());
}

// What the editor window's set-up does to the globals of its host.
void editorSetUp(AppGlobals& g, TZuParts* madeTrace) {
    // Changes every field the guards must restore. The about owner gets some non-null value that
    // is only ever compared, and the trace object is taken only when the host had none.
    g.nameProg = "Orrindel";
    g.titleProg = "editor";
    g.textProg = "editor text";
    g.titleEd = "title";
    g.pathIni = "/e.ini";
    g.pathAlias = "/e.ini";
    g.pathProgram = "/e.ini";
    g.aboutOwner = reinterpret_cast<QWidget*>(&g);
    g.scType = 9;
    g.charSize = 20;
    g.edMode = 4;
    g.flgEdit = true;
    if (g.objParts == nullptr) g.objParts = madeTrace;
}

AppGlobals hostGlobals() {
    // Each host value differs from the editor value for the same field, so every restored field
    // can be told apart. objParts, aboutOwner and titleEd keep their defaults.
    AppGlobals g;
    g.dirProgD = "/p/";
    g.nameProg = "Tessaly";
    g.titleProg = "host";
    g.textProg = "host text";
    g.pathIni = "/p/ini/Tessaly.ini";
    g.pathAlias = "/p/ini/zuAlias.ini";
    g.pathProgram = "/p/ini/Tessaly.ini";
    g.scType = 3;
    g.charSize = 0;
    g.edMode = 0;
    return g;
}

void expectHostGlobals(const AppGlobals& g) {
    const AppGlobals host = hostGlobals();
    EXPECT_EQ(g.dirProgD, host.dirProgD);
    EXPECT_EQ(g.nameProg, host.nameProg);
    EXPECT_EQ(g.titleProg, host.titleProg);
    EXPECT_EQ(g.textProg, host.textProg);
    EXPECT_EQ(g.titleEd, host.titleEd);
    EXPECT_EQ(g.pathIni, host.pathIni);
    EXPECT_EQ(g.pathAlias, host.pathAlias);
    EXPECT_EQ(g.pathProgram, host.pathProgram);
    EXPECT_EQ(g.aboutOwner, host.aboutOwner);
    EXPECT_EQ(g.scType, host.scType);
    EXPECT_EQ(g.charSize, host.charSize);
    // edMode and flgEdit are checked against fixed values rather than the host copy.
    EXPECT_EQ(g.edMode, 0);
    EXPECT_FALSE(g.flgEdit);
}

TEST(ReadmeGuard, TheHostKeepsEveryFieldTheEditorSetUpChanges) {
    TZuPartsImpl hostTrace;
    TZuPartsImpl madeTrace;

    AppGlobals g = hostGlobals();
    g.objParts = &hostTrace;
    // KeptGlobals copies the host's fields now, and Restore writes them back after the set-up has
    // changed them.
    const KeptGlobals kept(g);
    editorSetUp(g, &madeTrace);
    kept.Restore(g);
    expectHostGlobals(g);
    EXPECT_EQ(g.objParts, &hostTrace);

    // A trace object the set-up made because the host had none lives on.
    g = hostGlobals();
    {
        // GlobalsGuard restores on leaving the scope. The host started with no trace object, so
        // the one the set-up made stays in the globals.
        GlobalsGuard guard(g);
        editorSetUp(g, &madeTrace);
    }
    expectHostGlobals(g);
    EXPECT_EQ(g.objParts, &madeTrace);
}

TEST(ReadmeGuard, TheApplicationTitleComesBack) {
    auto* app = platform::Application::instance();
    ASSERT_NE(app, nullptr);
    app->setTitle("Foliant");
    {
        // KeepApplicationTitle puts the title back when it goes out of scope.
        KeepApplicationTitle keep;
        app->setTitle("ReadMe");
    }
    EXPECT_EQ(app->title(), "Foliant");
}

TEST(Layout, ButtonSizesFollowTheCharacterHeight) {
    struct Case {
        int charHeight;
        int height;
        int width60;
        int width65;
    };
    // Character heights of the size classes 1 to 9: 11, 12, 13, 15, 16, 17, 20, 22, 24.
    const Case cases[] = {{11, 18, 60, 65}, {13, 18, 60, 65}, {14, 18, 62, 67}, {15, 19, 64, 69},
                          {16, 19, 66, 71}, {17, 20, 68, 73}, {20, 21, 74, 79}, {24, 23, 82, 87}};
    // The cases fit height 18 + (h − 13) / 2 in integer steps and width base + 2 × (h − 13), with
    // 13 and below keeping 18 and the base; e.g. h = 20 gives 18 + 3 = 21 and 60 + 14 = 74.
    for (const Case& c : cases) {
        EXPECT_EQ(ButtonHeightOf(c.charHeight), c.height) << c.charHeight;
        EXPECT_EQ(ButtonWidthOf(c.charHeight, 60), c.width60) << c.charHeight;
        EXPECT_EQ(ButtonWidthOf(c.charHeight, 65), c.width65) << c.charHeight;
    }
}

TEST(ComboTitles, TheProgramTableFillsTheList) {
    QComboBox combo;
    // The wrapper fills the combo box it is given.
    ComboTitles titles(&combo);
    titles.add(ansi("エディタ"));
    titles.add("Viewer");
    // A drop-down count of 0 still leaves the list one visible item.
    titles.setDropDownCount(0);
    EXPECT_EQ(combo.count(), 2);
    EXPECT_EQ(combo.itemText(0), platform::toQString(ansi("エディタ")));
    EXPECT_EQ(combo.maxVisibleItems(), 1);
    titles.selectItem(1);
    EXPECT_EQ(combo.currentIndex(), 1);
    titles.selectItem(2);  // past the last item: none
    EXPECT_EQ(combo.currentIndex(), -1);
    // clear empties the combo box itself.
    titles.clear();
    EXPECT_EQ(combo.count(), 0);
}

}  // namespace
}  // namespace sorvane::lib
