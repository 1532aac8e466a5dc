#include "lib/cmn/about.h"

#include <QWidget>
#include <utility>

#include "controls/about/suite_copyright.h"
#include "controls/about/zut_about.h"

namespace sorvane::lib {

AboutTexts AboutTextsOf(const AppGlobals& globals, std::string_view version, std::string seriesLine) {
    return AboutTexts{globals.titleProg, std::string(version), globals.textProg, std::move(seriesLine)};
}

void FillAboutBox(controls::TZutAboutBox& box, const AboutTexts& texts) {
    box.ProductNameText = texts.productName;
    box.VersionText = texts.version;
    box.CopyrightText = std::string(controls::kSuiteCopyright);
    box.CommentsText = texts.comments;
    box.AdvertText = texts.seriesLine;
}

void SetAboutOwner(QWidget& owner, AppGlobals& globals) {
    globals.aboutOwner = &owner;
    // The check on gone stops an earlier owner's destruction from clearing a newer owner set by a
    // later call. Globals is captured by reference, so it has to outlive the owner.
    QObject::connect(&owner, &QObject::destroyed, [&globals, gone = &owner] {
        if (globals.aboutOwner == gone) globals.aboutOwner = nullptr;
    });
}

controls::TZutAboutBox* AboutBoxOf(const AppGlobals& globals) {
    QWidget* const owner = globals.aboutOwner;
    if (owner == nullptr) return nullptr;
    // Found again through the owner, so a copy of the globals (kept around an embedded editor
    // window) finds the same box.
    auto* box = owner->findChild<controls::TZutAboutBox*>(QString(), Qt::FindDirectChildrenOnly);
    if (box == nullptr) {
        box = new controls::TZutAboutBox(owner);
        box->hide();
    }
    return box;
}

void ShowAboutBox(const AboutTexts& texts, const AppGlobals& globals) {
    controls::TZutAboutBox* box = AboutBoxOf(globals);
    if (box == nullptr) return;
    FillAboutBox(*box, texts);
    box->ShowModal();
}

void ShowAboutBox(std::string_view version, std::string seriesLine, const AppGlobals& globals) {
    ShowAboutBox(AboutTextsOf(globals, version, std::move(seriesLine)), globals);
}

}  // namespace sorvane::lib
