#pragma once
// The engine's error: an error class, a message and an integer argument.
#include <exception>
#include <string>

// What the staff read when the engine cancelled the transaction that held
// their unsaved entries.
inline constexpr const char* dbLostEntriesReason = "未儲存的資料已經取消, 請重新輸入";

class dbException : public std::exception {
public:
    // Error classes; 0 is a failed check (no current record, index past the end, null reference).
    enum ErrorClass {
        AssertionFailed = 0,
        QueryError = 1,
        ArithmeticError = 2,
        IndexOutOfRangeError = 3,
        DatabaseOpenError = 4,
        FileError = 5,
        OutOfMemoryError = 6,
        Deadlock = 7,
        NullReferenceError = 8,
        LockRevoked = 9,
        DatabaseReadOnly = 10,
        InconsistentInverseReference = 11,
        // A write or commit of a transaction that the engine cancelled.
        TransactionCancelled = 12,
    };

    explicit dbException(int errCode, std::string msg = {}, int arg = 0, std::string reason = {})
        : errCode_(errCode), msg_(std::move(msg)), arg_(arg), reason_(std::move(reason)) {
        what_ = msg_.empty() ? "Database error " + std::to_string(errCode_) : msg_;
    }

    int getErrCode() const { return errCode_; }
    const char* getMsg() const { return msg_.c_str(); }
    int getArg() const { return arg_; }
    // Why the store refused, in the staff's words ("磁碟已滿"); empty for a
    // failed check. The message names tables and statements and carries the
    // engine's own text; it goes to the log, the user reads the reason.
    const std::string& getReason() const { return reason_; }
    const char* what() const noexcept override { return what_.c_str(); }

private:
    int errCode_;
    std::string msg_;
    int arg_;
    std::string reason_;
    std::string what_;
};
