// Draws SIVRA's icon and writes the five icon files:
//   sivra-icongen <icons folder>
// The artwork is plain vector shapes (no fonts), so the output is the same on
// every machine. Run by the `icons` build target; the results are committed.

#include <QBuffer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QtEndian>

#include <cstdio>
#include <vector>

namespace {

// The artwork is laid out on a 64 by 64 grid and drawn afresh at each size rather than resampled,
// so edges stay sharp. The 3.2 unit stroke is 1.6 pixels wide at size 32 and 12.8 at 256.
QImage drawIcon(int size) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 64.0, size / 64.0);

    // Rounded tile in the accent orange.
    QLinearGradient tile(0, 0, 0, 64);
    tile.setColorAt(0, QColor(0xf7, 0x8a, 0x52));
    tile.setColorAt(1, QColor(0xe2, 0x55, 0x1c));
    p.setPen(Qt::NoPen);
    p.setBrush(tile);
    p.drawRoundedRect(QRectF(2, 2, 60, 60), 14, 14);

    // A speech bubble: the text read aloud.
    QPainterPath bubble;
    bubble.addRoundedRect(QRectF(10, 12, 44, 32), 10, 10);
    QPainterPath tail;
    tail.moveTo(20, 40);
    tail.lineTo(16, 52);
    tail.lineTo(30, 42);
    tail.closeSubpath();
    p.setBrush(Qt::white);
    // The tail starts inside the bubble, whose lower edge is at y 44. Uniting them gives one
    // outline; as subpaths of one path, the default odd-even rule would leave the overlap
    // unfilled.
    p.drawPath(bubble.united(tail));

    // Two slashes around a schwa: a transcription, /ə/.
    QPen ink(QColor(0xe2, 0x55, 0x1c), 3.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(ink);
    // Without this the white brush would also fill the open curve of the schwa.
    p.setBrush(Qt::NoBrush);
    p.drawLine(QPointF(19, 38), QPointF(24, 18));
    p.drawLine(QPointF(40, 38), QPointF(45, 18));
    QPainterPath schwa;
    schwa.moveTo(27.5, 25.5);
    schwa.cubicTo(30, 21.5, 37.5, 22, 37.5, 28.5);
    schwa.cubicTo(37.5, 35, 28, 36, 27.5, 30);
    schwa.lineTo(37.5, 29);
    p.drawPath(schwa);
    return image;
}

QByteArray png(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Both byte orders are needed: ICO fields are little-endian, ICNS lengths big-endian.
void append32(QByteArray& out, quint32 v, bool bigEndian) {
    char b[4];
    if (bigEndian)
        qToBigEndian(v, b);
    else
        qToLittleEndian(v, b);
    out.append(b, 4);
}

void append16(QByteArray& out, quint16 v) {
    char b[2];
    qToLittleEndian(v, b);
    out.append(b, 2);
}

// ICO holding PNG images (Windows Vista and later read these).
QByteArray ico(const std::vector<int>& sizes) {
    QByteArray header, data;
    append16(header, 0);
    append16(header, 1);
    append16(header, quint16(sizes.size()));
    // Image data begins after the 6 byte header and one 16 byte directory entry per image: four
    // sizes put the first image at 6 + 64 = 70.
    quint32 offset = 6 + 16 * quint32(sizes.size());
    for (int size : sizes) {
        const QByteArray image = png(drawIcon(size));
        // Width and height have one byte each, so 256 does not fit and is written as 0.
        header.append(char(size >= 256 ? 0 : size)).append(char(size >= 256 ? 0 : size));
        header.append(char(0)).append(char(0));
        append16(header, 1);
        append16(header, 32);
        append32(header, quint32(image.size()), false);
        append32(header, offset, false);
        // Must grow by exactly what is appended to data, or the later entries point at the wrong
        // bytes.
        offset += quint32(image.size());
        data += image;
    }
    return header + data;
}

// ICNS with PNG members: icp5 32, ic07 128, ic13 128@2x, ic08 256.
QByteArray icns() {
    const std::pair<const char*, int> members[] = {
        {"icp5", 32}, {"ic07", 128}, {"ic13", 256}, {"ic08", 256}};
    QByteArray body;
    for (const auto& [type, size] : members) {
        const QByteArray image = png(drawIcon(size));
        body.append(type, 4);
        // A member's length counts its own 8 bytes of type and length as well as the image; the
        // file's length below works the same way.
        append32(body, quint32(8 + image.size()), true);
        body += image;
    }
    QByteArray out("icns", 4);
    append32(out, quint32(8 + body.size()), true);
    return out + body;
}

// Replaces an existing file, and a short write counts as failure. The folder must already exist,
// as opening a file does not create it.
bool write(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: sivra-icongen <icons folder>\n");
        return 2;
    }
    const QString dir = QString::fromLocal8Bit(argv[1]) + QLatin1Char('/');
    // The chain stops at the first failure: later files are not written, and those already written
    // stay. The @2x file holds 256 pixels, twice its nominal 128.
    const bool ok = write(dir + QStringLiteral("32x32.png"), png(drawIcon(32))) &&
                    write(dir + QStringLiteral("128x128.png"), png(drawIcon(128))) &&
                    write(dir + QStringLiteral("128x128@2x.png"), png(drawIcon(256))) &&
                    write(dir + QStringLiteral("icon.icns"), icns()) &&
                    write(dir + QStringLiteral("icon.ico"), ico({16, 32, 48, 256}));
    if (!ok)
        std::fprintf(stderr, "sivra-icongen: cannot write to %s\n", argv[1]);
    return ok ? 0 : 1;
}
