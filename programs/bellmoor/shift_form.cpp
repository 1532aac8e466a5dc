/*
 * Bellshift's window does the whole filing job inside its constructor. FormCreate builds the
 * window menu, and FormCreateProc reads the shared ini file, picks the download and root folders,
 * runs moveTexts and writes the result into the read-only memo before the window is ever shown. A
 * folder that cannot be used goes to platform::orderlyStop before any file is moved. Any other
 * error raised during creation is handed to the application's exception handler, so the window
 * still opens with what it has. After that, only OK and the window menu remain.
 */
#include "programs/bellmoor/shift_form.h"

#include <QPlainTextEdit>
#include <QPushButton>

#include "lib/cmn/about.h"
#include "lib/cmn/ap00_cmn.h"
#include "lib/cmn/form_place.h"
#include "lib/cmn/startup.h"
#include "lib/cmn/startup_gui.h"
#include "lib/cmn/switches.h"
#include "lib/cmn/zu_parts.h"
#include "platform/app/application.h"
#include "platform/app/dialogs.h"
#include "platform/app/orderly_stop.h"
#include "platform/core/cp932.h"
#include "platform/core/errors.h"
#include "platform/core/pascal.h"
#include "platform/fs/environment.h"
#include "platform/fs/files.h"
#include "platform/gui/window_menu.h"
#include "platform/settings/ini_file.h"
#include "programs/bellmoor/folders.h"
#include "programs/bellmoor/moor_messages.h"
#include "programs/bellmoor/shift_core.h"

