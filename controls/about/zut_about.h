#pragma once
// The version window of the window programs: five texts the program supplies, copied into the
// labels each time the window is activated, shown modally and closed with OK (or the close box,
// which gives Cancel).

#include <QImage>
#include <string>

#include "controls/package_export.h"
#include "platform/gui/form.h"

class QLabel;
class QPushButton;

namespace sorvane::platform {
class AutoSizeLabel;
class Panel;
}  // namespace sorvane::platform

namespace sorvane::controls {

class SORVANE_CONTROLS_EXPORT TZutAboutBox final : public platform::Form {
    Q_OBJECT
public:
    // Created hidden, with the main window as owner; kept for the whole run.
    explicit TZutAboutBox(QWidget* owner = nullptr);
    ~TZutAboutBox() override;

    // Code page 932 texts; a caller may change them between two showings.
    std::string ProductNameText;
    std::string VersionText;
    std::string CopyrightText;
    std::string CommentsText;
    std::string AdvertText;

    // Shows the window modally; OK or Enter gives Ok, the close box Cancel.
    platform::ModalResult ShowModal() { return showModal(); }

    // The program picture, stretched to its place (default: the application's icon).
    void SetProgramPicture(const QImage& picture);

    // Copies the five texts into their labels (the activation handler).
    void FormActivate();

    platform::Panel* Panel1 = nullptr;
    QLabel* ProgramIcon = nullptr;
    platform::AutoSizeLabel* ProductName = nullptr;
    platform::AutoSizeLabel* Version = nullptr;
    platform::AutoSizeLabel* Copyright = nullptr;
    platform::AutoSizeLabel* Comments = nullptr;
    platform::AutoSizeLabel* Advert = nullptr;
    QPushButton* OKButton = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
};

}  // namespace sorvane::controls
