#pragma once
// The one password check of the guarded functions, and the one comparison of
// a typed text with the stored password.
//
//   if (passwordGate(this, 0x40) == PasswordAnswer::Refused) return;
//
// Bits of Config.passwordSet: 0x01 settings, 0x02 reports, 0x04 business
// status, 0x08 monthly report, 0x10 rent / deposit / due-date / fine edits at
// the counters, 0x20 coupon edits, 0x40 deletions.
#include <string>

class QWidget;

enum class PasswordAnswer {
    Open,     // no password was needed: nothing asked
    Given,    // asked, and the right password was typed
    Refused,  // the dialog was cancelled, or the password was wrong ("密碼錯誤." shown)
};

// With a settings record whose password is set and whose passwordSet has
// `bit`, asks for the password with TPasswordForm owned by `owner`. Reads
// inside the open transaction; writes nothing.
PasswordAnswer passwordGate(QWidget* owner, int bit);

// The typed text against the settings record's password (no record: only
// the empty text matches).
bool passwordMatches(const std::string& typed);
// The typed text against a stored password: an empty stored text matches
// only the empty text; a digest matches the text it was made from, unless it
// has fewer rounds or a shorter hash than passwordDigest writes; any other
// stored text (a password kept as typed by an older version) matches itself
// byte for byte, until the password is next changed.
bool passwordMatches(const std::string& stored, const std::string& typed);

// What Config.password receives for a new password: "" for "", else a salted
// PBKDF2-HMAC-SHA256 digest, "$pbkdf2-sha256$<iterations>$<salt>$<digest>"
// (salt and digest in base64), with a new random salt each time.
std::string passwordDigest(const std::string& text);
