#pragma once
// Haltmere's window: while it is being created it asks for the power-off; a refusal shows "失敗" and
// the window stays until OK is pressed.

#include "platform/gui/form.h"

class QLabel;
class QPushButton;

namespace sorvane::platform {
class Panel;
}

namespace sorvane::haltmere {

class TApForm1 final : public platform::Form {
    Q_OBJECT
public:
    // Builds the window and runs FormCreate with the platform family the system reports.
    explicit TApForm1(QWidget* parent = nullptr);
    // The same for a given family (3 Win32s, 4 the 9x family, 5 the NT family, 0 other).
    TApForm1(int osPlatform, QWidget* parent);

    platform::Panel* Panel1 = nullptr;
    QLabel* Label1 = nullptr;
    QPushButton* Button1 = nullptr;

    void Button1Click();

private:
    void build();
    void FormCreate(int osPlatform);
    bool shutdownNT();
    bool shutdown9x();
};

}  // namespace sorvane::haltmere
