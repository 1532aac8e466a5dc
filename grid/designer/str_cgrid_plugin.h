#pragma once
// Design-time registration of the string column grid in Qt Designer: the grid appears in the
// widget box group "Samples", and its task menu offers the names of the grid's cell fonts for the
// FontName of a cell parameter.

#include <QObject>
#include <QtDesigner/QDesignerTaskMenuExtension>
#include <QtDesigner/QExtensionFactory>
#include <QtUiPlugin/QDesignerCustomWidgetInterface>

class QAction;

namespace sorvane::grid {

class TStrColGrid;

class StrCGridPlugin final : public QObject, public QDesignerCustomWidgetInterface {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "org.qt-project.Qt.QDesignerCustomWidgetInterface")
    Q_INTERFACES(QDesignerCustomWidgetInterface)
public:
    explicit StrCGridPlugin(QObject* parent = nullptr);

    QString name() const override;
    QString group() const override;
    QString toolTip() const override;
    QString whatsThis() const override;
    QString includeFile() const override;
    QIcon icon() const override;
    bool isContainer() const override { return false; }
    QWidget* createWidget(QWidget* parent) override;
    bool isInitialized() const override { return initialized_; }
    void initialize(QDesignerFormEditorInterface* core) override;

private:
    bool initialized_ = false;
};

// The task menu of a grid on a form: "FontName..." edits the FontName of a cell parameter,
// offering the names of the grid's Fonts (sorted) in an editable list.
class StrCGridTaskMenu final : public QObject, public QDesignerTaskMenuExtension {
    Q_OBJECT
    Q_INTERFACES(QDesignerTaskMenuExtension)
public:
    StrCGridTaskMenu(TStrColGrid* grid, QObject* parent);
    QAction* preferredEditAction() const override;
    QList<QAction*> taskActions() const override;

private:
    void editFontName();

    TStrColGrid* grid_ = nullptr;
    QAction* editAction_ = nullptr;
};

class StrCGridTaskMenuFactory final : public QExtensionFactory {
    Q_OBJECT
public:
    explicit StrCGridTaskMenuFactory(QExtensionManager* parent);

protected:
    QObject* createExtension(QObject* object, const QString& iid, QObject* parent) const override;
};

}  // namespace sorvane::grid
