#include "shell/identity.h"

#include <QApplication>
#include <QIcon>
#include <QPixmap>

#include "shell/tiles.h"
#include "shell/version.h"

namespace gobix {

namespace {

// The version entries, kept in a section of their own so that `readelf -p .gobix_version` and
// `strings` show them.
[[gnu::used, gnu::section(".gobix_version")]] constexpr char kVersionInfo[] =
    "ProductName=GOBIX_KT2\n"
    "InternalName=GOBIX_KT\n"
    "OriginalFilename=GOBIX_KT.exe\n"
    "FileVersion=" GOBIX_VERSION
    "\n"
    "ProductVersion=" GOBIX_VERSION
    "\n"
    "FileVersionNumber=" GOBIX_VERSION_NUMBER
    "\n"
    "ProductVersionNumber=" GOBIX_VERSION_NUMBER
    "\n"
    "Language=040C\n"
    "CodePage=04B0\n"
    "FileType=application\n";

}  // namespace

void identify_application() {
    // The name is the window's class on X11, which the desktop entry names in StartupWMClass; on
    // Wayland the application id is the desktop entry's own name.
    QApplication::setApplicationName(QStringLiteral("GOBIX_KT2"));
    QApplication::setApplicationVersion(QStringLiteral(GOBIX_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("org.kiltoclub.Gobix"));
    QIcon icon;
    for (const char* resource :
         {":/icon/gobix-32-mono.xpm", ":/icon/gobix-32.xpm", ":/icon/gobix-16.xpm"}) {
        icon.addPixmap(QPixmap::fromImage(load_picture(resource)));
    }
    QApplication::setWindowIcon(icon);
}

}  // namespace gobix
