// sivra-ocr LANGUAGES: recognises the text of the image on standard input
// with Tesseract and writes it, as UTF-8, to standard output. Failures are
// one line on standard error and status 1. The tray app runs it as a child
// process with OMP_THREAD_LIMIT=1, which OpenMP reads only when it loads.

#include <QCoreApplication>
#include <QFile>
#include <QImage>

#include <tesseract/baseapi.h>

#include <cstdio>
#include <cstring>
#include <memory>

namespace {

int fail(const char* message, int status = 1) {
    std::fprintf(stderr, "%s\n", message);
    return status;
}

// The tray app tells the user why by the status, not by the words.
constexpr int kNotAnImage = 3;
constexpr int kNoLanguageData = 4;

// Screenshots carry no resolution; text on screen reads best as 96 dpi.
constexpr int kScreenDpi = 96;

} // namespace

int main(int argc, char** argv) {
    constexpr const char* kUsage =
        "usage: sivra-ocr LANGUAGES <IMAGE   (LANGUAGES: eng, eng+chi_sim, ...)";
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::puts(kUsage);
        return 0;
    }
    if (argc != 2 || argv[1][0] == '-') {
        std::fprintf(stderr, "%s\n", kUsage);
        return 2;
    }
    QCoreApplication app(argc, argv);
    QFile input;
    if (!input.open(stdin, QIODevice::ReadOnly))
        return fail("cannot read the image");
    // Tesseract wants R,G,B byte order or one grey byte per pixel.
    const QImage image =
        QImage::fromData(input.readAll()).convertToFormat(QImage::Format_Grayscale8);
    if (image.isNull())
        return fail("the file is not an image that can be read", kNotAnImage);

    tesseract::TessBaseAPI api;
    if (api.Init(nullptr, argv[1], tesseract::OEM_LSTM_ONLY) != 0) {
        std::fprintf(stderr,
                     "text recognition needs the Tesseract language data \"%s\" "
                     "(on Debian: tesseract-ocr-eng)\n",
                     argv[1]);
        return kNoLanguageData;
    }
    api.SetImage(image.constBits(), image.width(), image.height(), 1, int(image.bytesPerLine()));
    api.SetSourceResolution(kScreenDpi);
    const std::unique_ptr<char[]> text(api.GetUTF8Text());
    api.End();
    if (!text)
        return fail("text recognition failed");
    std::fputs(text.get(), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
}
