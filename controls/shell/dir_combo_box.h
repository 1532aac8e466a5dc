#pragma once
// The folder combo box: a drop-down list of shell folders in the manner of an address box. The
// desktop, its children and the children of its first child (the computer) are always listed,
// indented by level; the way down to the folder on show is added as temporary entries below its
// listed ancestor. Linked to a folder tree, it shows the tree's folder and choosing an entry
// selects that folder in the tree. A drop onto it goes to the folder on show.

#include <QComboBox>
#include <QPointer>
#include <functional>
#include <memory>
#include <vector>

#include "controls/package_export.h"
#include "controls/shell/shell_drag.h"
#include "controls/shell/shell_items.h"
#include "platform/shell/folder_lister.h"

namespace sorvane::controls {

class TDirComboBox;
class TDirTreeView;
class TShellComboList;

class SORVANE_CONTROLS_EXPORT TShellComboItem final : public TShellDataItem {
public:
    TShellComboItem(TShellComboList* list, TShellComboItem* parent, PItemIDList absIdList, PItemIDList idList,
                    bool temporary);

    int GetIndex() const override;
    int GetLevel() const override;
    const PItemIDList& GetParentIDList() override;
    const PItemIDList& GetAbsIDList() const override { return AbsIDList; }
    bool IsValid() const override { return AbsIDList.has_value() && IDList.has_value(); }

    TShellComboList* ComboList;
    TShellComboItem* ParentItem;
    bool Temporary;
};

// The entries in display order: a folder's children follow it, each with its own descendants.
// Positions equal the combo box's item positions.
class SORVANE_CONTROLS_EXPORT TShellComboList final {
public:
    explicit TShellComboList(TDirComboBox* combo) : Combo(combo) {}
    TDirComboBox* Combo;

    int Count() const noexcept { return static_cast<int>(items_.size()); }
    TShellComboItem* Items(int position) const;
    int IndexOf(const TShellComboItem* item) const;
    TShellComboItem* First() const { return Items(0); }
    TShellComboItem* Last() const { return Items(Count() - 1); }

    // A new entry (temporary unless the box is rebuilding its list); null when a list is missing.
    std::unique_ptr<TShellComboItem> NewItem(TShellComboItem* parent, const PItemIDList& absIdList,
                                             const PItemIDList& idList);
    // Puts `item` at `position` (the entries from there move down); answers it.
    TShellComboItem* InsertAt(int position, std::unique_ptr<TShellComboItem> item);
    // Puts `item` as the last child of its parent.
    TShellComboItem* Add(std::unique_ptr<TShellComboItem> item);
    void Delete(int position);
    // Every temporary entry goes, from the last.
    void RemoveTemporary();
    // Every descendant of `item` goes.
    void RemoveDescendants(TShellComboItem* item);
    void Clear();

    TShellComboItem* FirstChild(const TShellComboItem* item) const;
    TShellComboItem* NextSibling(const TShellComboItem* item) const;
    TShellComboItem* PrevSibling(const TShellComboItem* item) const;
    TShellComboItem* LastChild(const TShellComboItem* item) const;
    // The position after `item` and all its descendants.
    int EndOf(const TShellComboItem* item) const;

private:
    std::vector<std::unique_ptr<TShellComboItem>> items_;
};

// The height of an entry for a font of `fontHeight` pixels: 1.2 times it, at least 18.
int ComboItemHeight(int fontHeight) noexcept;

class SORVANE_CONTROLS_EXPORT TDirComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit TDirComboBox(QWidget* parent = nullptr);
    ~TDirComboBox() override;

    TShVirtuaItems ShVirtuaItems() const noexcept { return virtuaItems_; }
    bool IncludeHidden() const noexcept { return includeHidden_; }
    // Set by the linked tree.
    void SetShVirtuaItems(TShVirtuaItems value) { virtuaItems_ = value; }
    void SetIncludeHidden(bool value) { includeHidden_ = value; }
    TDirTreeView* TreeLink() const;
    void SetTreeLink(TDirTreeView* tree);

    // --- events ----------------------------------------------------------------------------------
    std::function<void(TDirComboBox* Sender)> OnChange;
    std::function<void(TDirComboBox* Sender, const TShellDragObject& DragObject, TShiftState Shift, QPoint Pt,
                       bool& Accept)>
        OnShDragEnter;
    std::function<void(TDirComboBox* Sender, const TShellDragObject& DragObject, TShellComboItem* Item,
                       TShiftState Shift, int X, int Y)>
        OnShDragOver;
    std::function<void(TDirComboBox* Sender, const TShellDragObject& DragObject, TShellComboItem* Item,
                       TShiftState Shift, int X, int Y, bool& DefaultAction)>
        OnShDragDrop;
    std::function<void(TDirComboBox* Sender)> OnShDragLeave;

    // --- operations ------------------------------------------------------------------------------
    // Lists the always-listed entries anew (the temporary ones go).
    void Rebuild();
    // Shows a folder unless it is on show already.
    void ShowIDList(const PItemIDList& target);
    // The position of a folder's entry, adding temporary entries on the way; 0 when not found.
    int FindIDListItem(const PItemIDList& target);
    // The folder on show, else none.
    PItemIDList SelectedIDList() const;
    TShellComboList& ComboList() noexcept { return list_; }
    // Merges an entry's children with what the shell lists now.
    void UpdateItems(TShellComboItem* item);
    // What choosing an entry does (the user's choice from the list).
    void Change(int position);
    // The text of the edit field: the folder's path, else its name.
    std::string EditText() const;
    bool Ready() const noexcept { return ready_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    friend class TShellComboList;
    void merge(TShellComboItem* item, const platform::FolderLister::Result& result, bool temporary);
    TShellComboItem* findLoaded(const PItemIDList& list) const;
    TShellComboItem* onShow() const;
    TShellDropTarget* dropTarget();

    TShellComboList list_{this};
    platform::FolderLister* lister_ = nullptr;
    QPointer<TDirTreeView> tree_;
    TShVirtuaItems virtuaItems_ = kDefaultVirtuaItems;
    bool includeHidden_ = true;
    bool ready_ = false;
    int showing_ = 0;
    std::unique_ptr<TShellDragObject> dragObject_;
    std::unique_ptr<TShellDropTarget> dropTarget_;
    bool dragRight_ = false;
};

}  // namespace sorvane::controls
