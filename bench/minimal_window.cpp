// gobix-minimal-window: the smallest Qt Widgets program that shows a window like the title's (the
// same caption, maximized, red), for the start-up measurement to set the game beside: what any Qt
// program takes here to get a window on the screen. Ends on Escape.
#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace {

class Window : public QWidget {
  protected:
    void keyPressEvent(QKeyEvent* event) override {
        if (event->key() == Qt::Key_Escape) {
            close();
        }
    }
};

}  // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    Window window;
    window.setWindowTitle(QStringLiteral("Kilto Club 1996"));
    QPalette palette = window.palette();
    palette.setColor(QPalette::Window, Qt::red);
    window.setPalette(palette);
    window.setAutoFillBackground(true);
    window.setWindowState(Qt::WindowMaximized);
    window.show();
    return app.exec();
}
