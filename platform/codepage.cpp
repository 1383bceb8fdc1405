#include "codepage.h"

#include <cerrno>
#include <memory>

#include <iconv.h>

#include <QFile>
#include <QSaveFile>

namespace {

struct IconvCloser {
    void operator()(void* cd) const { iconv_close(static_cast<iconv_t>(cd)); }
};

// Converts with iconv, replacing each byte sequence that cannot be converted by `replacement`
// in the target encoding.
QByteArray convert(const char* to, const char* from, const QByteArray& in,
                   const QByteArray& replacement, int unitIn) {
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1))
        return {};
    std::unique_ptr<void, IconvCloser> guard(cd);
    QByteArray out;
    out.reserve(in.size() * 2 + 8);
    QByteArray source = in;
    char* src = source.data();
    size_t srcLeft = static_cast<size_t>(source.size());
    char buf[4096];
    while (srcLeft > 0) {
        char* dst = buf;
        size_t dstLeft = sizeof buf;
        const size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
        out.append(buf, static_cast<qsizetype>(dst - buf));
        if (r == static_cast<size_t>(-1)) {
            if (errno == E2BIG)
                continue;
            // EILSEQ or EINVAL: skip one unit of input and emit the replacement.
            out.append(replacement);
            const size_t skip = std::min(srcLeft, static_cast<size_t>(unitIn));
            src += skip;
            srcLeft -= skip;
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
        }
    }
    return out;
}

} // namespace

QString FromAnsi(const QByteArray& bytes) {
    if (bytes.isEmpty())
        return {};
    const QByteArray utf8 = convert("UTF-8", "GBK", bytes, QByteArray("\xEF\xBF\xBD"), 1);
    return QString::fromUtf8(utf8);
}

QByteArray ToAnsi(const QString& text) {
    if (text.isEmpty())
        return {};
    // Convert from UTF-32 so that one unit is one character when something cannot be encoded.
    QByteArray ucs4;
    for (char32_t c : text.toUcs4())
        ucs4.append(reinterpret_cast<const char*>(&c), 4);
    return convert("GBK", "UTF-32LE", ucs4, QByteArray("?"), 4);
}

bool ReadAnsiFile(const QString& path, QString& text) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    text = FromAnsi(f.readAll());
    return true;
}

bool WriteAnsiFile(const QString& path, const QString& text) {
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.write(ToAnsi(text));
    return f.commit();
}
