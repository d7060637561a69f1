// The two receipt layout screens: loading and storing their record, the
// sample, the fields refused, the fonts and the logo.
#include "platform/print/PrintPrinters.h"
#include "printing/Jpeg.h"
#include "printing/POSReceiptForm.h"
#include "printing/ReceiptForm.h"
#include "support/FormDriver.h"
#include "support/ModalScript.h"
#include "support/ShopDatabase.h"

#include <gtest/gtest.h>

#include <QImage>

#include <fstream>

namespace {

double mm(double units) { return units / 100.0; }

const PrintItem* findText(const PrintDocument& doc, const std::string& text) {
    for (const auto& it : doc.items(1))
        if ((it.kind == PrintItemKind::Text || it.kind == PrintItemKind::TextBox) && it.text == text) return &it;
    return nullptr;
}

class LayoutScreens : public ShopDatabaseTest {
protected:
    void SetUp() override {
        ShopDatabaseTest::SetUp();
        setTestPrinters(TestPrinters{{"Office", "Roll", "Label"}, 2});
        setPrintSpooler([this](const PrintDocument& doc, const std::string& printer, const std::vector<int>&) {
            jobs.push_back({printer, doc.paperSize()});
            return true;
        });
    }
    void TearDown() override {
        setPrintSpooler(nullptr);
        setTestPrinters(std::nullopt);
        ShopDatabaseTest::TearDown();
    }

    // Shows the screen modally; `drive` acts on it, then F12 closes it.
    template <class T>
    void showAndClose(T& form, const std::function<void(T&)>& drive) {
        ModalScript script;
        script.expectForm<T>([&](T& f) {
            drive(f);
            pressKey(&f, Qt::Key_F12);
        });
        form.ShowModal();
        script.verifyAllShown();
    }

    POSReceiptSetup rollRecord() {
        dbCursor<POSReceiptSetup> c;
        EXPECT_EQ(c.select(), 1);
        return *c;
    }
    ReceiptSetup pageRecord() {
        dbCursor<ReceiptSetup> c;
        EXPECT_EQ(c.select(), 1);
        return *c;
    }

    struct Job {
        std::string printer;
        PaperSize paper;
    };
    std::vector<Job> jobs;
};

}  // namespace

TEST_F(LayoutScreens, RollScreenOpensOnTheDesignLayoutAndDrawsItsSample) {
    TPOSReceiptForm f;
    EXPECT_EQ(f.caption(), "零售列印機收據設定");
    EXPECT_EQ(count<POSReceiptSetup>(), 1);
    EXPECT_EQ(rollRecord().printer, 2);
    EXPECT_EQ(f.chinese->text(), "卡沃科技公司");
    EXPECT_EQ(f.chineseTop->text(), "1");
    EXPECT_EQ(f.pageWidth->text(), "80");
    EXPECT_EQ(f.charCount->text(), "25");
    EXPECT_EQ(f.printer->itemIndex(), 2);
    EXPECT_EQ(f.foot->toPlainText().toStdString(), "       歡迎再次光臨\n** THANK YOU - COME AGAIN **");

    f.refreshClick();
    const ReceiptBuilder& sample = *f.receipt();
    EXPECT_EQ(sample.table.cells, (std::vector<std::vector<std::string>>{{"名稱", "期", "交還", "款項"},
                                                                          {"1234567890123456789012345", "1", "23/12", "5"},
                                                                          {"67890", "", "", ""}}));
    const PrintDocument& doc = f.GmPreview1->document();
    EXPECT_NE(findText(doc, "日期: 20/12/2002 13:59"), nullptr);
    // The table ends at 28 mm + 3 rows of 15 px = 39.9 mm: lines from 44 mm.
    const PrintItem* label = findText(doc, "應收:");
    ASSERT_NE(label, nullptr);
    EXPECT_NEAR(mm(label->y1), 44, 1e-6);
    EXPECT_FALSE(label->font.bold);
    EXPECT_NE(findText(doc, "4000"), nullptr);
    EXPECT_NEAR(mm(findText(doc, "總套票: 0")->y1), 54, 1e-6);
    EXPECT_NEAR(mm(findText(doc, "       歡迎再次光臨")->y1), 64, 1e-6);
    EXPECT_NEAR(doc.paperHeightMm(), 77, 1e-9);
}

