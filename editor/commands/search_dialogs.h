#pragma once
// The search dialog and the search-and-replace dialog of the editor window. Both read their
// options and histories from the registry store when shown and write them back when a button
// closes them; the replace dialog also returns which button closed it.

#include <QDialog>
#include <string>
#include <vector>

#include "editor/commands/search_settings.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace sorvane::editor {

// The part both dialogs share: the search list, the direction group and the option boxes.
class TEdFormSearchBase : public QDialog {
    Q_OBJECT
public:
    QLabel* Label1 = nullptr;
    QComboBox* ComboBox1 = nullptr;  // search text with its history
    QGroupBox* grpDirection = nullptr;
    QRadioButton* rbBackward = nullptr;  // item 0
    QRadioButton* rbForward = nullptr;   // item 1
    QGroupBox* grpOptions = nullptr;
    QCheckBox* chkMatchCase = nullptr;
    QCheckBox* chkWholeWord = nullptr;
    QCheckBox* chkNoMatchZenkaku = nullptr;
    QCheckBox* chkIncludeCRLF = nullptr;

    // The options as the boxes and the direction show them.
    SearchOptions options() const;
    void setOptions(const SearchOptions& options);

protected:
    explicit TEdFormSearchBase(QWidget* parent);
    // Fills a list with a history and the list's text with its newest item (or nothing).
    static void fillHistory(QComboBox* combo, const std::vector<std::string>& items, bool chooseNewest);
    // The list's text (code page 932), moved to the front of `items`; the list shows the new history.
    static std::string takeText(QComboBox* combo, std::vector<std::string>& items);

    std::vector<std::string> searchItems_;
};

// "検索": the search text, the direction and the options.
class TEdFormSearch final : public TEdFormSearchBase {
    Q_OBJECT
public:
    explicit TEdFormSearch(QWidget* parent = nullptr);

    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;

    // The result after OK: the text ("" when the list was empty) and the option word (bits 1, 2,
    // 4, 8, 128 and 256 only).
    const std::string& resultText() const noexcept { return resultText_; }
    unsigned resultOptions() const noexcept { return resultOptions_; }

    void btnOKClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::string resultText_;
    unsigned resultOptions_ = 0;
};

// "検索・置換": search and replace texts, options, the confirmation box and four buttons.
class TEdFormReplace final : public TEdFormSearchBase {
    Q_OBJECT
public:
    explicit TEdFormReplace(QWidget* parent = nullptr);

    QLabel* Label2 = nullptr;
    QComboBox* ComboBox2 = nullptr;  // replace text with its history
    QCheckBox* chkReplaceConfirm = nullptr;
    QPushButton* btnOK = nullptr;   // "検索": search only
    QPushButton* btnOne = nullptr;  // "置換": replace one hit
    QPushButton* btnAll = nullptr;  // "すべて置換"
    QPushButton* btnCancel = nullptr;

    // Where the replace text goes: into a document (the default), where a character without a
    // code page 932 code becomes the geta mark, or into a list of names, which keeps it as a pair.
    void setReplaceIntoDocument(bool on) noexcept { intoDocument_ = on; }
    const std::string& searchText() const noexcept { return searchText_; }
    const std::string& replaceText() const noexcept { return replaceText_; }
    // The characters of the replace text made the geta mark (each once).
    const std::u32string& unsavable() const noexcept { return unsavable_; }
    // The option word: the buttons' bit 16 or 32, bit 64 for the confirmation, and the options.
    unsigned resultOptions() const noexcept { return resultOptions_; }
    bool replaceMode() const noexcept { return replaceMode_; }
    bool replaceAllMode() const noexcept { return replaceAllMode_; }

    void btnOKClick();
    void btnOneClick();
    void btnAllClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void finish(unsigned buttonBit, int result);

    std::vector<std::string> replaceItems_;
    std::string searchText_;
    std::string replaceText_;
    std::u32string unsavable_;
    unsigned resultOptions_ = 0;
    bool replaceMode_ = false;
    bool replaceAllMode_ = false;
    bool intoDocument_ = true;
};

// Runs the search dialog modally and frees it. True when it was left with OK and a text; then
// `text` and `options` hold them, else "" and 0.
bool ed09_SearchDialog(std::string& text, unsigned& options);

// The replace command's flags: the first two set by the button that closed the replace dialog;
// the last one given to it (where the replace text goes, TEdFormReplace::setReplaceIntoDocument).
struct ReplaceFlags {
    bool replaceMode = false;
    bool replaceAllMode = false;
    bool intoDocument = true;
};

// Runs the replace dialog modally and frees it. True when it was left with "検索", "置換" or
// "すべて置換" and a search text; then the texts, the full option word and the flags, else "", ""
// and 0 (the flags as the button set them). A replace text whose characters were made the geta
// mark is followed by the box that names them.
bool ed09_ReplaceDialog(std::string& searchText, std::string& replaceText, unsigned& options,
                        ReplaceFlags& flags);

}  // namespace sorvane::editor
