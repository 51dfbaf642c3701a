// Build tool: turns numbered skin pictures into pixels ready to draw, and writes the source file
// that compiles them in with their table.
//   jovra_skin_pixels <output .cpp> <folder for the pixel files> <id>=<picture.png>...
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QTextStream>

#include <cstdio>

namespace {

// Kept after its pixels are written, because the table still needs the id and size.
struct Picture {
    int nId;
    QImage image;
};

// Writes raw rows with no padding, so the image must already be in a four-byte format: a row 10
// pixels wide takes 40 bytes. The bytes keep the order they have in this machine's memory. A short
// write counts as a failure.
bool WritePixels(const QImage& image, const QString& strPath) {
    QFile file(strPath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    for (int y = 0; y < image.height(); ++y) {
        const qint64 nRowBytes = qint64(image.width()) * 4;
        if (file.write(reinterpret_cast<const char*>(image.constScanLine(y)), nRowBytes) !=
            nRowBytes)
            return false;
    }
    return true;
}

// Returns the exit code, so that main can report and leave in one statement.
int Fail(const QString& strWhat) {
    std::fprintf(stderr, "jovra_skin_pixels: %s\n", qPrintable(strWhat));
    return 1;
}

} // namespace

// Works in two passes: every picture is read, converted and written as pixels, then the source
// that refers to those files is written. The source is opened only after the first pass, so an
// unreadable picture leaves an existing one untouched.
int main(int argc, char** argv) {
    if (argc < 3)
        return Fail(QStringLiteral("usage: <output .cpp> <pixel folder> <id>=<picture.png>..."));
    const QString strSource = QFile::decodeName(argv[1]);
    const QDir pixelDir(QFile::decodeName(argv[2]));
    if (!pixelDir.mkpath(QStringLiteral(".")))
        return Fail(QStringLiteral("cannot make ") + pixelDir.path());

    QList<Picture> pictures;
    for (int i = 3; i < argc; ++i) {
        const QString strArg = QFile::decodeName(argv[i]);
        bool bNumber = false;
        // Splits at the first "=" only: "12=a=b.png" gives id 12 and the path "a=b.png".
        const int nId = strArg.section(u'=', 0, 0).toInt(&bNumber);
        QImageReader reader(strArg.section(u'=', 1), "png");
        QImage image = reader.read();
        if (!bNumber || image.isNull())
            return Fail(QStringLiteral("cannot read ") + strArg);
        // The format the raster engine draws from without converting.
        image.convertTo(QImage::Format_ARGB32_Premultiplied);
        if (!WritePixels(image, pixelDir.filePath(QStringLiteral("%1.pixels").arg(nId))))
            return Fail(QStringLiteral("cannot write the pixels of ") + strArg);
        pictures.append({nId, image});
    }

    QFile source(strSource);
    if (!source.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        return Fail(QStringLiteral("cannot write ") + strSource);
    QTextStream out(&source);
    out << "// Made by jovra_skin_pixels.\n#include \"desk/resources/StartPixels.h\"\n\n";
    for (const Picture& picture : pictures) {
        const QString strSymbol = QStringLiteral("jovra_start_pixels_%1").arg(picture.nId);
        // Absolute, because the assembler would look up a relative name from its own working
        // directory and include paths.
        const QString strFile =
            pixelDir.absoluteFilePath(QStringLiteral("%1.pixels").arg(picture.nId));
        // Places the file's bytes in read-only data on a 64-byte boundary; .previous then returns
        // to the section the compiler was using.
        out << "asm(\".section .rodata\\n.balign 64\\n.globl " << strSymbol << "\\n.hidden "
            << strSymbol << "\\n"
            << strSymbol << ":\\n.incbin \\\"" << strFile << "\\\"\\n.previous\");\n";
        // C linkage keeps the name unmangled, so that it matches the assembler's label, for id 12
        // "jovra_start_pixels_12".
        out << "extern \"C\" __attribute__((visibility(\"hidden\"))) const uchar " << strSymbol
            << "[];\n";
    }
    out << "\nstd::span<const CSkinPixels> StartPixels() {\n"
           "    static const CSkinPixels pictures[] = {\n";
    // The values follow the field order of CSkinPixels, and the rows follow the command line.
    for (const Picture& picture : pictures)
        out << "        {" << picture.nId << ", " << picture.image.width() << ", "
            << picture.image.height() << ", jovra_start_pixels_" << picture.nId << "},\n";
    out << "    };\n    return pictures;\n}\n";
    return out.status() == QTextStream::Ok && source.flush() ? 0 : Fail(strSource);
}
