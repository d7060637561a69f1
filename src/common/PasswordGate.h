#pragma once
// The one password check of the guarded functions, and the one comparison of
// a typed text with the stored password.
//
//   if (passwordGate(this, passwordDelete) == PasswordAnswer::Refused) return;
#include <string>

class QWidget;

// The bits of Config.passwordSet, in the order of the settings screen's
// check list: each names the functions it guards.
enum PasswordBit : int {
    passwordSettings = 0x01,        // "系統": the settings screen
    passwordReports = 0x02,         // "報表": the report screen
    passwordBusinessStatus = 0x04,  // "今日營業"
    passwordMonthlyReport = 0x08,   // "每月營業"
    passwordRentEdits = 0x10,       // "更改租金": rent, deposit, due date and fine edits at the counters
    passwordCouponEdits = 0x20,     // "更改套票": coupon edits
    passwordDelete = 0x40,          // "刪除功能": deletions
};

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
// has fewer rounds or a shorter hash than passwordDigest writes, or more than
// ten times its rounds; any other
// stored text (a password kept as typed by an older version) matches itself
// byte for byte, until the password is next changed.
bool passwordMatches(const std::string& stored, const std::string& typed);

// What Config.password receives for a new password: "" for "", else a salted
// PBKDF2-HMAC-SHA256 digest, "$pbkdf2-sha256$<iterations>$<salt>$<digest>"
// (salt and digest in base64), with a new random salt each time.
std::string passwordDigest(const std::string& text);
