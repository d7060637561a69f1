#include "platform/text/SystemReason.h"

#include <cerrno>
#include <cstring>

std::string commonSystemReason(int errnoCode) {
    switch (errnoCode) {
        case ENOSPC:
        case EDQUOT:
            return "磁碟已滿";
        case EACCES:
        case EPERM:
            return "沒有權限";
        case ENOENT:
            return "找不到檔案或資料夾";
        case EROFS:
            return "唯讀的檔案系統";
        case EIO:
            return "輸入/輸出錯誤";
        case EBUSY:
        case ETXTBSY:
        case EWOULDBLOCK:
            return "檔案正在使用中或已被鎖定";
        case ENOMEM:
            return "記憶體不足";
        default:
            return {};
    }
}

std::string systemReason(int errnoCode) {
    if (errnoCode == 0) return {};
    std::string common = commonSystemReason(errnoCode);
    return common.empty() ? std::strerror(errnoCode) : common;
}