TEST_F(LayoutScreens, RollScreenStoresWhatWasTypedWhenItCloses) {
    {
        TPOSReceiptForm f;
        showAndClose<TPOSReceiptForm>(f, [](TPOSReceiptForm& s) {
            typeInto(s.chinese, "阿明書屋");
            typeInto(s.chineseTop, "3");
            typeInto(s.pageWidth, "57.6");  // a decimal roll width is a width, not an error
            typeInto(s.tableLeft, "40000");  // the table's left edge is a four-byte field
            typeInto(s.charCount, "5");
            typeInto(s.idWidth, "150");
            // Blank lines are kept, the first one too; a break at the end starts no line.
            s.foot->setPlainText("\n多謝\n\n再見\n");
            chooseItem(s.printer, 1);
            s.refreshClick();
            EXPECT_EQ(s.charCount->text(), "10");  // the sample takes at least 10
            // Narrow roll: size 8 and the labels 15 mm left of the table's right edge.
            const PrintItem* label = findText(s.GmPreview1->document(), "應收:");
            ASSERT_NE(label, nullptr);
            EXPECT_EQ(label->font.size, 8);
        });
    }
    POSReceiptSetup r = rollRecord();
    EXPECT_EQ(r.chinese, "阿明書屋");
    EXPECT_EQ(r.chineseTop, 3);
    EXPECT_EQ(r.pageWidth, 57.6f);
    EXPECT_EQ(r.tableLeft, 40000);
    EXPECT_EQ(r.charCount, 10);
    EXPECT_EQ(r.idWidth, 150);
    EXPECT_EQ(r.foot, "\r\n多謝\r\n\r\n再見");
    EXPECT_EQ(r.printer, 1);

    TPOSReceiptForm again;
    EXPECT_EQ(again.chinese->text(), "阿明書屋");
    EXPECT_EQ(again.pageWidth->text(), "57.6");  // as typed, not its 4-byte value widened
    EXPECT_EQ(again.charCount->text(), "10");
    EXPECT_EQ(again.printer->itemIndex(), 1);
    EXPECT_EQ(count<POSReceiptSetup>(), 1);
}

TEST_F(LayoutScreens, NumbersTheirFieldsCannotHoldAreRefusedAndNothingIsStored) {
    struct Case {
        Edit* TPOSReceiptForm::*field;
        const char* typed;
    } cases[] = {
        {&TPOSReceiptForm::charCount, "128"},  {&TPOSReceiptForm::charCount, "200"},
        {&TPOSReceiptForm::charCount, "-129"},
        {&TPOSReceiptForm::idWidth, "32768"},  {&TPOSReceiptForm::chineseTop, "-32769"},
        {&TPOSReceiptForm::footLeft, "40000"},
    };
    for (const auto& c : cases) {
        TPOSReceiptForm f;
        ModalScript script;
        script.expectForm<TPOSReceiptForm>([&](TPOSReceiptForm& s) {
            typeInto(s.*c.field, c.typed);
            script.expectMessage("數值錯誤.");
            pressKey(&s, Qt::Key_F12);
            EXPECT_TRUE(s.isShowingModal()) << c.typed;
            EXPECT_EQ((s.*c.field)->selectedText().toStdString(), c.typed);
            typeInto(s.*c.field, "30");
            pressKey(&s, Qt::Key_F12);
        });
        f.ShowModal();
        script.verifyAllShown();
    }
    // The largest numbers the fields hold are taken.
    TPOSReceiptForm f;
    showAndClose<TPOSReceiptForm>(f, [](TPOSReceiptForm& s) {
        typeInto(s.charCount, "127");
        typeInto(s.idWidth, "32767");
    });
    EXPECT_EQ(rollRecord().charCount, 127);
    EXPECT_EQ(rollRecord().idWidth, 32767);

    // A text that is no number ends the close with the conversion error.
    TPOSReceiptForm g;
    ModalScript script;
    script.expectForm<TPOSReceiptForm>([&](TPOSReceiptForm& s) {
        typeInto(s.tableTop, "abc");
        script.expectError("'abc' 不是有效的整數.");
        pressKey(&s, Qt::Key_F12);
        EXPECT_TRUE(s.isShowingModal());
        typeInto(s.tableTop, "28");
        pressKey(&s, Qt::Key_F12);
    });
    g.ShowModal();
    script.verifyAllShown();
}

