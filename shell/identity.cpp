#include "shell/identity.h"

#include <QApplication>
#include <QIcon>
#include <QPixmap>

#include "shell/tiles.h"

namespace gobix {

namespace {

// The version entries, kept in a section of their own so that `readelf -p .gobix_version` and
// `strings` show them.
[[gnu::used, gnu::section(".gobix_version")]] constexpr char kVersionInfo[] =
    "ProductName=GOBIX_KT2\n"
    "InternalName=GOBIX_KT\n"
    "OriginalFilename=GOBIX_KT.exe\n"
    "FileVersion=1.00\n"
    "ProductVersion=1.00\n"
    "FileVersionNumber=1.0.0.0\n"
    "ProductVersionNumber=1.0.0.0\n"
    "Language=040C\n"
    "CodePage=04B0\n"
    "FileType=application\n";

}  // namespace

void identify_application() {
    QApplication::setApplicationName(QStringLiteral("GOBIX_KT2"));
    QApplication::setApplicationVersion(QStringLiteral("1.00"));
    QIcon icon;
    for (const char* resource :
         {":/icon/gobix-32-mono.xpm", ":/icon/gobix-32.xpm", ":/icon/gobix-16.xpm"}) {
        icon.addPixmap(QPixmap::fromImage(load_picture(resource)));
    }
    QApplication::setWindowIcon(icon);
}

}  // namespace gobix
