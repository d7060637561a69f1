#pragma once
// The A4 receipt's layout screen "收據設定": the roll screen's fields and a
// logo picture, an address block, a footer at a fixed place, the number of
// table rows and the page size. Closing it stores the one ReceiptSetup
// record, the logo as JPEG.
//
//   TReceiptForm layout(this);
//   layout.refreshClick();
//   layout.ShowModal();
#include "printing/ReceiptLayoutForm.h"

#include <QImage>
#include <QLabel>

class TReceiptForm : public ReceiptLayoutForm {
    Q_OBJECT

public:
    // Loads the layout, or inserts the design one into the open transaction;
    // a stored logo that is not a JPEG picture raises JpegError.
    explicit TReceiptForm(QWidget* owner = nullptr);

    QPlainTextEdit* address;  // "地址:"
    Edit* addressTop;
    Edit* addressLeft;
    QPushButton* addressFont;
    Edit* footTop;
    QLabel* image;  // the picture box, "圖案:"
    Edit* imageTop;
    Edit* imageLeft;
    QPushButton* imageButton;        // "加入圖案"
    QPushButton* deleteImageButton;  // "刪除圖案"
    Edit* row;                       // "行數:"
    Edit* pageHeight;

    void loadSetup(const PageLayout& layout);
    // The layout the fields hold; nothing when a number was refused (the
    // rows outside 0 to 127 among them).
    std::optional<PageLayout> read() const;

    // A .jpg or .bmp file (by its last four characters, any case) becomes the
    // logo; any other file is ignored. The sample is drawn again.
    void imageButtonClick();
    void deleteImageButtonClick();

    const QImage& picture() const { return picture_; }

protected:
    std::unique_ptr<ReceiptBuilder> builderFromFields() override;
    bool storeFields() override;

private:
    void setPicture(const QImage& picture);

    LayoutFont addressFont_;
    QImage picture_;
};
