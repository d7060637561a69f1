#pragma once
// What an import tells the user as it goes: a line refused and why, where
// the reading stopped, and at the end how many lines came in from the file
// and how many were refused. Each message is shown with showMessageBox.
//
//   ImportReport report(this);
//   report.imported();                          // a line came in
//   report.barcodeExists(record.line, barcode);  // refused, the import goes on
//   report.stopped(record.line, "無法讀取");     // refused, the import ends
//   ...
//   report.finish(file);
#include <string>

class QWidget;

class ImportReport {
public:
    explicit ImportReport(QWidget* owner) : owner_(owner) {}

    void imported() { ++imported_; }
    // "第 'N' 行條碼 'B' 已存在.", counted as refused.
    void barcodeExists(int line, const std::string& barcode);
    // "第 'N' 行" + what + ", 輸入停止.", counted as refused unless `refused` is false.
    void stopped(int line, const std::string& what, bool refused = true);
    // "n資料已成功由" + file + "輸入.", then "m資料無法輸入." when lines were refused.
    void finish(const std::string& file);

    int importedCount() const { return imported_; }
    int refusedCount() const { return refused_; }

private:
    QWidget* owner_;
    int imported_ = 0;
    int refused_ = 0;
};
