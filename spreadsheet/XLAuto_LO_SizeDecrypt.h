#pragma once
// The decryption of a password-protected .xlsx: the password tried against
// the encryption's description (agile or standard), and the package it
// unlocks decrypted as it is read. Included only by XLAuto_LO_Size*.cpp.
#include "spreadsheet/XLAuto_LO_SizeSource.h"

#include <QByteArray>
#include <QStringList>

#include <openssl/evp.h>

#include <memory>
#include <utility>

namespace xllo::sizecount {

// The encrypted package decrypted on demand: in segments of 4096 bytes, each
// with its own vector (agile), or in runs of blocks of 16 (standard); what
// it decrypts is work.
class DecryptedSource : public Source {
public:
    DecryptedSource(Source& package, qint64 size, QByteArray key, const EVP_MD* md, QByteArray salt, Ticker& tick)
        : m_package(package), m_size(size), m_key(std::move(key)), m_md(md), m_salt(std::move(salt)), m_tick(tick)
    {
    }
    qint64 size() const override { return m_size; }
    bool read(qint64 at, char* out, qint64 n) override;
private:
    bool load(qint64 at);

    Source& m_package;
    qint64 m_size;
    QByteArray m_key;
    const EVP_MD* m_md; // the agile hash; none for standard encryption
    QByteArray m_salt;
    Ticker& m_tick;
    qint64 m_first = 0;
    QByteArray m_plain;
};

// What the passwords tried do to an encrypted package: one opens it (its
// source then decrypts it as it is read; none where the package's size is
// beyond its stream), none does, or its encryption cannot be read.
struct Opened {
    enum { Yes, WrongPassword, Unknown } state = Unknown;
    std::unique_ptr<DecryptedSource> source;
};

// Agile encryption: the description is XML; the password unlocks the key
// that decrypts the package. A description with a field of a size no writer
// gives (a key of another length, a salt shorter than the vector it makes)
// is an encryption that cannot be read.
Opened OpenAgile(const QByteArray& info, Source& package, const QStringList& passwords, Ticker& tick);

// Standard encryption: AES with a key made by SHA-1 from the password.
Opened OpenStandard(const QByteArray& info, Source& package, const QStringList& passwords, Ticker& tick);

} // namespace xllo::sizecount
