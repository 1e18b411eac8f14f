// gobix-screen-wait X,Y,W,H RRGGBB COUNT [TIMEOUT_MS]: watches a rectangle of the screen until at
// least COUNT of its pixels have the colour RRGGBB, then prints the wall-clock time in
// microseconds since the epoch (the clock of bash's EPOCHREALTIME) and ends with status 0; status
// 1 after TIMEOUT_MS (default 10000). It prints "ready" once connected to the display, so that a
// script can start what it measures only then. It looks every millisecond, far finer than taking
// screenshots with external tools.
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QStringList>
#include <chrono>
#include <cstdio>
#include <thread>

namespace {

struct Watch {
    QRect area;
    QRgb colour = 0;
    int count = 0;
    int timeout_ms = 10000;
};

bool parse(const QStringList& args, Watch& watch) {
    if (args.size() < 4 || args.size() > 5) {
        return false;
    }
    const QStringList box = args[1].split(',');
    bool ok = box.size() == 4;
    int numbers[4] = {};
    for (int i = 0; ok && i < 4; ++i) {
        numbers[i] = box[i].toInt(&ok);
    }
    watch.area = QRect(numbers[0], numbers[1], numbers[2], numbers[3]);
    bool colour_ok = false, count_ok = false, timeout_ok = true;
    watch.colour = args[2].toUInt(&colour_ok, 16) | 0xff000000u;
    watch.count = args[3].toInt(&count_ok);
    if (args.size() == 5) {
        watch.timeout_ms = args[4].toInt(&timeout_ok);
    }
    return ok && colour_ok && count_ok && timeout_ok && watch.area.isValid();
}

int pixels_of(const QImage& image, QRgb colour) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            n += (line[x] | 0xff000000u) == colour;
        }
    }
    return n;
}

}  // namespace

int main(int argc, char* argv[]) {
    QGuiApplication app(argc, argv);
    Watch watch;
    if (!parse(app.arguments(), watch)) {
        std::fprintf(stderr, "usage: gobix-screen-wait X,Y,W,H RRGGBB COUNT [TIMEOUT_MS]\n");
        return 2;
    }
    QScreen* screen = QGuiApplication::primaryScreen();
    std::printf("ready\n");
    std::fflush(stdout);

    using namespace std::chrono;
    const auto deadline = steady_clock::now() + milliseconds(watch.timeout_ms);
    while (steady_clock::now() < deadline) {
        const QImage shot = screen
                                ->grabWindow(0, watch.area.x(), watch.area.y(), watch.area.width(),
                                             watch.area.height())
                                .toImage()
                                .convertToFormat(QImage::Format_RGB32);
        if (pixels_of(shot, watch.colour) >= watch.count) {
            const auto now = duration_cast<microseconds>(system_clock::now().time_since_epoch());
            std::printf("%lld\n", static_cast<long long>(now.count()));
            return 0;
        }
        std::this_thread::sleep_for(milliseconds(1));
    }
    std::fprintf(stderr, "gobix-screen-wait: the colour did not come within %d ms\n",
                 watch.timeout_ms);
    return 1;
}
