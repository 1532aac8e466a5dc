/*
 * Builds the search and replace dialogs and the two routines that run them modally.
 * TEdFormSearchBase holds the widgets both dialogs share (the search history combo, the direction
 * radios and the option checks) and converts between them and SearchOptions. Each time a dialog is
 * shown, it reloads its options and history from the registry key. When closed by a button, it
 * pushes the typed texts onto the history, writes the options and history back in one batch, and
 * ends with a modal result. ed09_SearchDialog and ed09_ReplaceDialog clear their outputs, run a
 * new dialog, and copy its results only when it closed by a button with search text.
 */
#include "editor/commands/search_dialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QVBoxLayout>
#include <memory>

#include "platform/app/modal_result.h"
#include "platform/core/cp932.h"
#include "platform/editctl/editor.h"
#include "platform/settings/registry_store.h"

namespace sorvane::editor {

using platform::ansi;
using platform::qs;

namespace {

QPushButton* makeButton(QWidget* parent, const char* name, const std::string& caption) {
    auto* button = new QPushButton(qs(caption), parent);
    button->setObjectName(QString::fromLatin1(name));
    // Only the button marked default reacts to Enter, not whichever button has the focus.
    button->setAutoDefault(false);
    return button;
}

QCheckBox* makeCheck(QWidget* parent, const char* name, const char* captionUtf8) {
    // The caption goes through ansi and then qs, like the other captions.
    auto* box = new QCheckBox(qs(ansi(captionUtf8)), parent);
    box->setObjectName(QString::fromLatin1(name));
    return box;
}

QComboBox* makeHistoryList(QWidget* parent, const char* name) {
    auto* combo = new QComboBox(parent);
    combo->setObjectName(QString::fromLatin1(name));
    combo->setEditable(true);
    // The combo never adds typed text by itself. The history changes only through takeText.
    combo->setInsertPolicy(QComboBox::NoInsert);
    // The drop-down shows up to kHistoryMax entries.
    combo->setMaxVisibleItems(static_cast<int>(kHistoryMax));
    combo->setMinimumWidth(260);
    return combo;
}

void centreOnScreen(QWidget* dialog) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Without a primary screen, the dialog stays where Qt put it.
    if (!screen) return;
    // The dialog is sized first, so the width and height used for centring are final.
    dialog->adjustSize();
    const QRect area = screen->availableGeometry();
    dialog->move(area.center() - QPoint(dialog->width() / 2, dialog->height() / 2));
}

}  // namespace

// --- the shared part ------------------------------------------------------------------------------

TEdFormSearchBase::TEdFormSearchBase(QWidget* parent) : QDialog(parent) {
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    // Blocks input to every other window of the application while open.
    setWindowModality(Qt::ApplicationModal);

    Label1 = new QLabel(qs(ansi("検索する文字列(&T):")), this);
    ComboBox1 = makeHistoryList(this, "ComboBox1");
    // The buddy lets the label's mnemonic move the focus to the combo.
    Label1->setBuddy(ComboBox1);

    grpDirection = new QGroupBox(qs(ansi(" 検索方向 ")), this);
    grpDirection->setObjectName(QStringLiteral("grpDirection"));
    rbBackward = new QRadioButton(qs(ansi("後方(&B)")), grpDirection);
    rbForward = new QRadioButton(qs(ansi("前方(&D)")), grpDirection);
    auto* directionRow = new QHBoxLayout(grpDirection);
    directionRow->addWidget(rbBackward);
    directionRow->addWidget(rbForward);

    grpOptions = new QGroupBox(qs(ansi(" ｵﾌﾟｼｮﾝ ")), this);
    grpOptions->setObjectName(QStringLiteral("grpOptions"));
    chkMatchCase = makeCheck(grpOptions, "chkMatchCase", "大/小文字の区別(&C)");
    chkWholeWord = makeCheck(grpOptions, "chkWholeWord", "単語単位で探す(&W)");
    chkNoMatchZenkaku = makeCheck(grpOptions, "chkNoMatchZenkaku", "全角・半角を区別しない(&Z)");
    chkIncludeCRLF = makeCheck(grpOptions, "chkIncludeCRLF", "改行・スペースを無視(&L)");
    auto* optionColumn = new QVBoxLayout(grpOptions);
    for (QCheckBox* box : {chkMatchCase, chkWholeWord, chkNoMatchZenkaku, chkIncludeCRLF})
        optionColumn->addWidget(box);
}

SearchOptions TEdFormSearchBase::options() const {
    SearchOptions o;
    o.matchCase = chkMatchCase->isChecked();
    o.wholeWord = chkWholeWord->isChecked();
    o.noMatchZenkaku = chkNoMatchZenkaku->isChecked();
    o.includeCRLF = chkIncludeCRLF->isChecked();
    // 1 stands for forward and 0 for backward, and setOptions reads it the same way.
    o.direction = rbForward->isChecked() ? 1 : 0;
    return o;
}

