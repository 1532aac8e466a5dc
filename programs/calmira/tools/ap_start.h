#pragma once
// Calmira's start window: one run list shown as a tree of its headings and rows; a double click
// on a node starts the command of its row in the program folder.

#include <QMargins>
#include <functional>
#include <string>
#include <vector>

#include "platform/gui/form.h"
#include "programs/quaymark/heading_tree.h"

namespace sorvane::controls {
class TplButton;
}
namespace sorvane::grid {
class TStrColGrid;
}
namespace sorvane::platform {
class ImageButton;
class TreeView;
}  // namespace sorvane::platform
namespace sorvane::lib {
struct AppGlobals;
}

namespace sorvane::calmira {

struct CalmiraSettings;

struct StartFormHost {
    const CalmiraSettings* settings = nullptr;
    const lib::AppGlobals* globals = nullptr;  // aliases and the program folder
    int scType = 0;
    int charSize = 0;
    QMargins frame;  // the calendar window's frame (window size less client size)
    std::function<void(int)> onState;
    // Window commands 100, 101, 102 (version, ReadMe, help): true when taken. Ctrl+Alt+V runs 100.
    std::function<bool(int)> sysCommand;
};

class TApStartForm1 final : public platform::Form {
    Q_OBJECT
public:
    explicit TApStartForm1(StartFormHost host, QWidget* parent = nullptr);
    ~TApStartForm1() override;

    void FormCreateProc();
    bool cmnCsvAppend(const std::string& path);
    void TreeView1DblClick();
    void TocSelect2(int entry);
    void imgExpandClick();
    void imgCollapseClick();
    void setFontSize(int size);

    const std::vector<quaymark::RunRow>& rows() const noexcept { return rows_; }

    grid::TStrColGrid* SGrid1 = nullptr;
    platform::TreeView* TreeView1 = nullptr;
    controls::TplButton* pnlFile = nullptr;
    platform::ImageButton* imgExpand = nullptr;
    platform::ImageButton* imgCollapse = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void fillGrid();
    void tocMake();
    // The tree fills the window below the top row; the title button reaches to the window's
    // right edge and shows as much of the run list's path as it can (all of it as its hint).
    void placeControls();

    StartFormHost host_;
    std::vector<quaymark::RunRow> rows_;
    quaymark::TocPlan toc_;
    std::string listPath_;
    int topHeight_ = 0;
};

}  // namespace sorvane::calmira
