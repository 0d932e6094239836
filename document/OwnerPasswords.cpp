/*
 * Makes and checks the stored form of owner passwords through libsodium. New passwords become
 * Argon2id strings, and the check tells the two stored forms apart by their prefix: a text without
 * it is compared with the scrambled form of the password offered.
 */
#include "document/OwnerPasswords.h"

#include <sodium.h>

#include <cstring>
#include <mutex>

namespace qvx {

namespace {

// Only the first 128 characters ever took part.
constexpr char kLegacyKey[] = "Kq7mWx2RbT5nZy8LcV4pGh6JdF3sQw9EtY1uXk0MrN7bVz2HgC5jLp8DfS4aWq6TyB3nKm9RxZ1cGv7hJd0PsF5wQe2L"
                              "tY8kUb4MzX6rNa3VgH9cJp1DsK7fWq0TyL5bZm2RxE8nGu4HkC6vJd3PsQ9wFt1Y";
constexpr std::size_t kLegacyKeyUsed = 128;
constexpr char kArgonPrefix[] = "$argon2id$";

bool SodiumReady()
{
    static std::once_flag once;
    static bool ready = false;
    // Callers arriving together wait for one sodium_init, which answers 0 or 1 on success and -1
    // on failure. The result is kept, so a failure is not retried.
    std::call_once(once, [] { ready = sodium_init() >= 0; });
    return ready;
}

std::string Bytes(const CString& text) { return std::string(text.GetString(), static_cast<std::size_t>(text.GetLength())); }

} // namespace

std::string ScrambleLegacyPassword(const std::string& text)
{
    std::string out(text.size(), '\0');
    unsigned char running = 0x55;
    // The running byte depends on the key and the position, not on the text, which is why a second
    // pass restores the input.
    for (std::size_t i = 0; i < text.size(); ++i) {
        running ^= static_cast<unsigned char>(kLegacyKey[i % kLegacyKeyUsed]);
        out[i] = static_cast<char>(static_cast<unsigned char>(text[i]) ^ running);
    }
    return out;
}

CString HashOwnerPassword(const CString& password)
{
    if (!SodiumReady())
        return CString();
    char hashed[crypto_pwhash_STRBYTES];
    const std::string plain = Bytes(password);
    if (crypto_pwhash_str_alg(hashed, plain.data(), plain.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                              crypto_pwhash_MEMLIMIT_INTERACTIVE, crypto_pwhash_ALG_ARGON2ID13) != 0)
        return CString();
    return CString(hashed);
}

bool OwnerPasswordMatches(const CString& stored, const CString& password)
{
    const std::string kept = Bytes(stored);
    if (kept.empty())
        return false;
    if (kept.rfind(kArgonPrefix, 0) == 0) {
        const std::string plain = Bytes(password);
        return SodiumReady() && crypto_pwhash_str_verify(kept.c_str(), plain.data(), plain.size()) == 0;
    }
    const std::string scrambled = ScrambleLegacyPassword(Bytes(password));
    // Scrambling keeps the length, and sizes must agree first because sodium_memcmp reads
    // kept.size() bytes from both sides.
    return scrambled.size() == kept.size() && sodium_memcmp(scrambled.data(), kept.data(), kept.size()) == 0;
}

} // namespace qvx
