/*
 * Registers TStrColGrid with Qt Designer. The plugin reports the grid's name, group and header,
 * creates grids in design mode, and on first initialization installs a task-menu factory. For each
 * grid on a form, that factory yields a menu with one FontName... action. Its dialog lets the user
 * pick a cell parameter and a font name, then writes the name through TSCGCellFontNameProperty and
 * repaints the grid.
 */
#include "grid/designer/str_cgrid_plugin.h"

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QIcon>
#include <QtDesigner/QDesignerFormEditorInterface>
#include <QtDesigner/QExtensionManager>
#include <algorithm>

#include "grid/str_cgrid_design.h"
#include "grid/str_col_grid.h"
#include "platform/core/cp932.h"

namespace sorvane::grid {

using platform::fromQString;
using platform::toQString;

// --- the widget ------------------------------------------------------------------------------------

StrCGridPlugin::StrCGridPlugin(QObject* parent) : QObject(parent) {}

QString StrCGridPlugin::name() const {
    return QStringLiteral("sorvane::grid::TStrColGrid");
}

QString StrCGridPlugin::group() const {
    return QStringLiteral("Samples");
}

QString StrCGridPlugin::toolTip() const {
    return QStringLiteral("TStrColGrid");
}

QString StrCGridPlugin::whatsThis() const {
    return QStringLiteral("String grid drawn from cell parameters and cell fonts");
}

QString StrCGridPlugin::includeFile() const {
    return QStringLiteral("grid/str_col_grid.h");
}

QIcon StrCGridPlugin::icon() const {
    return {};
}

QWidget* StrCGridPlugin::createWidget(QWidget* parent) {
    auto* grid = new TStrColGrid(parent);
    // Design mode makes the collections' Update calls repaint the grid while parameters and fonts
    // are edited on the form.
    grid->SetDesigning(true);
    return grid;
}

void StrCGridPlugin::initialize(QDesignerFormEditorInterface* core) {
    // The extension factory must be registered once; any later call to initialize returns here.
    if (initialized_) return;
    if (QExtensionManager* manager = core->extensionManager()) {
        manager->registerExtensions(new StrCGridTaskMenuFactory(manager),
                                    Q_TYPEID(QDesignerTaskMenuExtension));
    }
    initialized_ = true;
}

// --- the FontName editor ------------------------------------------------------------------------------

StrCGridTaskMenu::StrCGridTaskMenu(TStrColGrid* grid, QObject* parent)
    : QObject(parent), grid_(grid), editAction_(new QAction(QStringLiteral("FontName..."), this)) {
    connect(editAction_, &QAction::triggered, this, &StrCGridTaskMenu::editFontName);
}

QAction* StrCGridTaskMenu::preferredEditAction() const {
    return editAction_;
}

QList<QAction*> StrCGridTaskMenu::taskActions() const {
    return {editAction_};
}

void StrCGridTaskMenu::editFontName() {
    TSCGCellParams& params = grid_->CellParams();
    // Without parameters there is nothing to pick, and showParam(0) below would ask Items for an
    // index that does not exist.
    if (params.Count() == 0) return;
    QDialog dialog(grid_->window());
    dialog.setWindowTitle(QStringLiteral("FontName"));
    auto* layout = new QFormLayout(&dialog);
    auto* paramBox = new QComboBox(&dialog);
    for (int i = 0; i < params.Count(); ++i)
        paramBox->addItem(toQString(params.Items(i)->GetDisplayName()));
    auto* nameBox = new QComboBox(&dialog);
    nameBox->setEditable(true);
    // Rebuilds the name list for the chosen parameter each time the selection changes; capturing
    // locals by reference holds because the dialog and its connections end within this function.
    auto showParam = [&](int index) {
        const TSCGCellFontNameProperty property({params.Items(index)});
        // The names of the grid's fonts, sorted as the property asks.
        std::vector<std::string> names;
        property.GetValues([&](const std::string& name) { names.push_back(name); });
        // The list is sorted only when the property's attributes ask for it; otherwise names keep
        // the order GetValues reports them in.
        if (property.GetAttributes() & paSortList) std::sort(names.begin(), names.end());
        nameBox->clear();
        for (const std::string& name : names)
            nameBox->addItem(toQString(name));
        // The edit text shows the parameter's current name, even when that name is not among the
        // listed ones.
        nameBox->setEditText(toQString(property.GetValue()));
    };
    showParam(0);
    // Using the dialog as context ends the connection when the dialog is destroyed.
    connect(paramBox, &QComboBox::currentIndexChanged, &dialog, showParam);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addRow(QStringLiteral("CellParams"), paramBox);
    layout->addRow(QStringLiteral("FontName"), nameBox);
    layout->addRow(buttons);
    if (dialog.exec() != QDialog::Accepted) return;
    // A name that Fonts does not hold is dropped by the setter.
    TSCGCellFontNameProperty property({params.Items(paramBox->currentIndex())});
    property.SetValue(fromQString(nameBox->currentText()));
    grid_->InvalidateGrid();
}

StrCGridTaskMenuFactory::StrCGridTaskMenuFactory(QExtensionManager* parent) : QExtensionFactory(parent) {}

QObject* StrCGridTaskMenuFactory::createExtension(QObject* object, const QString& iid,
                                                  QObject* parent) const {
    // Only the task-menu interface is served; other extension ids and non-grid objects get
    // nullptr.
    if (iid != QLatin1String(Q_TYPEID(QDesignerTaskMenuExtension))) return nullptr;
    if (auto* grid = qobject_cast<TStrColGrid*>(object)) return new StrCGridTaskMenu(grid, parent);
    return nullptr;
}

}  // namespace sorvane::grid
