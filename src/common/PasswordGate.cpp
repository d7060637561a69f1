#include "common/PasswordGate.h"

#include "common/Dialogs.h"
#include "common/PasswordForm.h"
#include "data/Cursors.h"
#include "data/Records.h"
#include "platform/os/SharedLibrary.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <QByteArray>

#include <stdexcept>
#include <vector>

namespace {
// libcrypto is large and only a password needs it, so it is loaded at the
// first password rather than at every start of the program.
struct Crypto {
    bool loaded = false;
    decltype(&::PKCS5_PBKDF2_HMAC) pbkdf2 = nullptr;
    decltype(&::EVP_sha256) sha256 = nullptr;
    decltype(&::RAND_bytes) randomBytes = nullptr;
};

const Crypto& crypto() {
    static const Crypto lib = [] {
        Crypto c;
        SharedLibrary so("libcrypto.so.3", "passwords");
        so.bind(c.pbkdf2, "PKCS5_PBKDF2_HMAC");
        so.bind(c.sha256, "EVP_sha256");
        so.bind(c.randomBytes, "RAND_bytes");
        c.loaded = so.allBound();
        return c;
    }();
    return lib;
}

constexpr const char* prefix = "$pbkdf2-sha256$";
constexpr int iterations = 310000;
// A check costs time in proportion to the rounds: a stored count far above
// ours (a damaged or planted file) would freeze every guarded key.
constexpr int mostRounds = 10 * iterations;
constexpr int saltBytes = 16;
constexpr int digestBytes = 32;

std::string base64(const unsigned char* p, int n) {
    return QByteArray(reinterpret_cast<const char*>(p), n).toBase64().toStdString();
}

bool unbase64(const std::string& text, std::vector<unsigned char>& out) {
    auto r = QByteArray::fromBase64Encoding(QByteArray::fromStdString(text), QByteArray::AbortOnBase64DecodingErrors);
    if (!r) return false;
    out.assign(r.decoded.begin(), r.decoded.end());
    return true;
}

bool derive(const std::string& text, const std::vector<unsigned char>& salt, int rounds, unsigned char* out, int n) {
    const Crypto& c = crypto();
    return c.loaded && c.pbkdf2(text.data(), static_cast<int>(text.size()), salt.data(),
                                static_cast<int>(salt.size()), rounds, c.sha256(), n, out) == 1;
}

struct Digest {
    int rounds = 0;
    std::vector<unsigned char> salt;
    std::vector<unsigned char> hash;
};

// The parts of a stored digest; false for any other text.
bool parseDigest(const std::string& stored, Digest& d) {
    std::string p = prefix;
    if (stored.compare(0, p.size(), p) != 0) return false;
    std::string rest = stored.substr(p.size());
    auto a = rest.find('$');
    if (a == std::string::npos) return false;
    auto b = rest.find('$', a + 1);
    if (b == std::string::npos || rest.find('$', b + 1) != std::string::npos) return false;
    std::string roundsText = rest.substr(0, a);
    if (roundsText.empty() || roundsText.size() > 9 || roundsText.find_first_not_of("0123456789") != std::string::npos)
        return false;
    d.rounds = std::stoi(roundsText);
    return d.rounds > 0 && unbase64(rest.substr(a + 1, b - a - 1), d.salt) && !d.salt.empty() &&
           unbase64(rest.substr(b + 1), d.hash) && !d.hash.empty();
}

// In a time that does not tell where the first difference is.
bool sameBytes(const void* a, std::size_t na, const void* b, std::size_t nb) {
    if (na != nb) return false;
    const auto* x = static_cast<const volatile unsigned char*>(a);
    const auto* y = static_cast<const volatile unsigned char*>(b);
    unsigned char diff = 0;
    for (std::size_t i = 0; i < na; ++i) diff |= static_cast<unsigned char>(x[i] ^ y[i]);
    return diff == 0;
}
}  // namespace

std::string passwordDigest(const std::string& text) {
    if (text.empty()) return {};
    std::vector<unsigned char> salt(saltBytes);
    const Crypto& c = crypto();
    if (!c.loaded || c.randomBytes(salt.data(), saltBytes) != 1) throw std::runtime_error("no random salt");
    unsigned char hash[digestBytes];
    if (!derive(text, salt, iterations, hash, digestBytes)) throw std::runtime_error("no digest");
    return std::string(prefix) + std::to_string(iterations) + "$" + base64(salt.data(), saltBytes) + "$" +
           base64(hash, digestBytes);
}

bool passwordMatches(const std::string& stored, const std::string& typed) {
    if (stored.empty()) return typed.empty();
    Digest d;
    if (parseDigest(stored, d)) {
        // Fewer rounds or a shorter hash than we write would make the password
        // easy to find from the file: such a digest is never a match; nor is
        // one with more rounds than a check can afford.
        if (d.rounds < iterations || d.rounds > mostRounds || d.hash.size() < digestBytes) return false;
        std::vector<unsigned char> hash(d.hash.size());
        if (!derive(typed, d.salt, d.rounds, hash.data(), static_cast<int>(hash.size()))) return false;
        return sameBytes(hash.data(), hash.size(), d.hash.data(), d.hash.size());
    }
    return sameBytes(stored.data(), stored.size(), typed.data(), typed.size());
}

bool passwordMatches(const std::string& typed) {
    dbCursor<Config> config;
    if (config.select() == 0) return typed.empty();
    return passwordMatches(config->password, typed);
}

PasswordAnswer passwordGate(QWidget* owner, int bit) {
    std::string stored;
    {
        dbCursor<Config> config;
        if (config.select() == 0) return PasswordAnswer::Open;
        if (config->password.empty() || (config->passwordSet & bit) == 0) return PasswordAnswer::Open;
        stored = config->password;
    }
    TPasswordForm form(owner);
    if (form.ShowModal() != mrOk) return PasswordAnswer::Refused;
    if (passwordMatches(stored, form.password->text())) return PasswordAnswer::Given;
    showMessageBox("密碼錯誤.", owner);
    return PasswordAnswer::Refused;
}
