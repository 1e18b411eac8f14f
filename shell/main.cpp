// GOBIX: opens the title window; its "GO !" opens the game.
#include <QApplication>
#include <QIcon>
#include <cstdio>
#include <cstdlib>

#include "shell/form2.h"
#include "shell/identity.h"
#include "shell/sound_output.h"

namespace {

bool display_named() {
    const auto set = [](const char* name) {
        const char* value = std::getenv(name);
        return value != nullptr && *value != '\0';
    };
    return set("QT_QPA_PLATFORM") || set("DISPLAY") || set("WAYLAND_DISPLAY");
}

QtMessageHandler qt_default_handler = nullptr;

// A display that cannot be reached makes Qt give up with a fatal message while the application
// starts: say so in one line and end with status 1 rather than dump core.
void on_qt_start_message(QtMsgType type, const QMessageLogContext& context,
                         const QString& message) {
    if (type == QtFatalMsg) {
        std::fprintf(stderr, "gobix: no display: %s\n", message.toLocal8Bit().constData());
        std::_Exit(1);
    }
    qt_default_handler(type, context, message);
}

}  // namespace

int main(int argc, char* argv[]) {
    if (!display_named()) {
        std::fprintf(stderr, "gobix: no display: neither DISPLAY nor WAYLAND_DISPLAY is set\n");
        return 1;
    }
    qt_default_handler = qInstallMessageHandler(on_qt_start_message);
    QApplication app(argc, argv);
    qInstallMessageHandler(qt_default_handler);
    gobix::identify_application();

    gobix::Form2 title(gobix::speaker());
    title.show();
    return app.exec();
}
