#include "common/ImportReport.h"

#include "common/Dialogs.h"
#include "common/Money.h"

void ImportReport::barcodeExists(int line, const std::string& barcode) {
    ++refused_;
    showMessageBox("第 '" + intToText(line) + "' 行條碼 '" + barcode + "' 已存在.", owner_);
}

void ImportReport::stopped(int line, const std::string& what, bool refused) {
    if (refused) ++refused_;
    showMessageBox("第 '" + intToText(line) + "' 行" + what + ", 輸入停止.", owner_);
}

void ImportReport::finish(const std::string& file) {
    showMessageBox(intToText(imported_) + "資料已成功由" + file + "輸入.", owner_);
    if (refused_ > 0) showMessageBox(intToText(refused_) + "資料無法輸入.", owner_);
}
