// The receipt tab's layout buttons and the label printing command.
#include "SettingsFixture.h"

#include "printing/BarCodeForm.h"
#include "printing/POSReceiptForm.h"
#include "printing/ReceiptForm.h"

#include <gtest/gtest.h>

namespace {

using ReceiptButtons = SettingsTest;

TEST_F(ReceiptButtons, LayoutButtonsOpenTheLayoutScreensWithTheirSampleDrawn) {
    auto f = openScreen();
    chooseTab(f->PageControl1, f->receipt);
    ModalScript script;
    script.expectForm<TPOSReceiptForm>([](TPOSReceiptForm& roll) {
        EXPECT_NE(roll.receipt(), nullptr);
        EXPECT_GT(roll.GmPreview1->document().items(1).size(), 10u);
        typeInto(roll.chinese, "阿明書屋");
        pressKey(&roll, Qt::Key_F12);
    });
    script.expectForm<TReceiptForm>([](TReceiptForm& page) {
        EXPECT_NE(page.receipt(), nullptr);
        typeInto(page.row, "12");
        pressKey(&page, Qt::Key_F12);
    });
    EXPECT_TRUE(clickButton(f->receipt->posButton));
    EXPECT_TRUE(clickButton(f->receipt->a4Button));
    script.verifyAllShown();
    // Stored in the screen's open transaction, for its own close to commit.
    EXPECT_EQ(onlyRecord<POSReceiptSetup>().chinese, "阿明書屋");
    EXPECT_EQ(onlyRecord<ReceiptSetup>().row, 12);
}

TEST_F(ReceiptButtons, LabelScreenLoadsItsFileAndWritesItBackHoweverItCloses) {
    LabelSettings s;
    s.start = 2000;
    ASSERT_TRUE(writeLabelFile(path("KavBarcode.cfg"), s, LabelFonts{}));
    auto f = openScreen();
    ModalScript script;
    script.expectForm<TBarCodeForm>([](TBarCodeForm& labels) {
        EXPECT_EQ(labels.value->text(), "2000");
        EXPECT_FALSE(labels.GmPreview1->document().items(1).empty());  // previewed before it shows
        typeInto(labels.value, "3000");
        return mrCancel;
    });
    f->printAction->execute();
    script.verifyAllShown();
    LabelFonts fonts;
    LabelFontsRead read;
    auto back = readLabelFile(path("KavBarcode.cfg"), fonts, read);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->start, 3000);
}

}  // namespace
