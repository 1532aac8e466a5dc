#pragma once
// Bellshift's window: it does the whole job while it is being created (the texts of Bellmoor's
// download folder filed by author and title), then shows how many files were moved; OK ends it.

#include <string>

#include "platform/gui/form.h"

class QPlainTextEdit;
class QPushButton;

namespace sorvane::platform {
class IniFile;
class WindowMenu;
}  // namespace sorvane::platform

namespace sorvane::bellshift {

inline constexpr const char* kNameProg = "Bellshift";

std::string textProgText();
// The count line of the memo: n + "個のTXTを移動しました".
std::string movedLine(int count);
// The count line of the texts that could not be moved: n + "個のTXTを移動できませんでした".
std::string failedLine(int count);
// A memo line for a text moved under a numbered title because its title was taken.
std::string renamedLine(const std::string& from, const std::string& to);
// A memo line for a text that could not be moved.
std::string failedMoveLine(const std::string& from, const std::string& to, const std::string& reason);

class TApForm1 final : public platform::Form {
    Q_OBJECT
public:
    // FormCreate: the whole job. A bad ini file or folder stops the program in order (throws
    // platform::SilentAbort after hiding the window); a text that cannot be moved is named in the
    // memo and the others are moved all the same.
    explicit TApForm1(QWidget* parent = nullptr);
    ~TApForm1() override;

    QPlainTextEdit* Memo1 = nullptr;
    QPushButton* Button1 = nullptr;
    platform::WindowMenu* SystemMenu = nullptr;

    void Button1Click();
    // Window menu: 100 the about box, 105 the placement into [Bellshift]; 101 and 106 do nothing.
    bool WMSysCommand(int command);

    // The download folder searched and the root of the author folders, as used.
    std::string dirZip;
    std::string dirRoot;
    // [Bellshift] placement as read (-1: none); not applied to the window.
    int formTop = -1;
    int formLeft = -1;
    int formHeight = -1;
    int formWidth = -1;
    int frameWidth = 0;
    int frameHeight = 0;

private:
    void FormCreate();
    void cmnSetInitial();
    void cmnIniFirst();
    void cmnIniSave();
    void cmnDispVersion();
    void FormCreateProc();
};

}  // namespace sorvane::bellshift
