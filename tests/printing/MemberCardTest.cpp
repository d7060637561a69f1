// The member card screen: the card's place in the chosen cell, its symbol,
// and the layout record it keeps.
#include "common/Globals.h"
#include "platform/print/PrintPrinters.h"
#include "printing/MemberBarcodeForm.h"
#include "support/FormDriver.h"
#include "support/ModalScript.h"
#include "support/ShopDatabase.h"

#include <gtest/gtest.h>

#include <ZXing/ReadBarcode.h>

#include <QLabel>
#include <QPainter>

#include <algorithm>

namespace {

double mm(double units) { return units / 100.0; }

const PrintItem* item(const PrintDocument& doc, PrintItemKind kind, const std::string& text = {}) {
    for (const auto& it : doc.items(1))
        if (it.kind == kind && (text.empty() || it.text == text)) return &it;
    return nullptr;
}

// The text of the Code 128 symbol on the card's bitmap, read by ZXing ("" when none reads).
std::string decoded(const QImage& picture) {
    const QImage bitmap = picture.convertToFormat(QImage::Format_Grayscale8);
    QImage framed(bitmap.width() + 40, bitmap.height() + 40, QImage::Format_Grayscale8);
    framed.fill(Qt::white);
    {
        QPainter p(&framed);
        p.drawImage(20, 20, bitmap);
    }
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::Code128);
    const auto result = ZXing::ReadBarcode(ZXing::ImageView(framed.constBits(), framed.width(), framed.height(),
                                                            ZXing::ImageFormat::Lum,
                                                            static_cast<int>(framed.bytesPerLine())),
                                           hints);
    return result.isValid() ? result.text() : "";
}

class MemberCard : public ShopDatabaseTest {
protected:
    void SetUp() override {
        ShopDatabaseTest::SetUp();
        shopName = "阿明書屋";
        setTestPrinters(TestPrinters{{"Office", "Cards"}, 1});
        setPrintSpooler([this](const PrintDocument& doc, const std::string& printer, const std::vector<int>&) {
            printed.push_back(printer);
            printedPaper = doc.paperSize();
            return true;
        });
    }
    void TearDown() override {
        setPrintSpooler(nullptr);
        setTestPrinters(std::nullopt);
        shopName.clear();
        ShopDatabaseTest::TearDown();
    }
    BarcodeSetup stored() {
        dbCursor<BarcodeSetup> c;
        EXPECT_EQ(c.select(), 1);
        return *c;
    }
    std::vector<std::string> printed;
    PaperSize printedPaper = PaperSize::A4;
};

}  // namespace

TEST_F(MemberCard, FirstUseStoresTheDesignLayoutAndDrawsTheCardInTheFirstCell) {
    TMemberBarcodeForm f;
    EXPECT_EQ(f.caption(), "條碼列印");
    f.memberId = "12";
    f.memberName = "陳大文";
    f.prepareCard();
    database.rollback();  // prepareCard committed the record
    BarcodeSetup r = stored();
    EXPECT_EQ(r.pageSize, 1);
    EXPECT_EQ(r.top, 15.15f);
    EXPECT_EQ(r.left, 4.67f);
    EXPECT_EQ(r.right, 4.67f);
    EXPECT_EQ(r.bottom, 15.15f);
    EXPECT_EQ(r.boxHeight, 38.1f);
    EXPECT_EQ(r.boxWidth, 101.6f);
    EXPECT_EQ(r.col, 2);
    EXPECT_EQ(r.row, 7);
    EXPECT_EQ(r.colPos, 0);
    EXPECT_EQ(r.rowPos, 0);

    const PrintDocument& doc = f.GmPreview1->document();
    const PrintItem* name = item(doc, PrintItemKind::Text, "阿明書屋");
    ASSERT_NE(name, nullptr);
    EXPECT_NEAR(mm(name->x1), 4.67, 1e-6);
    EXPECT_NEAR(mm(name->y1), 15.15, 1e-6);
    EXPECT_EQ(name->font.size, 18);
    EXPECT_TRUE(name->font.bold && name->font.underline);
    const PrintItem* number = item(doc, PrintItemKind::Text, "會號: 12");
    ASSERT_NE(number, nullptr);
    EXPECT_NEAR(mm(number->y1), 25.15, 1e-6);
    EXPECT_EQ(number->font.size, 14);
    EXPECT_FALSE(number->font.bold || number->font.underline);
    EXPECT_NEAR(mm(item(doc, PrintItemKind::Text, "姓名: 陳大文")->y1), 31.15, 1e-6);
    const PrintItem* symbol = item(doc, PrintItemKind::Picture);
    ASSERT_NE(symbol, nullptr);
    EXPECT_NEAR(mm(symbol->x1), 4.67, 1e-6);
    EXPECT_NEAR(mm(symbol->y1), 38.15, 1e-6);
    // The bitmap: the symbol plus 10 pixels wide, 50 high; ZXing reads the number.
    EXPECT_EQ(symbol->picture.height(), 50);
    EXPECT_EQ(symbol->picture.width(), f.Barcode1.Width() + 10);
    EXPECT_EQ(decoded(symbol->picture), "012");
}