void TEdFormSearchBase::setOptions(const SearchOptions& o) {
    chkMatchCase->setChecked(o.matchCase);
    chkWholeWord->setChecked(o.wholeWord);
    chkNoMatchZenkaku->setChecked(o.noMatchZenkaku);
    chkIncludeCRLF->setChecked(o.includeCRLF);
    (o.direction == 1 ? rbForward : rbBackward)->setChecked(true);
}

void TEdFormSearchBase::fillHistory(QComboBox* combo, const std::vector<std::string>& items,
                                    bool chooseNewest) {
    combo->clear();
    for (const std::string& item : items)
        combo->addItem(qs(item));
    // chooseNewest shows item 0 in the edit field. Otherwise the field starts empty.
    if (chooseNewest && !items.empty())
        combo->setCurrentIndex(0);
    else
        combo->setEditText(QString());
}

std::string TEdFormSearchBase::takeText(QComboBox* combo, std::vector<std::string>& items) {
    // The typed text becomes bytes through a best-fit conversion.
    const std::string text = platform::fromQStringBestFit(combo->currentText());
    // Empty text leaves the history as it was.
    if (text.empty()) return text;
    pushHistory(items, text);
    // The combo is refilled from the updated list.
    fillHistory(combo, items, true);
    return text;
}

// --- search dialog ----------------------------------------------------------------------------------

