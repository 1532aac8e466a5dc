#include "lib/cmn/about.h"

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

void ShowAboutBox(const AboutTexts& texts, const AppGlobals& globals) {
    controls::TZutAboutBox* box = globals.aboutBox;
    if (box == nullptr) return;
    FillAboutBox(*box, texts);
    box->ShowModal();
}

void ShowAboutBox(std::string_view version, std::string seriesLine, const AppGlobals& globals) {
    ShowAboutBox(AboutTextsOf(globals, version, std::move(seriesLine)), globals);
}

}  // namespace sorvane::lib
