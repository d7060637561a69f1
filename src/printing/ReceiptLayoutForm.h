#pragma once
// What the two receipt layout screens share: the heading texts with their
// fonts, the footer, the table's place and font, the printer, the sample
// receipt in a preview, and the layout stored when the screen closes. Each
// screen adds its own fields (TPOSReceiptForm, TReceiptForm).
//
// The same screens also build a receipt from their fields without being
// shown (prepareReceipt, printReceipt); the counters use CounterReceipt,
// which builds from the stored layout directly.
#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"
#include "platform/print/PrintPreview.h"
#include "printing/ReceiptBuilder.h"

#include <QPlainTextEdit>
#include <QPushButton>

#include <memory>
#include <optional>
#include <string>

class ReceiptLayoutForm : public Form {
    Q_OBJECT

public:
    ~ReceiptLayoutForm() override;

    Edit* chinese;
    Edit* chineseTop;
    Edit* chineseLeft;
    Edit* english;
    Edit* englishTop;
    Edit* englishLeft;
    Edit* title;
    Edit* titleTop;
    Edit* titleLeft;
    QPlainTextEdit* foot;
    Edit* footLeft;
    Edit* pageWidth;
    Edit* tableTop;
    Edit* tableLeft;
    Edit* tableHeight;
    ComboBox* printer;
    QPushButton* chineseFont;
    QPushButton* englishFont;
    QPushButton* titleFont;
    QPushButton* footFont;
    QPushButton* tableFont;
    QPushButton* refresh;  // "預覽收據"
    QPushButton* zoomIn;
    QPushButton* zoomOut;
    QPushButton* print;
    QPushButton* cCancel;
    QPushButton* helpButton;
    Action* updateAction;   // "更新收據" F5
    Action* zoomInAction;   // F8
    Action* zoomOutAction;  // F9
    Action* printAction;    // "列印收據" F11
    Action* exitAction;     // "退出" F12
    PrintPreview* GmPreview1;

    // Draws the sample receipt from the fields as they stand.
    void refreshClick();
    // Draws the sample and prints it on the chosen printer.
    void printActionExecute();

    // Builds a receipt from the fields (see ReceiptBuilder::prepareReceipt);
    // kind 0 lend, 1 sale, anything else return.
    void prepareReceipt(const GridModel& grid, const std::string& dateText, int kind);
    bool printReceipt();
    // The builder of the last sample or receipt; null before one.
    ReceiptBuilder* receipt() const { return receipt_.get(); }

    // Closing refuses a field that holds no number or one its stored field
    // cannot hold, and otherwise stores the layout (not committed).
    bool FormCloseQuery() override;
    void FormClose() override;

protected:
    ReceiptLayoutForm(QWidget* owner, const std::string& caption, const std::string& helpPage, int zoom);

    // The fields of both layouts in and out; false when a number was refused
    // (shown, its field selected). A text that is no number raises the
    // conversion error.
    void showShared(const ReceiptLayout& layout);
    bool readShared(ReceiptLayout& layout, bool wideTableLeft) const;
    static std::string memoText(const QPlainTextEdit* memo);
    // A font button: the font dialog starts from the font, and on OK the
    // font is taken and shown by `shows`; the sample is drawn again either way.
    void bindFont(QPushButton* button, LayoutFont& font, QWidget* shows);

    // The builder of the fields as they stand, on the preview; null when a
    // field was refused.
    virtual std::unique_ptr<ReceiptBuilder> builderFromFields() = 0;
    // Reads the fields and stores them; false when a field was refused.
    virtual bool storeFields() = 0;
    // After the sample: a field the sample corrected.
    virtual void sampleDrawn() {}

    // Places a caption and its edit in the field panel.
    Edit* field(const std::string& caption, int x, int y, int captionWidth, int editWidth, FieldKind kind);
    // The printer's row below the screen's own fields, at `y`: the panel's
    // last row, which the panel never leaves off.
    void placePrinterRow(int y);

    QWidget* panel;  // the fields, left of the preview
    LayoutFont chineseFont_, englishFont_, titleFont_, footFont_, tableFont_;

private:
    Label* printerLabel_;
    std::unique_ptr<ReceiptBuilder> receipt_;
    std::string helpPage_;
};
