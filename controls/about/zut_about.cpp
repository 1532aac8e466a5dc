/*
 * Builds the about dialog's fixed layout in the constructor: a panel in the info-background colour
 * holding the program picture, five auto-sizing labels and a default OK button. The program sets
 * five code page 932 text fields, and FormActivate copies them into the labels. FormActivate runs
 * from both the activation handler and showEvent, so each showing reflects the fields as they
 * stand then. OK ends the modal run with Ok, and Enter reaches the OK button through its
 * dialog-key hook.
 */
#include "controls/about/zut_about.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>

#include "platform/app/colors.h"
#include "platform/core/cp932.h"
#include "platform/gui/geometry.h"
#include "platform/gui/indicators.h"
#include "platform/gui/panel.h"

namespace sorvane::controls {

namespace {

using platform::ansi;
using platform::qs;

// The default push button: takes Enter wherever the focus is in the form.
class DefaultButton final : public QPushButton, public platform::DialogKeyTaker {
public:
    DefaultButton(const QString& text, QWidget* parent) : QPushButton(text, parent) { setDefault(true); }
    // Only Qt::Key_Return is taken, and it clicks the button. Any other key, the keypad's
    // Qt::Key_Enter included, returns false and is left untaken.
    bool takeDialogKey(int key) override {
        if (key != Qt::Key_Return) return false;
        click();
        return true;
    }
};

// Label text of a code page 932 field: CR LF line breaks become the label's own.
QString labelText(const std::string& cp932) {
    QString text = platform::toQString(cp932);
    // Only CR LF pairs become newlines, so "A\r\nB" becomes "A\nB". A lone CR or LF stays as it
    // is.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text;
}

platform::AutoSizeLabel* makeLabel(QWidget* parent, const char* name, int x, int y,
                                   const std::string& designText) {
    auto* label = new platform::AutoSizeLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->move(x, y);
    // The caption shown until FormActivate replaces it with the matching text field.
    label->setCaption(qs(designText));
    return label;
}

}  // namespace

TZutAboutBox::TZutAboutBox(QWidget* owner) : platform::Form(owner, Qt::Dialog) {
    setName("ZutAboutBox");
    setWindowTitle(qs(ansi("バージョン情報")));
    platform::setBorderButtons(this, false, false);
    platform::setFixedClientSize(this, QSize(434, 291));
    setFont(platform::pixelFont(qs(ansi("ＭＳ Ｐゴシック")), 16));
    QPalette colours = palette();
    colours.setColor(QPalette::Window, platform::toQColor(platform::clInfoBk, colours));
    setPalette(colours);
    setAutoFillBackground(true);
    setWindowIcon(QApplication::windowIcon());

    Panel1 = new platform::Panel(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setGeometry(10, 10, 414, 232);
    Panel1->setFrameShape(QFrame::NoFrame);
    Panel1->setColor(platform::toQColor(platform::clInfoBk, colours));

    ProgramIcon = new QLabel(Panel1);
    ProgramIcon->setObjectName(QStringLiteral("ProgramIcon"));
    ProgramIcon->setGeometry(43, 27, 46, 38);
    ProgramIcon->setScaledContents(true);
    // The default picture is the application icon at 46 x 38. Because of setScaledContents, any
    // later picture is stretched to the same box.
    SetProgramPicture(QApplication::windowIcon().pixmap(46, 38).toImage());

    ProductName = makeLabel(Panel1, "ProductName", 118, 22, ansi("プロダクト名"));
    Version = makeLabel(Panel1, "Version", 118, 54, ansi("バージョン番号"));
    Copyright = makeLabel(Panel1, "Copyright", 10, 90, "Copyright");
    Copyright->setWordWrap(true);
    Copyright->resize(393, Copyright->height());
    Copyright->fit();
    Comments = makeLabel(Panel1, "Comments", 10, 138, ansi("コメント"));
    Advert = makeLabel(Panel1, "Advert", 10, 186, ansi("広告"));

    OKButton = new DefaultButton(QStringLiteral("OK"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setGeometry(165, 240, 99, 32);
    // OK sets the modal result to Ok, which ends the modal run.
    connect(OKButton, &QPushButton::clicked, this, [this] { setModalResult(platform::ModalResult::Ok); });

    setActivateHandler([this] { FormActivate(); });
    // The dialog is created hidden and appears only through ShowModal.
    hide();
    setEnabled(true);
}

TZutAboutBox::~TZutAboutBox() = default;

void TZutAboutBox::SetProgramPicture(const QImage& picture) {
    ProgramIcon->setPixmap(QPixmap::fromImage(picture));
}

void TZutAboutBox::FormActivate() {
    // labelText converts each field from code page 932 and turns its CR LF breaks into newlines.
    ProductName->setCaption(labelText(ProductNameText));
    Version->setCaption(labelText(VersionText));
    Copyright->setCaption(labelText(CopyrightText));
    Comments->setCaption(labelText(CommentsText));
    Advert->setCaption(labelText(AdvertText));
}

void TZutAboutBox::showEvent(QShowEvent* event) {
    platform::Form::showEvent(event);
    // Filled on showing as well: a window manager may show the window without activating it.
    FormActivate();
    // The window is centred on every showing, after the captions are filled.
    platform::centreOnScreen(this);
}

}  // namespace sorvane::controls
