#pragma once
// The label sheet screen "卡沃條碼列印系統": numbered bar codes and three text
// lines in a grid of cells, a preview of the first page, printing pages that
// continue the numbering, and the settings file "KavBarcode.cfg".
//
//   TBarCodeForm labels(this);
//   labels.loadSettings("KavBarcode.cfg");
//   labels.refreshClick();
//   labels.ShowModal();
//   labels.saveSettings("KavBarcode.cfg");
#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"
#include "platform/print/PrintPreview.h"
#include "printing/Barcode.h"
#include "printing/LabelSheet.h"

#include <QCheckBox>
#include <QPushButton>

#include <array>
#include <string>

class TBarCodeForm : public Form {
    Q_OBJECT

public:
    explicit TBarCodeForm(QWidget* owner = nullptr);

    // 條碼設定
    Edit* barcodeText;  // "首字串:", the prefix
    Edit* value;        // "開始數值:"
    Edit* increment;    // "增加:"
    Edit* length;       // "長度:", 0 to 40
    Edit* barHeight;    // "高度:" mm, from 1
    ComboBox* codeFormat;
    QCheckBox* displayText;
    Edit* horizontal;
    Edit* vertical;
    QPushButton* fontButton;
    QPushButton* BitBtn3;  // "儲存": the first label as a bitmap
    // 字串設定
    std::array<Edit*, 3> strings;  // string1 ... string3
    std::array<Edit*, 3> stringsH;
    std::array<Edit*, 3> stringsV;
    std::array<QPushButton*, 3> stringsF;
    // 紙張設定, 頁緣距離, 單元設定
    ComboBox* pageSize;
    Edit* pageHeight;
    Edit* pageWidth;
    Edit* pageNo;
    Edit* topMargin;
    Edit* bottomMargin;
    Edit* leftMargin;
    Edit* rightMargin;
    Edit* cellHeight;
    Edit* cellWidth;
    Edit* col;
    Edit* row;
    QCheckBox* printBarcode;
    QCheckBox* printString;
    ComboBox* printer;
    QPushButton* helpButton;
    QPushButton* print;
    QPushButton* BitBtn1;  // "退出"
    QPushButton* refresh;  // "預覽"
    QPushButton* zoomIn;
    QPushButton* zoomOut;
    PrintPreview* GmPreview1;
    TZqBarcode Barcode1;

    void loadSettings(const std::string& path);
    void saveSettings(const std::string& path);
    // The fields into the settings block; a field that holds no number of
    // its kind raises the conversion error and the block stays as it was.
    // A size beyond ±99,999,999 mm is refused with "數值錯誤.": false, the
    // block as it was.
    bool saveSetup();
    const LabelSettings& settings() const { return settings_; }
    const LabelFonts& fonts() const { return fonts_; }
    // The bitmap copy of the first label of the last preview.
    const QImage& firstLabel() const { return firstLabel_; }

    void refreshClick();
    void printClick();
    void pageSizeChange();
    void codeFormatChange();
    void displayTextClick();
    void fontButtonClick();
    void stringFontClick(int line);  // string1FClick ... string3FClick
    void BitBtn3Click();
    void zoomInClick();
    void zoomOutClick();
    void helpButtonClick();
    void BitBtn1Click();
    bool FormCloseQuery() override;
    void FormClose() override;

private:
    // The common start of a preview and a print: the settings read, the
    // symbol sized, the run set; false when the start number is too long.
    bool prepare(LabelRun& run);
    // Shows a run's message; a refused prefix empties its field.
    void report(const LabelPageResult& result);
    void showSettings();

    LabelSettings settings_;
    LabelFonts fonts_;
    QImage firstLabel_;
};