// The symbol carries the number with at least three digits, which every
// member field reads as the same member; the text shows it as the member
// screen does.
TEST_F(MemberCard, TheSymbolCarriesAtLeastThreeDigitsAndTheTextTheNumberAsShown) {
    struct Case {
        const char* shown;
        const char* symbol;
    } cases[] = {{"7", "007"}, {"12", "012"}, {"1234", "1234"}};
    for (const auto& c : cases) {
        TMemberBarcodeForm f;
        f.memberId = c.shown;
        f.memberName = "陳大文";
        f.prepareCard();
        const PrintDocument& doc = f.GmPreview1->document();
        EXPECT_NE(item(doc, PrintItemKind::Text, std::string("會號: ") + c.shown), nullptr) << c.shown;
        const PrintItem* symbol = item(doc, PrintItemKind::Picture);
        ASSERT_NE(symbol, nullptr) << c.shown;
        EXPECT_EQ(decoded(symbol->picture), c.symbol) << c.shown;
    }
}

TEST_F(MemberCard, TheChosenCellPlacesTheCardAndClosingStoresTheLayout) {
    struct Case {
        const char* col;
        const char* row;
        double x, y;
    } cases[] = {{"1", "2", 106.27, 91.35}, {"3", "2", 309.47, 91.35}, {"5", "0", 512.67, 15.15}};
    for (const auto& c : cases) {
        TMemberBarcodeForm f;
        f.memberId = "7";
        f.prepareCard();
        ModalScript script;
        script.expectForm<TMemberBarcodeForm>([&](TMemberBarcodeForm& s) {
            typeInto(s.colPos, c.col);
            typeInto(s.rowPos, c.row);
            clickButton(s.refreshBitBtn);
            // Drawn at its computed place, even beyond the labels across and off the page.
            const PrintItem* name = item(s.GmPreview1->document(), PrintItemKind::Text, "阿明書屋");
            EXPECT_NEAR(mm(name->x1), c.x, 1e-4) << c.col;
            EXPECT_NEAR(mm(name->y1), c.y, 1e-4) << c.row;
            clickButton(s.Button1);
        });
        f.ShowModal();
        script.verifyAllShown();
        database.rollback();  // closing committed
        EXPECT_EQ(stored().colPos, std::stoi(c.col));
        EXPECT_EQ(stored().rowPos, std::stoi(c.row));
    }
    EXPECT_EQ(count<BarcodeSetup>(), 1);

    // Reopened: two decimals; a count the field cannot hold is refused.
    TMemberBarcodeForm f;
    f.prepareCard();
    EXPECT_EQ(f.boxHeight->text(), "38.10");
    EXPECT_EQ(f.boxWidth->text(), "101.60");
    ModalScript script;
    script.expectForm<TMemberBarcodeForm>([&](TMemberBarcodeForm& s) {
        typeInto(s.col, "200");
        script.expectMessage("數值錯誤.");
        clickButton(s.Button1);
        EXPECT_TRUE(s.isShowingModal());
        typeInto(s.col, "127");
        clickButton(s.Button1);
    });
    f.ShowModal();
    script.verifyAllShown();
    EXPECT_EQ(stored().col, 127);
}

