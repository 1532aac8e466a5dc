#include "programs/utilities/haltmere/ap_main.h"

#include <QLabel>
#include <QPushButton>

#include "lib/cmn/ap00_cmn.h"
#include "platform/app/colors.h"
#include "platform/app/dialogs.h"
#include "platform/core/cp932.h"
#include "platform/gui/geometry.h"
#include "platform/gui/panel.h"
#include "platform/power/power_off.h"

namespace sorvane::haltmere {

using platform::ansi;
using platform::qs;

TApForm1::TApForm1(QWidget* parent) : TApForm1(lib::OsPlatform(), parent) {}

TApForm1::TApForm1(int osPlatform, QWidget* parent) : platform::Form(parent, Qt::Dialog) {
    build();
    FormCreate(osPlatform);
}

void TApForm1::build() {
    setName("ApForm1");
    setWindowTitle(QStringLiteral("ApForm1"));
    // A dialog frame: fixed size, no minimise or maximise button.
    platform::setBorderButtons(this, false, false);
    platform::setFixedClientSize(this, QSize(192, 145));
    setFont(platform::pixelFont(qs(ansi("ＭＳ Ｐゴシック")), 17));

    Panel1 = new platform::Panel(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setColor(platform::toQColor(platform::clInfoBk));
    Panel1->setGeometry(0, 0, 192, 145);

    Label1 = new QLabel(qs(ansi("シャットダウン中です")), Panel1);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->move(22, 32);
    Label1->adjustSize();

    Button1 = new QPushButton(QStringLiteral("OK"), Panel1);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(68, 65, 58, 32);
    connect(Button1, &QPushButton::clicked, this, &TApForm1::Button1Click);
}

void TApForm1::FormCreate(int osPlatform) {
    bool done = true;
    if (osPlatform == 4) {
        done = shutdown9x();
    } else if (osPlatform == 5) {
        done = shutdownNT();
    }
    if (!done) platform::showMessage(ansi("失敗"));
}

// The NT family: the privilege steps and the forced power-off are the back end's one check and
// request (logind answers "yes" only when no interactive authorisation is needed).
bool TApForm1::shutdownNT() {
    return platform::powerOff().request();
}

// The 9x family has no privilege steps: the request alone. Not reached here (the family is 5).
bool TApForm1::shutdown9x() {
    return platform::powerOff().request();
}

void TApForm1::Button1Click() {
    close();
}

}  // namespace sorvane::haltmere
