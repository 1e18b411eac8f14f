// make-icon PICTURE SIZE OUTPUT.png: the program icon for a SIZE by SIZE pixel canvas, made from
// one of its pixel-art pictures by the largest whole-number enlargement that fits, each pixel
// repeated (no smoothing), centred on a transparent canvas where it does not fill it.
#include <QImage>
#include <QPainter>
#include <QString>
#include <cstdio>

int main(int argc, char* argv[]) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: make-icon PICTURE SIZE OUTPUT.png\n");
        return 2;
    }
    const QImage picture(QString::fromLocal8Bit(argv[1]));
    const int size = QString::fromLatin1(argv[2]).toInt();
    if (picture.isNull() || picture.width() != picture.height() || size < picture.width()) {
        std::fprintf(stderr, "make-icon: %s is not a square picture of at most %s pixels\n",
                     argv[1], argv[2]);
        return 1;
    }
    const int factor = size / picture.width();
    const int side = picture.width() * factor;
    const QImage enlarged = picture.convertToFormat(QImage::Format_ARGB32)
                                .scaled(side, side, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    QImage canvas(size, size, QImage::Format_ARGB32);
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage((size - side) / 2, (size - side) / 2, enlarged);
    painter.end();
    if (!canvas.save(QString::fromLocal8Bit(argv[3]), "PNG")) {
        std::fprintf(stderr, "make-icon: cannot write %s\n", argv[3]);
        return 1;
    }
    return 0;
}
