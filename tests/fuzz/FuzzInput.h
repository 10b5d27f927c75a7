#pragma once
// The form of an input of the workbook-size fuzzer: one byte that picks the
// limit, one byte that gives the length of the password, the password
// (Latin-1), then the file's bytes. Shared by the target and the program
// that writes its seeds. Header only.
#include <QByteArray>
#include <QString>

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace fuzzinput {

// The limits an input picks from: the program's own, and small ones that
// put the bombs of a few kilobytes over them.
constexpr long long kLimits[4] = {512LL << 20, 1LL << 20, 64LL << 10, 16LL << 20};

struct Input {
    long long limit = kLimits[0];
    QString password;
    QByteArray file;
};

inline Input Read(const uint8_t* data, size_t size)
{
    Input in;
    if (size < 2)
        return in;
    in.limit = kLimits[data[0] % 4];
    const size_t length = std::min<size_t>(data[1] % 33, size - 2);
    in.password = QString::fromLatin1(reinterpret_cast<const char*>(data + 2), qsizetype(length));
    in.file = QByteArray(reinterpret_cast<const char*>(data + 2 + length), qsizetype(size - 2 - length));
    return in;
}

// The input for a file, a limit (an index into kLimits) and a password.
inline QByteArray Write(const QByteArray& file, int limit = 0, const QByteArray& password = QByteArray())
{
    QByteArray out;
    out.append(char(limit)).append(char(password.size())).append(password).append(file);
    return out;
}

} // namespace fuzzinput
