/*
 * Builds the namespace the tree tests share: Computer holds a volume at / with home, usr and desk
 * under it, and the desktop directory is set to desk. Network and Trash are added as folders with
 * no file system path, and notes as an entry on the desktop.
 */
#include "tests/controls/shell/fake_shell.h"

namespace sorvane::controls::testing {

using namespace platform;

FakeShell::FakeShell() {
    computer = space.add(ItemPath::single(ItemKind::Computer, ""),
                         {"Computer", sfgao::Folder | sfgao::FileSysAncestor, std::nullopt});
    rootVolume = space.add(computer.concat(ItemPath::single(ItemKind::Volume, "/")),
                           {"Root (/)", sfgao::Folder | sfgao::FileSystem | sfgao::FileSysAncestor, "/"});
    home = space.addFolder(rootVolume, "home");
    user = space.addFolder(home, "user");
    // Only .secret carries Hidden, so it is the one folder that SetIncludeHidden(false) drops.
    secret = space.addFolder(home, ".secret", sfgao::Hidden);
    space.addFolder(home, "zeta");
    usr = space.addFolder(rootVolume, "usr");
    const ItemPath desk = space.addFolder(rootVolume, "desk");
    space.addFolder(desk, "notes");
    space.setDesktopDirectory(desk);
    network = space.add(ItemPath::single(ItemKind::Network, ""), {"Network", sfgao::Folder, std::nullopt});
    trash = space.add(ItemPath::single(ItemKind::Trash, ""), {"Trash", sfgao::Folder, std::nullopt});
    notes = space.addFolder(ItemPath(), "notes");
}

}  // namespace sorvane::controls::testing