TEST_F(LayoutScreens, PageScreenHeightReopensAsTyped) {
    TReceiptForm f;
    showAndClose<TReceiptForm>(f, [](TReceiptForm& s) { typeInto(s.pageHeight, "148.3"); });
    EXPECT_EQ(pageRecord().pageHeight, 148.3f);
    TReceiptForm again;
    EXPECT_EQ(again.pageHeight->text(), "148.3");
}

TEST_F(LayoutScreens, PageScreenRowsOutsideZeroTo127AreRefused) {
    for (const char* typed : {"128", "-1", "300"}) {
        TReceiptForm f;
        ModalScript script;
        script.expectForm<TReceiptForm>([&](TReceiptForm& s) {
            typeInto(s.row, typed);
            script.expectMessage("數值錯誤.");
            s.refreshClick();
            script.expectMessage("數值錯誤.");
            pressKey(&s, Qt::Key_F12);
            EXPECT_TRUE(s.isShowingModal()) << typed;
            typeInto(s.row, "127");
            pressKey(&s, Qt::Key_F12);
        });
        f.ShowModal();
        script.verifyAllShown();
        EXPECT_EQ(pageRecord().row, 127);
    }
    TReceiptForm f;
    showAndClose<TReceiptForm>(f, [](TReceiptForm& s) { typeInto(s.row, "0"); });
    EXPECT_EQ(pageRecord().row, 0);
}

TEST_F(LayoutScreens, PageScreenPositionsHoldTwoBytesAndARefusalStoresNothing) {
    // The page keeps even the table's left edge in two bytes (the roll in four).
    struct Case {
        Edit* TReceiptForm::*field;
        int2 ReceiptSetup::*stored;
    } cases[] = {
        {&TReceiptForm::chineseTop, &ReceiptSetup::chineseTop},   {&TReceiptForm::chineseLeft, &ReceiptSetup::chineseLeft},
        {&TReceiptForm::englishTop, &ReceiptSetup::englishTop},   {&TReceiptForm::englishLeft, &ReceiptSetup::englishLeft},
        {&TReceiptForm::titleTop, &ReceiptSetup::titleTop},       {&TReceiptForm::titleLeft, &ReceiptSetup::titleLeft},
        {&TReceiptForm::addressTop, &ReceiptSetup::addressTop},   {&TReceiptForm::addressLeft, &ReceiptSetup::addressLeft},
        {&TReceiptForm::footTop, &ReceiptSetup::footTop},         {&TReceiptForm::footLeft, &ReceiptSetup::footLeft},
        {&TReceiptForm::imageTop, &ReceiptSetup::imageTop},       {&TReceiptForm::imageLeft, &ReceiptSetup::imageLeft},
        {&TReceiptForm::tableTop, &ReceiptSetup::tableTop},       {&TReceiptForm::tableLeft, &ReceiptSetup::tableLeft},
        {&TReceiptForm::tableHeight, &ReceiptSetup::tableHeight},
    };
    TReceiptForm first;
    showAndClose<TReceiptForm>(first, [](TReceiptForm&) {});
    for (const auto& c : cases) {
        const ReceiptSetup before = pageRecord();
        TReceiptForm f;
        ModalScript script;
        script.expectForm<TReceiptForm>([&](TReceiptForm& s) {
            for (const char* typed : {"32768", "-32769"}) {
                typeInto(s.*c.field, typed);
                script.expectMessage("數值錯誤.");
                pressKey(&s, Qt::Key_F12);
                EXPECT_TRUE(s.isShowingModal()) << typed;
                EXPECT_EQ((s.*c.field)->selectedText().toStdString(), typed);
                EXPECT_EQ(pageRecord(), before) << typed;
            }
            typeInto(s.*c.field, "32767");
            pressKey(&s, Qt::Key_F12);
        });
        f.ShowModal();
        script.verifyAllShown();
        EXPECT_EQ(pageRecord().*c.stored, 32767);
    }
    TReceiptForm f;
    showAndClose<TReceiptForm>(f, [](TReceiptForm& s) { typeInto(s.tableLeft, "-32768"); });
    EXPECT_EQ(pageRecord().tableLeft, -32768);
}