namespace sorvane::bellshift {

using lib::ap00Cmn;
using platform::ansi;

namespace {

// Bellshift's own keys (DirRoot and the window placement) live in kSection; DirZip is read from
// Bellmoor's section, so both programs use the same download folder.
constexpr const char* kSection = "Bellshift";
constexpr const char* kMoorSection = "Bellmoor";

// Writes only once ap00Cmn.objParts exists; a line traced before that is dropped.
void track(const std::string& text) {
    if (ap00Cmn.objParts) ap00Cmn.objParts->Track(text);
}

}  // namespace

// ap00Cmn.textProg: the description, CR LF, then a line holding one full-width space.
std::string textProgText() {
    return ansi("青空文庫のテキストを作者ごとのフォルダへ移動します") + "\r\n" + ansi("　");
}

std::string movedLine(int count) {
    return platform::IntToStr(count) + ansi("個のTXTを移動しました");
}

std::string failedLine(int count) {
    return platform::IntToStr(count) + ansi("個のTXTを移動できませんでした");
}

// `from` is the text's old path and `to` the numbered target, such as <author>/<title> (2).zubk.
std::string renamedLine(const std::string& from, const std::string& to) {
    return ansi("同じ題名があるため番号を付けました: ") + from + " -> " + to;
}

// `to` is the author folder when it could not be made, otherwise the unnumbered <title>.zubk, even
// when a numbered attempt was the one that failed (see moveTexts).
std::string failedMoveLine(const std::string& from, const std::string& to, const std::string& reason) {
    return ansi("移動できませんでした: ") + from + " -> " + to + " (" + reason + ")";
}

// The layout is absolute inside a fixed 360×180 dialog. FormCreate runs last because it writes to
// Memo1 and adds items to SystemMenu, so both must already exist.
TApForm1::TApForm1(QWidget* parent) : platform::Form(parent, Qt::Dialog) {
    setName("ApForm1");
    setWindowTitle(QStringLiteral("Bellshift"));
    setFixedSize(360, 180);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setGeometry(8, 8, 344, 128);
    Button1 = new QPushButton(QStringLiteral("OK"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(142, 144, 75, 26);
    Button1->setDefault(true);
    connect(Button1, &QPushButton::clicked, this, &TApForm1::Button1Click);
    // The handler returns whether the id was handled; WMSysCommand returns false for ids it does
    // not know.
    SystemMenu = new platform::WindowMenu(this);
    SystemMenu->setHandler([this](int id) { return WMSysCommand(id); });
    FormCreate();
}

TApForm1::~TApForm1() = default;

void TApForm1::FormCreate() {
    // Size class 0 is set before the start-up routines run.
    ap00Cmn.scType = 0;
    cmnSetInitial();
    try {
        FormCreateProc();
    } catch (const platform::SilentAbort&) {
        // SilentAbort is what the orderly stop throws after hiding the window. It is passed on
        // untouched so the program ends without a second message box.
        throw;
    } catch (...) {
        // As the class library did for an error while a form is created: the message is shown
        // and the window opens as far as it got.
        if (platform::Application* app = platform::Application::instance()) {
            app->handleException(std::current_exception());
        } else {
            // Without an application object there is nothing to show the message through, so the
            // error leaves the constructor.
            throw;
        }
    }
}

void TApForm1::cmnSetInitial() {
    lib::SetProgramFolders(ap00Cmn);
    // The frame's extra width and height over the client area, taken from what Qt reports at this
    // point.
    frameWidth = frameGeometry().width() - width();
    frameHeight = frameGeometry().height() - height();
    lib::SetAboutOwner(*this);
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
    using namespace platform::syscmd;
    // Order in the menu: menu bar, save placement, separator, ReadMe, about, separator; rebuild
    // applies them. The menu bar and ReadMe items are handled but do nothing (see WMSysCommand).
    SystemMenu->addItem(kMenuBar, platform::menuBarCommandText(false));
    SystemMenu->addItem(kSaveIni, platform::systemCommandText(kSaveIni));
    SystemMenu->addSeparator();
    SystemMenu->addItem(kReadMe, platform::systemCommandText(kReadMe));
    SystemMenu->addItem(kAbout, platform::systemCommandText(kAbout));
    SystemMenu->addSeparator();
    SystemMenu->rebuild();
}

void TApForm1::cmnIniFirst() {
    ap00Cmn.nameProg = kNameProg;
    ap00Cmn.titleProg = kNameProg;
    ap00Cmn.textProg = textProgText();
    // Its boxes are Bellshift's whatever the executable is called, the ini file's among them.
    platform::setProgramCaption(kNameProg);

    lib::StartupProfile profile;
    profile.fixedName = kNameProg;
    // Bellmoor's file is shared: without "-Ini" it is the one in the ini folder. One that cannot
    // be read is told with its path and the reason, and the job runs on the default folders.
    profile.defaultIniName = "Bellmoor.ini";
    profile.namedIniMustEndInIni = true;
    profile.traceIniName = "zuParts.ini";
    // ap00Cmn.pathIni is used only after RunIniFirst has set it, which is why the trace scope and
    // the ini reads come below this call.
    const lib::StartupOutcome outcome = lib::RunIniFirst(this, profile, ap00Cmn);

    lib::TraceScope scope(ap00Cmn.objParts, "cmnIniFirst()");
    // On a first start without the default ini file, the current placement is written, so the file
    // then holds a [Bellshift] section.
    if (outcome.defaultIniMissing) cmnIniSave();
    const platform::IniFile ini(ap00Cmn.pathIni);
    // Each absent key reads as -1.
    formTop = ini.readInteger(kSection, "FormTop", -1);
    formLeft = ini.readInteger(kSection, "FormLeft", -1);
    formHeight = ini.readInteger(kSection, "FormHeight", -1);
    formWidth = ini.readInteger(kSection, "FormWidth", -1);
}

void TApForm1::cmnIniSave() {
    platform::IniFile ini(ap00Cmn.pathIni);
    // Writes this window's current place and size into [Bellshift] of ap00Cmn.pathIni.
    lib::WriteFormPlace(ini, kSection, *this);
}

void TApForm1::cmnDispVersion() {
    lib::ShowAboutBox(lib::kPreviousVersion, lib::SeriesLine(lib::SeriesWording::Member));
}

// Order matters: the ini file must be known before the folders are read, and both folders are
// resolved before moveTexts. A folder that cannot be used therefore stops the program before any
// file is touched.
void TApForm1::FormCreateProc() {
    cmnIniFirst();
    lib::TraceScope scope(ap00Cmn.objParts, "FormCreateProc()");
    const platform::IniFile ini(ap00Cmn.pathIni);

    const bellmoor::FolderChoice zip = bellmoor::zipFolder(ini.readString(kMoorSection, "DirZip", ""));
    // An empty path means no usable folder. The orderly stop throws SilentAbort, so dirZip is
    // never set to an empty path.
    if (zip.path.empty()) platform::orderlyStop(this, bellmoor::folderFailureMessage("DirZip", zip));
    dirZip = zip.path;

    const std::string rootSetting = ini.readString(kSection, "DirRoot", "");
    track("P11:dirZip=" + dirZip + ",DirRoot=" + rootSetting);
    const bellmoor::FolderChoice root = bellmoor::bookFolder(rootSetting);
    if (root.path.empty()) platform::orderlyStop(this, bellmoor::folderFailureMessage("dirRoot", root));
    dirRoot = root.path;

    // The move runs synchronously, before the window appears. The memo gets the renamed lines
    // first, then the failed ones, then the moved count. The failed count line appears only when
    // something failed.
    const ShiftResult result = moveTexts(dirZip, dirRoot);
    // Lines are code page 932 and are converted to QString for the memo.
    const auto show = [this](const std::string& line) { Memo1->appendPlainText(platform::toQString(line)); };
    for (const ShiftResult::Move& move : result.renamed)
        show(renamedLine(move.from, move.to));
    for (const ShiftResult::Move& move : result.failed)
        show(failedMoveLine(move.from, move.to, move.reason));
    show(movedLine(result.moved));
    if (!result.failed.empty()) show(failedLine(static_cast<int>(result.failed.size())));
}

void TApForm1::Button1Click() {
    // Closing the window ends the message loop that main runs.
    close();
}

// Returns true when the command was handled here, false for any other id.
bool TApForm1::WMSysCommand(int command) {
    switch (command) {
        case platform::syscmd::kAbout:
            cmnDispVersion();
            return true;
        case platform::syscmd::kSaveIni:
            cmnIniSave();
            return true;
        case platform::syscmd::kReadMe:
        case platform::syscmd::kMenuBar:
            return true;  // offered as in the other programs; Bellshift has no ReadMe window or menu bar
        default:
            return false;
    }
}

}  // namespace sorvane::bellshift