TEdFormSearch::TEdFormSearch(QWidget* parent) : TEdFormSearchBase(parent) {
    setObjectName(QStringLiteral("EdFormSearch"));
    setWindowTitle(qs(ansi("検索")));
    btnOK = makeButton(this, "btnOK", "OK");
    btnOK->setDefault(true);
    btnCancel = makeButton(this, "btnCancel", ansi("キャンセル"));

    auto* grid = new QGridLayout(this);
    grid->addWidget(Label1, 0, 0);
    grid->addWidget(ComboBox1, 0, 1, 1, 2);
    grid->addWidget(grpDirection, 1, 0, 1, 2);
    grid->addWidget(grpOptions, 2, 0, 1, 2);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    buttons->addStretch();
    grid->addLayout(buttons, 1, 2, 2, 1);
    // The size is fixed at the layout's hint, so the dialog cannot be resized.
    setFixedSize(sizeHint());

    connect(btnOK, &QPushButton::clicked, this, &TEdFormSearch::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TEdFormSearch::showEvent(QShowEvent* event) {
    // Results are cleared on every show, so a cancelled dialog reports empty text and option word
    // 0.
    resultText_.clear();
    resultOptions_ = 0;
    const platform::RegistryStore store(kSearchRegistryKey);
    setOptions(readSearchOptions(store));
    searchItems_ = readHistory(store, kSearchItemsSection);
    fillHistory(ComboBox1, searchItems_, true);
    ComboBox1->setFocus();
    centreOnScreen(this);
    QDialog::showEvent(event);
}

void TEdFormSearch::btnOKClick() {
    resultText_ = takeText(ComboBox1, searchItems_);
    // The option word combines the checks and direction at the moment OK is pressed.
    resultOptions_ = optionWord(options());
    platform::RegistryStore store(kSearchRegistryKey);
    // The options and history are written together as one batch.
    store.writeBatch([&] {
        writeSearchOptions(store, options());
        writeHistory(store, kSearchItemsSection, searchItems_);
    });
    // Closes with the Ok value, which ed09_SearchDialog compares against.
    done(static_cast<int>(platform::ModalResult::Ok));
}

// --- replace dialog -------------------------------------------------------------------------------

TEdFormReplace::TEdFormReplace(QWidget* parent) : TEdFormSearchBase(parent) {
    setObjectName(QStringLiteral("EdFormReplace"));
    setWindowTitle(qs(ansi("検索・置換")));
    Label2 = new QLabel(qs(ansi("置換える文字列(&R):")), this);
    ComboBox2 = makeHistoryList(this, "ComboBox2");
    Label2->setBuddy(ComboBox2);
    chkReplaceConfirm = makeCheck(grpOptions, "chkReplaceConfirm", "置換え動作の確認(&P)");
    // The confirm check joins the shared options group below its four checks.
    grpOptions->layout()->addWidget(chkReplaceConfirm);

    btnOK = makeButton(this, "btnOK", ansi("検索"));
    btnOK->setDefault(true);
    btnOne = makeButton(this, "btnOne", ansi("置換"));
    btnAll = makeButton(this, "btnAll", ansi("すべて置換"));
    btnCancel = makeButton(this, "btnCancel", ansi("キャンセル"));

    auto* grid = new QGridLayout(this);
    grid->addWidget(Label1, 0, 0);
    grid->addWidget(ComboBox1, 0, 1, 1, 2);
    grid->addWidget(Label2, 1, 0);
    grid->addWidget(ComboBox2, 1, 1, 1, 2);
    grid->addWidget(grpDirection, 2, 0, 1, 2);
    grid->addWidget(grpOptions, 3, 0, 1, 2);
    auto* buttons = new QVBoxLayout;
    for (QPushButton* b : {btnOK, btnOne, btnAll, btnCancel})
        buttons->addWidget(b);
    buttons->addStretch();
    // The button column spans rows 2 and 3, beside the direction and options groups.
    grid->addLayout(buttons, 2, 2, 2, 1);
    setFixedSize(sizeHint());

    connect(btnOK, &QPushButton::clicked, this, &TEdFormReplace::btnOKClick);
    connect(btnOne, &QPushButton::clicked, this, &TEdFormReplace::btnOneClick);
    connect(btnAll, &QPushButton::clicked, this, &TEdFormReplace::btnAllClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TEdFormReplace::showEvent(QShowEvent* event) {
    searchText_.clear();
    replaceText_.clear();
    resultOptions_ = 0;
    const platform::RegistryStore store(kSearchRegistryKey);
    setOptions(readSearchOptions(store));
    searchItems_ = readHistory(store, kSearchItemsSection);
    replaceItems_ = readHistory(store, kReplaceItemsSection);
    // Confirmation is checked on every show, whatever the stored options say.
    chkReplaceConfirm->setChecked(true);
    fillHistory(ComboBox1, searchItems_, true);
    // The search combo shows item 0, while the replace combo starts empty.
    fillHistory(ComboBox2, replaceItems_, false);
    ComboBox1->setFocus();
    centreOnScreen(this);
    QDialog::showEvent(event);
}

void TEdFormReplace::btnOKClick() {
    replaceMode_ = false;
    // The search button only searches, but it still reports kReplaceOne.
    finish(replace_option::kReplaceOne, static_cast<int>(platform::ModalResult::Ok));
}

void TEdFormReplace::btnOneClick() {
    replaceMode_ = true;
    replaceAllMode_ = false;
    finish(replace_option::kReplaceOne, static_cast<int>(platform::ModalResult::Ok));
}

void TEdFormReplace::btnAllClick() {
    replaceMode_ = true;
    replaceAllMode_ = true;
    // Replace-all closes with the All result, which ed09_ReplaceDialog accepts as well as Ok.
    finish(replace_option::kReplaceAll, static_cast<int>(platform::ModalResult::All));
}

void TEdFormReplace::finish(unsigned buttonBit, int result) {
    // The replace text is kept as typed, even when empty (replacing by nothing).
    const QString typed = ComboBox2->currentText();
    // Cleared so the list holds only characters from this conversion.
    unsavable_.clear();
    replaceText_ =
        platform::fromQStringBestFit(intoDocument_ ? platform::toDocumentText(typed, &unsavable_) : typed);
    searchText_ = takeText(ComboBox1, searchItems_);
    // The return value is unused: this call only records the replace text in its history.
    takeText(ComboBox2, replaceItems_);
    platform::RegistryStore store(kSearchRegistryKey);
    store.writeBatch([&] {
        writeSearchOptions(store, options());
        writeHistory(store, kSearchItemsSection, searchItems_);
        writeHistory(store, kReplaceItemsSection, replaceItems_);
    });
    // The button's bit is combined with the option word from the checks and direction.
    resultOptions_ = buttonBit | optionWord(options());
    if (chkReplaceConfirm->isChecked()) resultOptions_ |= replace_option::kConfirm;
    done(result);
}

// --- the routines ---------------------------------------------------------------------------------

bool ed09_SearchDialog(std::string& text, unsigned& options) {
    // The outputs are cleared first, so a false result leaves them empty.
    text.clear();
    options = 0;
    // Each call builds a new dialog, and unique_ptr deletes it on return.
    auto dialog = std::make_unique<TEdFormSearch>();
    const int result = dialog->exec();
    // A cancel, or OK with empty search text, returns false.
    if (result != static_cast<int>(platform::ModalResult::Ok) || dialog->resultText().empty()) return false;
    text = dialog->resultText();
    options = dialog->resultOptions();
    return true;
}

bool ed09_ReplaceDialog(std::string& searchText, std::string& replaceText, unsigned& options,
                        ReplaceFlags& flags) {
    searchText.clear();
    replaceText.clear();
    options = 0;
    auto dialog = std::make_unique<TEdFormReplace>();
    // Set before exec, because finish reads it when a button is pressed.
    dialog->setReplaceIntoDocument(flags.intoDocument);
    const int result = dialog->exec();
    // The mode flags are copied back even when the routine then returns false.
    flags.replaceMode = dialog->replaceMode();
    flags.replaceAllMode = dialog->replaceAllMode();
    const bool closedByButton = result == static_cast<int>(platform::ModalResult::Ok) ||
                                result == static_cast<int>(platform::ModalResult::All);
    // Cancel or closing the window returns false, as does empty search text.
    if (!closedByButton || dialog->searchText().empty()) return false;
    searchText = dialog->searchText();
    replaceText = dialog->replaceText();
    options = dialog->resultOptions();
    // The characters lost in conversion are reported only after a successful close.
    platform::tellUnsavableCharacters(dialog->unsavable());
    return true;
}

}  // namespace sorvane::editor