TEST_F(LayoutScreens, PageScreenLogoIsTakenByItsEndingAndStoredAsJpeg) {
    QImage logo(30, 12, QImage::Format_RGB32);
    logo.fill(qRgb(0, 128, 0));
    ASSERT_TRUE(logo.save(QString::fromStdString(path("LOGO.BMP")), "BMP"));
    writeFile("LOGO.JPG", encodeJpeg(logo));
    writeFile("logo.jpeg", encodeJpeg(logo));
    {
        TReceiptForm f;
        EXPECT_EQ(f.caption(), "收據設定");
        ModalScript script;
        script.expectOpenFile(path("logo.jpeg"), [](const FileDialogRequest& r) {
            EXPECT_EQ(r.filter, "JPeg Image (*.jpg)|*.jpg|Bitmap (*.bmp)|*.bmp");
            EXPECT_TRUE(r.mustExist);
        });
        f.imageButtonClick();
        EXPECT_TRUE(f.picture().isNull());
        script.expectOpenFile(path("LOGO.JPG"));
        f.imageButtonClick();
        ASSERT_EQ(f.picture().size(), QSize(30, 12));
        // The sample shows it at once, at its place.
        const auto& items = f.GmPreview1->document().items(1);
        auto logoItem = std::find_if(items.begin(), items.end(),
                                     [](const PrintItem& it) { return it.kind == PrintItemKind::Picture; });
        ASSERT_NE(logoItem, items.end());
        EXPECT_NEAR(mm(logoItem->x1), 10, 1e-6);
        EXPECT_NEAR(mm(logoItem->y1), 5, 1e-6);
        script.verifyAllShown();
        showAndClose<TReceiptForm>(f, [](TReceiptForm&) {});
    }
    ReceiptSetup r = pageRecord();
    ASSERT_GT(r.image.length(), 100);
    EXPECT_EQ(decodeJpeg(std::string(reinterpret_cast<const char*>(r.image.data()), r.image.length())).size(),
              QSize(30, 12));
    {
        TReceiptForm f;
        EXPECT_EQ(f.picture().size(), QSize(30, 12));
        ModalScript script;
        script.expectOpenFile(path("LOGO.BMP"));
        f.imageButtonClick();
        EXPECT_EQ(qGreen(f.picture().pixel(3, 3)), 128);
        script.verifyAllShown();
        f.deleteImageButtonClick();
        EXPECT_TRUE(f.picture().isNull());
        showAndClose<TReceiptForm>(f, [](TReceiptForm&) {});
    }
    EXPECT_TRUE(pageRecord().image.empty());
}

TEST_F(LayoutScreens, FontButtonsChangeTheFontTheSampleAndTheRecord) {
    TReceiptForm f;
    FontChoice chosen;
    chosen.font = qFont(layoutFont(30, false, false, "Kai").font);
    chosen.color = clRed;
    showAndClose<TReceiptForm>(f, [&](TReceiptForm& s) {
        ModalScript fonts;
        fonts.expectFont(chosen).expectFont(std::nullopt);
        clickButton(s.addressFont);
        const PrintItem* line = findText(s.GmPreview1->document(), "台北市中正區重慶南路一段 122 號 3 樓");
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->font.face, "Kai");
        EXPECT_EQ(line->font.size, 22.5);  // 30 pixels
        EXPECT_EQ(line->font.color, qRgb(255, 0, 0));
        clickButton(s.titleFont);  // cancelled: the title keeps its font
        EXPECT_TRUE(findText(s.GmPreview1->document(), "收據")->font.bold);
        fonts.verifyAllShown();
    });
    ReceiptSetup r = pageRecord();
    const LogFont address = LogFont::fromBytes(std::string(reinterpret_cast<const char*>(r.addressFont.data()), 60));
    EXPECT_EQ(address.faceName, "Kai");
    EXPECT_EQ(address.height, -30);
    EXPECT_EQ(static_cast<TColor>(r.addressColor), clRed);
}

TEST_F(LayoutScreens, PrintingPrintsTheSampleOnTheChosenPrinter) {
    TPOSReceiptForm roll;
    chooseItem(roll.printer, 1);
    pressKey(&roll, Qt::Key_F11);
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].printer, "Roll");
    EXPECT_EQ(currentPrinterIndex(), 1);

    TReceiptForm page;
    chooseItem(page.printer, 0);
    pressKey(&page, Qt::Key_F11);
    ASSERT_EQ(jobs.size(), 2u);
    EXPECT_EQ(jobs[1].printer, "Office");
    EXPECT_EQ(jobs[1].paper, PaperSize::A4);
    EXPECT_EQ(page.GmPreview1->document().paperSize(), PaperSize::Custom);
}
