/*
 * Tests the search and replace dialogs against the registry store they share with the search
 * settings. Each test writes options or history under kSearchRegistryKey and opens a dialog,
 * either directly or through ed09_SearchDialog and ed09_ReplaceDialog. A whenModal callback drives
 * the dialog once it runs modally and clicks one of its buttons. The test then checks the returned
 * texts, option word and flags, and what was written back. ConfigHome gives each test its own
 * empty store, so history from one test never reaches another.
 */
#include "editor/commands/search_dialogs.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include "platform/app/scripted_dialogs.h"
#include "platform/core/cp932.h"
#include "platform/settings/registry_store.h"
#include "tests/editor/commands/gui_support.h"

namespace sorvane::editor {
namespace {

using platform::ansi;
using platform::qs;
using testing::ConfigHome;
using testing::whenModal;
using Items = std::vector<std::string>;

// Writes both history lists under the search key through one store; the dialogs show them as the
// items of ComboBox1 (search) and ComboBox2 (replace).
void storeHistory(const Items& search, const Items& replace) {
    platform::RegistryStore store(kSearchRegistryKey);
    writeHistory(store, kSearchItemsSection, search);
    writeHistory(store, kReplaceItemsSection, replace);
}

// Each expected caption goes through ansi and then qs, so the comparison also checks that the
// code-page round trip gives the same QString the dialog built; the plain search dialog keeps the
// Latin OK caption.
TEST(SearchDialogs, JapaneseTexts) {
    TEdFormReplace replace;
    EXPECT_EQ(replace.windowTitle(), qs(ansi("検索・置換")));
    EXPECT_EQ(replace.Label1->text(), qs(ansi("検索する文字列(&T):")));
    EXPECT_EQ(replace.Label2->text(), qs(ansi("置換える文字列(&R):")));
    EXPECT_EQ(replace.grpDirection->title(), qs(ansi(" 検索方向 ")));
    EXPECT_EQ(replace.rbBackward->text(), qs(ansi("後方(&B)")));
    EXPECT_EQ(replace.rbForward->text(), qs(ansi("前方(&D)")));
    EXPECT_EQ(replace.grpOptions->title(), qs(ansi(" ｵﾌﾟｼｮﾝ ")));
    EXPECT_EQ(replace.chkMatchCase->text(), qs(ansi("大/小文字の区別(&C)")));
    EXPECT_EQ(replace.chkWholeWord->text(), qs(ansi("単語単位で探す(&W)")));
    EXPECT_EQ(replace.chkNoMatchZenkaku->text(), qs(ansi("全角・半角を区別しない(&Z)")));
    EXPECT_EQ(replace.chkIncludeCRLF->text(), qs(ansi("改行・スペースを無視(&L)")));
    EXPECT_EQ(replace.chkReplaceConfirm->text(), qs(ansi("置換え動作の確認(&P)")));
    EXPECT_EQ(replace.btnOK->text(), qs(ansi("検索")));
    EXPECT_EQ(replace.btnOne->text(), qs(ansi("置換")));
    EXPECT_EQ(replace.btnAll->text(), qs(ansi("すべて置換")));
    TEdFormSearch search;
    EXPECT_EQ(search.windowTitle(), qs(ansi("検索")));
    EXPECT_EQ(search.btnOK->text(), QStringLiteral("OK"));
}

TEST(SearchDialogs, SearchDialogReadsAndWritesTheRegistry) {
    const ConfigHome home;
    {
        // The options are written in their own block, so this store is gone before the history is
        // written and the dialog opens the key again; direction 0 must then show as the backward
        // radio button.
        platform::RegistryStore store(kSearchRegistryKey);
        SearchOptions o;
        o.wholeWord = true;
        o.direction = 0;
        writeSearchOptions(store, o);
    }
    storeHistory({"old", "older"}, {});

    TEdFormSearch dialog;
    dialog.show();
    EXPECT_EQ(dialog.ComboBox1->currentText(), QStringLiteral("old"));  // the newest item chosen
    EXPECT_EQ(dialog.ComboBox1->count(), 2);
    EXPECT_TRUE(dialog.chkWholeWord->isChecked());
    EXPECT_TRUE(dialog.rbBackward->isChecked());

    // The new text and match case are set before OK, next to the whole-word option read at the
    // start.
    dialog.ComboBox1->setEditText(qs(ansi("新しい")));
    dialog.chkMatchCase->setChecked(true);
    dialog.btnOK->click();
    EXPECT_EQ(dialog.resultText(), ansi("新しい"));
    EXPECT_EQ(dialog.resultOptions(), 2u | 4u);  // backward: no bit 1
    const platform::RegistryStore store(kSearchRegistryKey);
    // The new text goes in front of both older items, and nothing drops out because the list is
    // far below its cap.
    EXPECT_EQ(readHistory(store, kSearchItemsSection), (Items{ansi("新しい"), "old", "older"}));
    EXPECT_TRUE(readSearchOptions(store).matchCase);
}

// The routine returns true only for a non-empty search text. With history {"abc"} and default
// options it gives the text "abc" and the option word 1 (forward only), overwriting the stale
// inputs.
TEST(SearchDialogs, SearchRoutine) {
    const ConfigHome home;
    storeHistory({"abc"}, {});
    std::string text = "stale";
    unsigned options = 99;
    whenModal([](QWidget* modal) { static_cast<TEdFormSearch*>(modal)->btnOK->click(); });
    ASSERT_TRUE(ed09_SearchDialog(text, options));
    EXPECT_EQ(text, "abc");
    EXPECT_EQ(options, 1u);

    // Clearing the edit text before OK makes the routine fail, but it still clears both outputs:
    // the text to empty and the options to 0.
    whenModal([](QWidget* modal) {
        auto* dialog = static_cast<TEdFormSearch*>(modal);
        dialog->ComboBox1->setEditText(QString());
        dialog->btnOK->click();
    });
    EXPECT_FALSE(ed09_SearchDialog(text, options));
    EXPECT_EQ(text, "");
    EXPECT_EQ(options, 0u);

    // Cancel also returns false.
    whenModal([](QWidget* modal) { static_cast<TEdFormSearch*>(modal)->btnCancel->click(); });
    EXPECT_FALSE(ed09_SearchDialog(text, options));
}

// All three buttons end the dialog with the same texts. btnOK and btnOne add bit 16 and btnAll
// adds 32, and only btnOne and btnAll set replaceMode. Default options give 1, so the 64 and 8 in
// the expected word come from the ticked confirm and zenkaku boxes.
TEST(SearchDialogs, ReplaceButtonsSetTheirBitsAndFlags) {
    const ConfigHome home;
    struct Case {
        const char* button;
        unsigned bits;
        bool replaceMode;
        bool replaceAllMode;
    };
    const std::vector<Case> cases = {
        {"btnOK", 16, false, false},
        {"btnOne", 16, true, false},
        {"btnAll", 32, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        // The history is rewritten each round because the previous round pushed "new" in front of
        // "put".
        storeHistory({"find"}, {"put"});
        whenModal([&c](QWidget* modal) {
            auto* dialog = static_cast<TEdFormReplace*>(modal);
            // Shown with the newest search text, an empty replace text and the question ticked.
            EXPECT_EQ(dialog->ComboBox1->currentText(), QStringLiteral("find"));
            EXPECT_EQ(dialog->ComboBox2->currentText(), QString());
            EXPECT_EQ(dialog->ComboBox2->count(), 1);
            EXPECT_TRUE(dialog->chkReplaceConfirm->isChecked());
            dialog->ComboBox2->setEditText(QStringLiteral("new"));
            dialog->chkNoMatchZenkaku->setChecked(true);
            // The button is found by its object name, so each case's name must match the dialog's
            // member name.
            dialog->findChild<QPushButton*>(QString::fromLatin1(c.button))->click();
        });
        std::string search, replace;
        unsigned options = 0;
        ReplaceFlags flags;
        ASSERT_TRUE(ed09_ReplaceDialog(search, replace, options, flags));
        EXPECT_EQ(search, "find");
        EXPECT_EQ(replace, "new");
        EXPECT_EQ(options, c.bits | 64u | 8u | 1u);
        EXPECT_EQ(flags.replaceMode, c.replaceMode);
        EXPECT_EQ(flags.replaceAllMode, c.replaceAllMode);
        const platform::RegistryStore store(kSearchRegistryKey);
        // The replace text is pushed in front of the stored "put".
        EXPECT_EQ(readHistory(store, kReplaceItemsSection), (Items{"new", "put"}));
        EXPECT_TRUE(readSearchOptions(store).noMatchZenkaku);
    }
}

// A replace text goes into a document as the document can hold it (the characters without a code
// become geta marks, named in a box once the dialog is closed); into a list of names as typed.
TEST(SearchDialogs, AReplaceTextForADocumentHoldsOnlyWhatTheCodePageHas) {
    const ConfigHome home;
    for (const bool intoDocument : {true, false}) {
        SCOPED_TRACE(intoDocument);
        // A scripted dialog service collects the message boxes for each destination, so none of
        // them is shown.
        platform::ScriptedDialogs boxes;
        const platform::ScopedDialogService scoped(boxes);
        whenModal([](QWidget* modal) {
            auto* dialog = static_cast<TEdFormReplace*>(modal);
            dialog->ComboBox1->setEditText(QStringLiteral("find"));
            dialog->ComboBox2->setEditText(QString::fromUtf8("剝x한"));
            dialog->chkReplaceConfirm->setChecked(false);
            dialog->btnAll->click();
        });
        std::string search, replace;
        unsigned options = 0;
        ReplaceFlags flags;
        flags.intoDocument = intoDocument;
        ASSERT_TRUE(ed09_ReplaceDialog(search, replace, options, flags));
        if (intoDocument) {
            // For a document, 剝 and 한 have no code in the code page and each becomes 〓 while x
            // stays. One box lists the replaced characters, separated by a space.
            EXPECT_EQ(replace, ansi("〓x〓"));
            ASSERT_EQ(boxes.messages().size(), 1u);
            EXPECT_EQ(boxes.messages()[0].text, ansi("次の文字はこの文書に保存できないため〓にしました: ") +
                                                    platform::fromUtf8("剝 한"));
        } else {
            // For a list of names, the UTF-8 text is kept whole and no box appears.
            EXPECT_EQ(replace, platform::fromUtf8("剝x한"));
            EXPECT_TRUE(boxes.messages().empty());
        }
    }
}

// A fresh ConfigHome leaves no history, so ComboBox1 starts empty. btnAll with an empty search
// text returns false and clears search, replace and options.
TEST(SearchDialogs, ReplaceRoutineRefusesAnEmptySearchText) {
    const ConfigHome home;
    whenModal([](QWidget* modal) {
        auto* dialog = static_cast<TEdFormReplace*>(modal);
        dialog->chkReplaceConfirm->setChecked(false);
        dialog->btnAll->click();
    });
    std::string search = "x", replace = "y";
    unsigned options = 5;
    ReplaceFlags flags;
    EXPECT_FALSE(ed09_ReplaceDialog(search, replace, options, flags));
    EXPECT_EQ(search, "");
    EXPECT_EQ(replace, "");
    EXPECT_EQ(options, 0u);
}

}  // namespace
}  // namespace sorvane::editor
