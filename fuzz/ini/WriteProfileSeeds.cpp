// Writes the starting corpus of the profile fuzzer into the folder given: a header line naming
// what to read and write, then a profile file (see ProfileFileFuzz.cpp).
#include <QByteArray>
#include <QFile>
#include <QList>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
        return 2;
    }
    // The slash is added even if the argument already ends in one, which does no harm in a path.
    // The folder must exist, since opening a file does not create it.
    const QByteArray folder = QByteArray(argv[1]) + '/';
    // Adjacent literals join into one byte string. A hex escape takes in every hex digit that
    // follows it, so text starting with 0-9 or a-f after an escape needs a literal of its own.
    const QList<std::pair<const char*, QByteArray>> seeds = {
        {"settings.ini",
         "260|server|port|3131|Address| 10.0.0.1 \n"
         "[server]\naddress=127.0.0.1\nport=3130\n\n[web]\nproduct=http://h:8130\n"},
        {"crlf-bom.ini", "8|Text|codepage|UTF-8|new|x\r\n"
                         "\xEF\xBB\xBF; comment\r\n[text]\r\nCodePage = GBK \r\n"},
        {"duplicates.ini", "4|a|k|-12abc|K|+7\n"
                           "[A]\nk=1\nK=2\n[a]\nk=3\n  [ a ]  \nk = 4\n#k=5\n[b\nk\n"},
        {"numbers.ini", "0|n|big|99999999999|neg|-2147483649\n"
                        "[n]\nbig=2147483648\nneg=-2147483648\nsign=+\nnone=x1\n"},
        {"unicode.ini",
         "3|\xe6\xb8\xb8\xe6\x88\x8f|\xc3\x89t\xc3\xa9|\xe5\x80\xbc\r|k|\xf0\x9f\x98\x80\n"
         "[\xe6\xb8\xb8\xe6\x88\x8f]\n\xc3\xa9T\xc3\x89=\xf0\x9f\x98\x80\xf0\x9f\x98\x80\n"
         "\xc4\xe3\xba\xc3=gbk\n"},
        {"empty.ini", "260|s|k|v|k2|v2\n"},
        {"no-newline.ini", "1|s|k|v|t|w\nkey=before any section\n[s]\nt=1"},
    };
    for (const auto& [pszName, data] : seeds) {
        QFile file(QString::fromUtf8(folder + pszName));
        // Truncating lets a second run replace older seeds completely. A short write counts as a
        // failure as well, and the first failure ends the run, leaving the later seeds unwritten.
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            file.write(data) != data.size()) {
            std::fprintf(stderr, "cannot write %s%s\n", folder.constData(), pszName);
            return 1;
        }
    }
    return 0;
}