TEST_F(MemberCard, AMistypedFieldEndsTheDrawingAndTheNextDrawingShows) {
    TMemberBarcodeForm f;
    f.memberId = "5";
    f.prepareCard();
    // The label size has its unit beside it.
    const auto labels = f.findChildren<QLabel*>();
    EXPECT_TRUE(std::any_of(labels.begin(), labels.end(), [](QLabel* l) { return l->text() == "(mm)"; }));
    ModalScript script;
    script.expectForm<TMemberBarcodeForm>([&](TMemberBarcodeForm& s) {
        typeInto(s.colPos, "x");
        script.expectError("'x' 不是有效的整數.");
        clickButton(s.refreshBitBtn);
        typeInto(s.colPos, "0");
        clickButton(s.refreshBitBtn);
        // The preview paints the card again.
        const QImage page = s.GmPreview1->widget()->grab().toImage().convertToFormat(QImage::Format_Grayscale8);
        int dark = 0;
        for (int y = 0; y < page.height(); ++y)
            for (int x = 0; x < page.width(); ++x) dark += qGray(page.pixel(x, y)) < 128;
        EXPECT_GT(dark, 50);
        clickButton(s.Button1);
    });
    f.ShowModal();
    script.verifyAllShown();
}

TEST_F(MemberCard, TheStoredPaperIsAppliedAndPrintingUsesTheCurrentPrinter) {
    BarcodeSetup r;
    r.pageSize = 6;  // Letter
    r.boxHeight = 20;
    r.boxWidth = 50;
    insert(r);
    database.commit();
    TMemberBarcodeForm f;
    EXPECT_EQ(f.pageSize->itemIndex(), 1);  // A4 until the card is prepared
    f.memberId = "99";
    f.prepareCard();
    EXPECT_EQ(f.pageSize->itemIndex(), 6);
    EXPECT_EQ(f.GmPreview1->document().paperSize(), PaperSize::Letter);
    EXPECT_EQ(f.pageHeight->text(), "279.4");
    EXPECT_EQ(f.pageWidth->text(), "215.9");
    setCurrentPrinterIndex(0);
    clickButton(f.print);
    EXPECT_EQ(printed, std::vector<std::string>{"Office"});
    EXPECT_EQ(printedPaper, PaperSize::Letter);
}

TEST_F(MemberCard, EachCountFieldTakesWhatItsByteHoldsAndRefusesTheNextNumber) {
    struct Case {
        Edit* TMemberBarcodeForm::*field;
        int1 BarcodeSetup::*stored;
    } cases[] = {{&TMemberBarcodeForm::col, &BarcodeSetup::col},
                 {&TMemberBarcodeForm::row, &BarcodeSetup::row},
                 {&TMemberBarcodeForm::colPos, &BarcodeSetup::colPos},
                 {&TMemberBarcodeForm::rowPos, &BarcodeSetup::rowPos}};
    for (const auto& c : cases) {
        TMemberBarcodeForm f;
        f.prepareCard();
        const BarcodeSetup before = stored();
        ModalScript script;
        script.expectForm<TMemberBarcodeForm>([&](TMemberBarcodeForm& s) {
            for (const char* typed : {"128", "-129"}) {
                typeInto(s.*c.field, typed);
                script.expectMessage("數值錯誤.");
                clickButton(s.Button1);
                EXPECT_TRUE(s.isShowingModal()) << typed;
                EXPECT_EQ((s.*c.field)->selectedText().toStdString(), typed);
                EXPECT_EQ(stored(), before) << typed;
            }
            typeInto(s.*c.field, "127");
            clickButton(s.Button1);
        });
        f.ShowModal();
        script.verifyAllShown();
        database.rollback();  // closing committed
        EXPECT_EQ(stored().*c.stored, 127);
    }
}
