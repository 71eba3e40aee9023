/*
 * Hashes and checks passwords through libsodium and makes random keys as hex text. The hash text
 * carries its salt and cost settings, so verify() needs only that text and the typed password.
 * Each public function calls ensureSodium() first.
 */
#include "core/passwordhash.h"

#include <sodium.h>
#include <stdexcept>

namespace password {

static void ensureSodium()
{
    // sodium_init() returns 1 when the library was already initialised, so only a negative result
    // is a failure. The static runs it once, even with several threads.
    static const bool ready = sodium_init() >= 0;
    if (!ready) throw std::runtime_error("libsodium could not be initialised");
}

QString hash(const QString& plain)
{
    ensureSodium();
    QByteArray utf8 = plain.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, utf8.constData(), quint64(utf8.size()), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        throw std::runtime_error("out of memory while hashing a password");
    sodium_memzero(utf8.data(), size_t(utf8.size()));
    return QString::fromLatin1(out);
}

bool verify(const QString& plain, const QString& storedHash)
{
    ensureSodium();
    if (!storedHash.startsWith(QStringLiteral("$argon2"))) return false;
    QByteArray h = storedHash.toLatin1();
    QByteArray utf8 = plain.toUtf8();
    bool ok = crypto_pwhash_str_verify(h.constData(), utf8.constData(), quint64(utf8.size())) == 0;
    sodium_memzero(utf8.data(), size_t(utf8.size()));
    return ok;
}

QString randomKey()
{
    ensureSodium();
    unsigned char bytes[32];
    randombytes_buf(bytes, sizeof bytes);
    // Two digits per byte and the closing zero: 32 * 2 + 1 = 65.
    char hex[sizeof bytes * 2 + 1];
    sodium_bin2hex(hex, sizeof hex, bytes, sizeof bytes);
    sodium_memzero(bytes, sizeof bytes);
    const QString key = QString::fromLatin1(hex);
    sodium_memzero(hex, sizeof hex);
    return key;
}

} // namespace password
