#include "common/PasswordGate.h"
#include "support/ModalScript.h"
#include "support/ShopDatabase.h"

#include <gtest/gtest.h>

#include <openssl/evp.h>

#include <QByteArray>

namespace {

TEST(PasswordMatch, StoredTextsAgainstTypedTexts) {
    const std::string digest = passwordDigest("秘密 ");
    struct Case {
        std::string stored, typed;
        bool matches;
    };
    std::vector<Case> cases = {
        {"", "", true},
        {"", "a", false},
        {"abc ", "abc ", true},  // a password kept as typed by an older version
        {"abc ", "abc", false},
        {"abc ", "abc  ", false},
        {"abc", "ABC", false},
        {"abc", "", false},
        {digest, "秘密 ", true},
        {digest, "秘密", false},
        {digest, "", false},
        {digest, digest, false},  // the stored text itself is not the password
        {"$pbkdf2-sha256$x$y", "$pbkdf2-sha256$x$y", true},  // not a digest: compared as typed
    };
    for (const auto& c : cases) EXPECT_EQ(passwordMatches(c.stored, c.typed), c.matches) << c.stored << " / " << c.typed;
}

TEST(PasswordMatch, DigestsAreSaltedAndMarked) {
    EXPECT_EQ(passwordDigest(""), "");
    std::string a = passwordDigest("1234"), b = passwordDigest("1234");
    EXPECT_NE(a, b);
    EXPECT_EQ(a.rfind("$pbkdf2-sha256$", 0), 0u);
    EXPECT_EQ(a.find("1234", 15), std::string::npos);
    EXPECT_TRUE(passwordMatches(a, "1234"));
    EXPECT_TRUE(passwordMatches(b, "1234"));
    // A digest whose hash was changed matches nothing.
    std::string broken = a;
    broken[broken.size() - 3] = broken[broken.size() - 3] == 'A' ? 'B' : 'A';
    EXPECT_FALSE(passwordMatches(broken, "1234"));
}

TEST(PasswordMatch, DigestsWeakerThanOursOrTooCostlyMatchNothing) {
    auto digestOf = [](const std::string& text, int rounds, int length) {
        const unsigned char salt[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
        std::vector<unsigned char> hash(static_cast<std::size_t>(length));
        PKCS5_PBKDF2_HMAC(text.data(), static_cast<int>(text.size()), salt, sizeof salt, rounds, EVP_sha256(), length,
                          hash.data());
        auto b64 = [](const void* p, std::size_t n) {
            return QByteArray(static_cast<const char*>(p), static_cast<qsizetype>(n)).toBase64().toStdString();
        };
        return "$pbkdf2-sha256$" + std::to_string(rounds) + "$" + b64(salt, sizeof salt) + "$" +
               b64(hash.data(), hash.size());
    };
    struct Case {
        int rounds, length;
        bool matches;
    } cases[] = {
        {310000, 32, true},  // what we write
        {1, 1, false},
        {1, 32, false},
        {309999, 32, false},
        {310000, 31, false},
        {3100001, 32, false},  // more rounds than a check may take
    };
    for (const auto& c : cases)
        EXPECT_EQ(passwordMatches(digestOf("pw", c.rounds, c.length), "pw"), c.matches) << c.rounds << "/" << c.length;
}

class PasswordGateTest : public ShopDatabaseTest {
protected:
    void setConfig(const std::string& password, int mask) {
        Config c = defaultConfig();
        c.password = password;
        c.passwordSet = static_cast<int1>(mask);
        insert(c);
    }
};

TEST_F(PasswordGateTest, WithoutASettingsRecordOrPasswordNothingAsks) {
    EXPECT_EQ(passwordGate(nullptr, 0x01), PasswordAnswer::Open);
    EXPECT_TRUE(passwordMatches(""));
    setConfig("", 0x7F);
    for (int bit : {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40}) EXPECT_EQ(passwordGate(nullptr, bit), PasswordAnswer::Open);
}

TEST_F(PasswordGateTest, OnlyTheFunctionsOfTheMaskAsk) {
    setConfig(passwordDigest("pw"), 0x41);
    ModalScript script;
    script.expectPassword("pw").expectPassword("pw");
    EXPECT_EQ(passwordGate(nullptr, 0x01), PasswordAnswer::Given);  // settings
    EXPECT_EQ(passwordGate(nullptr, 0x40), PasswordAnswer::Given);  // deletions
    for (int bit : {0x02, 0x04, 0x08, 0x10, 0x20}) EXPECT_EQ(passwordGate(nullptr, bit), PasswordAnswer::Open);
    script.verifyAllShown();
}

TEST_F(PasswordGateTest, ThreeAnswers) {
    struct Case {
        std::string stored;
        std::optional<std::string> typed;  // nullopt: the dialog is cancelled
        PasswordAnswer answer;
        bool wrongMessage;
    };
    std::string digest = passwordDigest("pw ");
    std::vector<Case> cases = {
        {digest, "pw ", PasswordAnswer::Given, false},
        {digest, "pw", PasswordAnswer::Refused, true},  // the trailing blank counts
        {digest, "", PasswordAnswer::Refused, true},
        {digest, std::nullopt, PasswordAnswer::Refused, false},
        {"plain", "plain", PasswordAnswer::Given, false},  // an older database keeps working
        {"plain", "Plain", PasswordAnswer::Refused, true},
    };
    for (const auto& c : cases) {
        database.rollback();
        setConfig(c.stored, 0x10);
        ModalScript script;
        script.expectPassword(c.typed);
        if (c.wrongMessage) script.expectMessage("密碼錯誤.");
        EXPECT_EQ(passwordGate(nullptr, 0x10), c.answer) << c.typed.value_or("(cancel)");
        script.verifyAllShown();
        EXPECT_EQ(passwordMatches(c.typed.value_or("")), c.answer == PasswordAnswer::Given);
    }
}

}  // namespace
