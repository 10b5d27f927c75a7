/*
 * Tries passwords in turn against the encryption description of a workbook; the first that fits
 * yields a source that decrypts the package as it is read. OpenAgile takes its parameters from
 * XML, OpenStandard from fixed little-endian fields. Both spin the password into a hash with
 * SpunHash, make an AES key of it, decrypt a verifier and compare hashes. The package starts with
 * 8 bytes of plain size, read before the DecryptedSource is built; its ciphertext follows. The
 * source keeps one decrypted segment, and a null digest in it selects the standard way. It refers
 * to package and ticker, which must outlive it.
 */
#include "spreadsheet/XLAuto_LO_SizeDecrypt.h"
#include "spreadsheet/XLAuto_LO_SizeXml.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace xllo::sizecount {

namespace {

// Names are matched exactly, case included; null for any other, which OpenAgile answers as a
// description that cannot be read.
const EVP_MD* Digest(const QString& name)
{
    if (name == QLatin1String("SHA1"))
        return EVP_sha1();
    if (name == QLatin1String("SHA256"))
        return EVP_sha256();
    if (name == QLatin1String("SHA384"))
        return EVP_sha384();
    if (name == QLatin1String("SHA512"))
        return EVP_sha512();
    if (name == QLatin1String("MD5"))
        return EVP_md5();
    return nullptr;
}

// Hashes `a` and then `b` as one message, so nothing has to be joined first. An empty result means
// that a step of the digest failed.
QByteArray Hash(const EVP_MD* md, const QByteArray& a, const QByteArray& b = QByteArray())
{
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    std::unique_ptr<EVP_MD_CTX, void (*)(EVP_MD_CTX*)> ctx(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    if (!ctx || !EVP_DigestInit_ex(ctx.get(), md, nullptr) || !EVP_DigestUpdate(ctx.get(), a.constData(), size_t(a.size())) ||
        !EVP_DigestUpdate(ctx.get(), b.constData(), size_t(b.size())) || !EVP_DigestFinal_ex(ctx.get(), out, &n))
        return QByteArray();
    return QByteArray(reinterpret_cast<const char*>(out), int(n));
}

// Lowest byte first whatever the machine's own order: 0x01020304 gives 04 03 02 01.
QByteArray Le32(quint32 v)
{
    const char b[4] = {char(v & 0xFF), char((v >> 8) & 0xFF), char((v >> 16) & 0xFF), char(v >> 24)};
    return QByteArray(b, 4);
}

// The password's hash after `spins` rounds of hashing with the round's number.
QByteArray SpunHash(const EVP_MD* md, const QByteArray& salt, const QString& password, quint32 spins, Ticker& tick)
{
    // Two bytes for each UTF-16 unit, the low one first, and no terminator: "A" becomes 41 00.
    QByteArray utf16;
    for (QChar c : password)
        utf16.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
    const QByteArray first = Hash(md, salt, utf16);
    // Each round hashes its number (4 bytes) and the hash before it, which
    // stays in place behind the number.
    unsigned char round[4 + EVP_MAX_MD_SIZE];
    // The digest's length, 20 for SHA-1, where a round then hashes 24 bytes. The check below keeps
    // the copy inside `round`.
    unsigned int n = unsigned(first.size());
    if (first.isEmpty() || n > EVP_MAX_MD_SIZE)
        return QByteArray();
    std::memcpy(round + 4, first.constData(), n);
    std::unique_ptr<EVP_MD_CTX, void (*)(EVP_MD_CTX*)> ctx(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    if (!ctx)
        return QByteArray();
    // Rounds count from 0, and with no spins the first hash is the result. The digest may be
    // written over its own input because the update has consumed that input by then.
    for (quint32 i = 0; i < spins; ++i) {
        if (i % 4096 == 0)
            tick();
        round[0] = uchar(i & 0xFF);
        round[1] = uchar((i >> 8) & 0xFF);
        round[2] = uchar((i >> 16) & 0xFF);
        round[3] = uchar(i >> 24);
        if (!EVP_DigestInit_ex(ctx.get(), md, nullptr) || !EVP_DigestUpdate(ctx.get(), round, 4 + n) ||
            !EVP_DigestFinal_ex(ctx.get(), round + 4, &n))
            return QByteArray();
        tick.worked(4 + n);
    }
    return QByteArray(reinterpret_cast<const char*>(round + 4), int(n));
}

// Cut to `size` bytes, or filled up to it with 0x36.
QByteArray Fit(QByteArray b, qsizetype size)
{
    // A SHA-512 hash of 64 bytes is cut to 32 for a 256-bit key; a SHA-1 hash of 20 gets 12 bytes
    // of fill.
    if (b.size() > size)
        b.truncate(size);
    while (b.size() < size)
        b.append(char(0x36));
    return b;
}

// The key's length picks the AES variant, null for a length AES lacks. Agile encryption uses CBC,
// standard ECB.
const EVP_CIPHER* Aes(qsizetype keyBytes, bool cbc)
{
    switch (keyBytes) {
    case 16: return cbc ? EVP_aes_128_cbc() : EVP_aes_128_ecb();
    case 24: return cbc ? EVP_aes_192_cbc() : EVP_aes_192_ecb();
    case 32: return cbc ? EVP_aes_256_cbc() : EVP_aes_256_ecb();
    default: return nullptr;
    }
}

constexpr qsizetype kBlock = 16; // the block of AES, and so the length of its vectors

// AES without padding; data a whole number of blocks, a vector of a whole block.
bool Decrypt(const QByteArray& key, const QByteArray& iv, bool cbc, const char* in, char* out, qint64 n)
{
    const EVP_CIPHER* cipher = Aes(key.size(), cbc);
    // OpenSSL takes bare pointers for key and vector, so their lengths are checked here; its
    // update takes the data's length as an int, hence INT_MAX.
    if (!cipher || (cbc && iv.size() < kBlock) || n <= 0 || n % kBlock != 0 || n > INT_MAX)
        return false;
    std::unique_ptr<EVP_CIPHER_CTX, void (*)(EVP_CIPHER_CTX*)> ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    int made = 0, last = 0;
    // Padding is switched off before the update: left on, the last block would be held back and
    // its end checked as padding, failing on data that has none.
    return ctx &&
           EVP_DecryptInit_ex(ctx.get(), cipher, nullptr, reinterpret_cast<const unsigned char*>(key.constData()),
                              cbc ? reinterpret_cast<const unsigned char*>(iv.constData()) : nullptr) &&
           EVP_CIPHER_CTX_set_padding(ctx.get(), 0) &&
           EVP_DecryptUpdate(ctx.get(), reinterpret_cast<unsigned char*>(out), &made,
                             reinterpret_cast<const unsigned char*>(in), int(n)) &&
           EVP_DecryptFinal_ex(ctx.get(), reinterpret_cast<unsigned char*>(out) + made, &last);
}

// Empty on failure, and for empty input too, since the overload above refuses zero bytes.
QByteArray Decrypt(const QByteArray& key, const QByteArray& iv, bool cbc, const QByteArray& in)
{
    QByteArray out(in.size(), Qt::Uninitialized);
    return Decrypt(key, iv, cbc, in.constData(), out.data(), in.size()) ? out : QByteArray();
}

constexpr quint32 kMaxSpins = 10000000; // the most an encryption may ask for

// The key size of an encryption, in bytes: none but those of AES.
qsizetype KeyBytes(qint64 keyBits)
{
    return keyBits == 128 || keyBits == 192 || keyBits == 256 ? qsizetype(keyBits / 8) : 0;
}

} // namespace

// Copies out of the segment in m_plain and loads another when `at` lies outside it. Agile, 10
// bytes at 4090: 6 come from the first segment, then load(4096) brings the next for the other 4.
// On false, part of `out` may be written already.
bool DecryptedSource::read(qint64 at, char* out, qint64 n)
{
    if (at < 0 || n < 0 || n > m_size - at)
        return false;
    while (n > 0) {
        if ((at < m_first || at >= m_first + m_plain.size()) && !load(at))
            return false;
        // The package's last segment may hold less than its size says.
        if (at >= m_first + m_plain.size())
            return false;
        const qint64 k = std::min(n, m_first + m_plain.size() - at);
        std::memcpy(out, m_plain.constData() + (at - m_first), size_t(k));
        at += k;
        out += k;
        n -= k;
    }
    return true;
}

// Replaces the kept segment with the one that holds `at`. If decrypting fails, m_plain is left
// empty, so the next read loads again.
bool DecryptedSource::load(qint64 at)
{
    // An agile segment has its own vector and must be decrypted from its start. ECB blocks do not
    // depend on each other, so the standard run may be any multiple of 16.
    const qint64 unit = m_md ? 4096 : 64 * 1024;
    const qint64 first = at / unit * unit;
    // The 8 bytes of size are no ciphertext. A short tail is cut to whole blocks: 100 bytes left
    // give 96.
    qint64 n = std::min(unit, m_package.size() - 8 - first);
    n -= n % 16;
    const QByteArray cipher = n > 0 ? m_package.bytes(8 + first, n) : QByteArray();
    if (cipher.isEmpty())
        return false;
    QByteArray iv;
    // Hashing the segment's number with the salt lets a segment be decrypted without those before
    // it: offset 10000 lies in number 2, which starts at 8192.
    if (m_md)
        iv = Fit(Hash(m_md, m_salt, Le32(quint32(first / unit))), 16);
    m_plain = Decrypt(m_key, iv, m_md != nullptr, cipher);
    m_tick.worked(cipher.size());
    m_first = first;
    return !m_plain.isEmpty();
}

// Gathers and checks the whole description before the costly spinning. Unknown stands for a
// description that cannot be used, WrongPassword for a list of passwords that ran out, an empty
// one included.
Opened OpenAgile(const QByteArray& info, Source& package, const QStringList& passwords, Ticker& tick)
{
    XmlInPieces xml(info, 8, tick);
    QXmlStreamAttributes data, key;
    while (!xml.atEnd()) {
        if (xml.next() != QXmlStreamReader::StartElement)
            continue;
        const QXmlStreamReader& element = xml.reader();
        // A later element of the same kind replaces the attributes of an earlier one.
        if (element.name() == QLatin1String("keyData"))
            data = element.attributes();
        else if (element.name() == QLatin1String("encryptedKey") &&
                 element.namespaceUri().endsWith(QLatin1String("/keyEncryptor/password")))
            key = element.attributes();
    }
    auto text = [](const QXmlStreamAttributes& a, const char* n) { return a.value(QLatin1String(n)).toString(); };
    auto bytes = [&](const QXmlStreamAttributes& a, const char* n) { return QByteArray::fromBase64(text(a, n).toLatin1()); };
    // A number that does not read as one (beyond 64 bits, say) is -1,
    // which no field takes: the description is then one that cannot be read.
    auto number = [&](const QXmlStreamAttributes& a, const char* n) {
        bool ok = false;
        const qint64 v = text(a, n).toLongLong(&ok);
        return ok ? v : -1;
    };
    Opened none;
    if (xml.failed() || data.isEmpty() || key.isEmpty())
        return none;
    for (const QXmlStreamAttributes* a : {&data, &key}) {
        const EVP_MD* md = Digest(text(*a, "hashAlgorithm"));
        // The salt makes the vectors: the key's is its first block, the
        // package's is hashed from it.
        const QByteArray salt = bytes(*a, "saltValue");
        if (text(*a, "cipherAlgorithm") != QLatin1String("AES") ||
            text(*a, "cipherChaining") != QLatin1String("ChainingModeCBC") || number(*a, "blockSize") != kBlock ||
            !KeyBytes(number(*a, "keyBits")) || !md || salt.size() < kBlock || salt.size() > 65536 ||
            number(*a, "saltSize") != salt.size())
            return none;
    }
    // Checked as 64 bits, before the cast to quint32 below could wrap it; -1 from `number` fails
    // here too.
    const qint64 spins = number(key, "spinCount");
    if (spins < 0 || spins > kMaxSpins)
        return none;
    const EVP_MD* keyMd = Digest(text(key, "hashAlgorithm"));
    const EVP_MD* dataMd = Digest(text(data, "hashAlgorithm"));
    const qsizetype keyBytes = KeyBytes(number(key, "keyBits"));
    const qsizetype dataKeyBytes = KeyBytes(number(data, "keyBits"));
    const QByteArray salt = bytes(key, "saltValue");
    const QByteArray iv = salt.left(kBlock);
    for (const QString& password : passwords) {
        const QByteArray h = SpunHash(keyMd, salt, password, quint32(spins), tick);
        // A field of the description decrypted with the key made for it.
        auto decrypted = [&](const char* block, const char* field) {
            const QByteArray cipher = bytes(key, field);
            // The 8-byte block gives each field a key of its own from the same `h`, so a password
            // is spun once for all three.
            const QByteArray plain = Decrypt(Fit(Hash(keyMd, h, QByteArray(block, 8)), keyBytes), iv, true, cipher);
            tick.worked(cipher.size());
            return plain;
        };
        const QByteArray input = decrypted("\xfe\xa7\xd2\x76\x3b\x4b\x9e\x79", "encryptedVerifierHashInput");
        const QByteArray value = decrypted("\xd7\xaa\x0f\x6d\x30\x61\x34\x4e", "encryptedVerifierHashValue");
        // Decrypted fields come in whole blocks and may be longer than their content: a SHA-1 hash
        // of 20 bytes arrives in 32. So the input is cut to the salt's length and the value
        // compared by its beginning.
        const QByteArray expected = Hash(keyMd, input.left(salt.size()));
        if (input.isEmpty() || expected.isEmpty() || !value.startsWith(expected))
            continue;
        const QByteArray secret = decrypted("\x14\x6e\x0b\xe7\xab\xac\xd0\xd6", "encryptedKeyValue");
        // The password has already matched, so a key that is too short speaks against the
        // description, not the password.
        if (secret.size() < dataKeyBytes)
            return none;
        const QByteArray head = package.bytes(0, 8);
        // The cap keeps the unsigned size from turning negative in qint64.
        const qint64 size = qint64(std::min<quint64>(U64(head, 0), kSizeCap));
        if (head.size() != 8 || size > package.size() - 8)
            return {Opened::Yes, nullptr};
        return {Opened::Yes, std::make_unique<DecryptedSource>(package, size, secret.left(dataKeyBytes), dataMd,
                                                               bytes(data, "saltValue"), tick)};
    }
    return {Opened::WrongPassword, nullptr};
}

Opened OpenStandard(const QByteArray& info, Source& package, const QStringList& passwords, Ticker& tick)
{
    Opened none;
    const qsizetype headerSize = qsizetype(U32(info, 8));
    const qsizetype v = 12 + headerSize; // the verifier follows the header
    // The fields read below end 32 bytes into the header, the verifier's hash 72 bytes after `v`.
    // Past the end U32 gives 0, so a description too short for a header size fails here as well.
    if (headerSize < 32 || v + 4 + 16 + 16 + 4 + 32 > info.size())
        return none;
    const quint64 algorithm = U32(info, 12 + 8), hashAlgorithm = U32(info, 12 + 12);
    const qsizetype keyBytes = KeyBytes(qint64(U32(info, 12 + 16)));
    // Each algorithm names its key size.
    const qsizetype algorithmBytes = algorithm == 0x660E ? 16 : algorithm == 0x660F ? 24 : algorithm == 0x6610 ? 32 : 0;
    // A hash algorithm of 0 is accepted like 0x8004, and SHA-1 is used for both. The salt's size
    // must be 16, the length taken below.
    if (!keyBytes || keyBytes != algorithmBytes || (hashAlgorithm != 0x8004 && hashAlgorithm != 0) ||
        U32(info, v) != 16)
        return none;
    const QByteArray salt = info.mid(v + 4, 16);
    const QByteArray verifier = info.mid(v + 20, 16);
    // Skips the 4 bytes between the verifier, which ends at v + 36, and its hash: 20 bytes of
    // SHA-1 filled up to two blocks.
    const QByteArray verifierHash = info.mid(v + 40, 32);
    const EVP_MD* sha1 = EVP_sha1();
    for (const QString& password : passwords) {
        const QByteArray h = Hash(sha1, SpunHash(sha1, salt, password, 50000, tick), Le32(0));
        // One SHA-1 hash is too short for a key of 24 or 32 bytes. Two pads, each XORed with `h`
        // over its first 20 bytes and hashed, give 40 to cut the key from.
        QByteArray x1(64, char(0x36)), x2(64, char(0x5c));
        for (qsizetype i = 0; i < h.size(); ++i) {
            x1[i] = char(x1[i] ^ h[i]);
            x2[i] = char(x2[i] ^ h[i]);
        }
        const QByteArray aesKey = (Hash(sha1, x1) + Hash(sha1, x2)).left(keyBytes);
        const QByteArray plain = Decrypt(aesKey, QByteArray(), false, verifier);
        const QByteArray plainHash = Decrypt(aesKey, QByteArray(), false, verifierHash);
        if (plain.isEmpty() || !plainHash.startsWith(Hash(sha1, plain)))
            continue;
        const QByteArray head = package.bytes(0, 8);
        const qint64 size = qint64(std::min<quint64>(U64(head, 0), kSizeCap));
        if (head.size() != 8 || size > package.size() - 8)
            return {Opened::Yes, nullptr};
        // The key that opened the verifier also decrypts the package; the null digest makes load
        // use ECB without a vector.
        return {Opened::Yes, std::make_unique<DecryptedSource>(package, size, aesKey, nullptr, QByteArray(), tick)};
    }
    return {Opened::WrongPassword, nullptr};
}

} // namespace xllo::sizecount
