#include "platform/forms/FieldKind.h"
#include "platform/forms/FontBox.h"
#include "platform/forms/LogFont.h"
#include "platform/forms/PrinterBox.h"
#include "support/FormDriver.h"
#include "support/ModalScript.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>
#include <string>
#include <vector>

namespace {

LogFont stored(int height, int weight, bool italic, bool underline, bool strikeOut, const std::string& face) {
    LogFont lf;
    lf.height = height;
    lf.weight = weight;
    lf.italic = italic ? 1 : 0;
    lf.underline = underline ? 1 : 0;
    lf.strikeOut = strikeOut ? 1 : 0;
    lf.faceName = face;
    return logFont(qFont(lf));  // as a layout reads it back
}

// Shows the box through the script; `answer` acts on it while it shows.
template <class Box>
int show(Box& box, std::function<void(Box&)> answer) {
    ModalScript script;
    script.expectForm<Box>([&](Box& b) { answer(b); });
    const int result = box.ShowModal();
    script.verifyAllShown();
    return result;
}

}  // namespace

// OK with nothing changed gives back the font as it came, whatever the box
// shows of it: a face the system lacks, a pixel height of no whole number of
// points, a weight between normal and bold, a colour of no standard name.
TEST(FontBox, OkWithNothingChangedGivesBackTheStartFont) {
    struct Case {
        LogFont font;
        TColor color;
        std::string family, style, size, colorName;
        bool strikeOut, underline;
    };
    const Case cases[] = {
        {stored(-30, 700, true, true, true, "Kai"), clRed, "Kai", "粗斜體", "23", "紅色", true, true},
        {stored(-16, 400, false, false, false, "細明體"), clBlack, "細明體", "標準", "12", "黑色", false, false},
        {stored(-19, 500, true, false, true, "WenQuanYi Micro Hei"), 0x123456, "WenQuanYi Micro Hei", "斜體", "14",
         "自訂", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.font.faceName);
        TFontBox box(FontChoice{qFont(c.font), c.color});
        EXPECT_EQ(box.caption(), "字型");
        EXPECT_EQ(box.family->text(), c.family);
        EXPECT_EQ(box.style->text(), c.style);
        EXPECT_EQ(box.size->text(), c.size);
        EXPECT_EQ(box.strikeOut->isChecked(), c.strikeOut);
        EXPECT_EQ(box.underline->isChecked(), c.underline);
        EXPECT_EQ(box.color->text(), c.colorName);
        EXPECT_EQ(box.color->count(), c.colorName == "自訂" ? 17 : 16);
        ASSERT_EQ(show<TFontBox>(box, [](TFontBox& b) { pressKey(&b, Qt::Key_F10); }), mrOk);
        EXPECT_EQ(logFont(box.choice().font), c.font);
        EXPECT_EQ(box.choice().color, c.color);
    }
}

// What the clerk changes is taken: a size typed by hand in whole points (kept
// as points through the stored record), the style, an effect, the colour.
TEST(FontBox, TakesASizeTypedByHandAndTheChosenStyleEffectsAndColour) {
    const LogFont start = stored(-30, 400, false, false, false, "Kai");
    TFontBox box(FontChoice{qFont(start), clBlack});
    ASSERT_EQ(show<TFontBox>(box,
                             [](TFontBox& b) {
                                 enter(b.size, "14");
                                 chooseItem(b.style, 2);  // 粗體
                                 clickButton(b.underline);
                                 chooseItem(b.color, 12);  // 藍色
                                 EXPECT_EQ(b.sample->font().pointSize(), 14);
                                 EXPECT_TRUE(b.sample->font().bold());
                                 pressKey(&b, Qt::Key_F10);
                             }),
              mrOk);
    const FontChoice chosen = box.choice();
    EXPECT_EQ(chosen.font.pointSize(), 14);
    EXPECT_EQ(chosen.color, clBlue);
    const LogFont kept = logFont(chosen.font);
    EXPECT_EQ(kept.faceName, "Kai");
    EXPECT_EQ(kept.height, -19);
    EXPECT_EQ(kept.weight, 700);
    EXPECT_EQ(kept.underline, 1);
    EXPECT_EQ(kept.italic, 0);
    // Read back, the layout's font shows the size chosen.
    TFontBox again(FontChoice{qFont(kept), chosen.color});
    EXPECT_EQ(again.size->text(), "14");
    EXPECT_EQ(again.style->text(), "粗體");
    EXPECT_EQ(again.color->text(), "藍色");
}

// A size that is no whole number of points from 1 to 512 is refused with the
// box, by its Enter or by OK, and the size shown before stays; so is a
// scanned code, which never becomes the size.
TEST(FontBox, ASizeOutOfRangeOrNoWholeNumberIsRefusedAndTheSizeBeforeStays) {
    TFontBox box(FontChoice{qFont(stored(-30, 400, false, false, false, "Kai")), clBlack});
    ModalScript script;
    script.expectForm<TFontBox>([&](TFontBox& b) {
        enter(b.size, "12");
        for (const char* typed : {"1250", "70001", "0", "513", "12.5", "-3", "abc", ""}) {
            SCOPED_TRACE(typed);
            script.expectPlainMessage(fontSizeRefusal);
            enter(b.size, typed);
            script.verifyAllShown();
            EXPECT_EQ(b.size->text(), "12");
        }
        script.expectPlainMessage(fontSizeRefusal);
        typeInto(b.size, "1250");
        pressKey(&b, Qt::Key_F10);
        script.verifyAllShown();
        EXPECT_TRUE(b.isShowingModal());
        EXPECT_EQ(b.size->text(), "12");

        b.size->setFocus(Qt::MouseFocusReason);
        b.size->selectAll();
        script.expectPlainMessage(fontSizeRefusal);
        enterFromDevice(&b, "1250");
        script.verifyAllShown();
        EXPECT_TRUE(b.isShowingModal());
        EXPECT_EQ(b.size->text(), "12");
        pressKey(&b, Qt::Key_F10);
    });
    ASSERT_EQ(box.ShowModal(), mrOk);
    EXPECT_EQ(box.choice().font.pointSize(), 12);
}

TEST(FontBox, CancelGivesNothingBack) {
    TFontBox box(FontChoice{qFont(stored(-30, 400, false, false, false, "Kai")), clBlack});
    EXPECT_EQ(show<TFontBox>(box,
                             [](TFontBox& b) {
                                 enter(b.size, "14");
                                 pressKey(&b, Qt::Key_F12);
                             }),
              mrCancel);
}

TEST(PrinterBox, GivesTheChosenPrinterOrNone) {
    const std::vector<std::string> printers{"POS-58", "HP LaserJet", "標籤機"};
    TPrinterBox box(printers, 1);
    EXPECT_EQ(box.printer->text(), "HP LaserJet");
    ASSERT_EQ(show<TPrinterBox>(box,
                                [](TPrinterBox& b) {
                                    chooseItem(b.printer, 2);
                                    pressKey(&b, Qt::Key_F10);
                                }),
              mrOk);
    EXPECT_EQ(box.chosen(), 2);

    TPrinterBox outOfList(printers, 7);
    EXPECT_EQ(outOfList.chosen(), 0);
}

// Without a handler the modal host shows the program's own boxes in their
// own modal loop and answers what they answer.
TEST(ChooserBoxes, TheModalHostShowsTheProgramsOwnBoxes) {
    // Answers the box the host shows next; closes it should the keys not.
    auto answerNextBox = [](std::function<void(QWidget&)> keys) {
        QTimer::singleShot(0, [keys] {
            auto* box = qobject_cast<Form*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            keys(*box);
            if (box->isShowingModal()) {
                ADD_FAILURE() << "the box stayed open";
                box->closeForm();
            }
        });
    };
    ModalHandler* scripted = setModalHandler(nullptr);

    answerNextBox([](QWidget& box) {
        auto* b = dynamic_cast<TPrinterBox*>(&box);
        ASSERT_NE(b, nullptr);
        chooseItem(b->printer, 1);
        pressKey(&box, Qt::Key_F10);
    });
    EXPECT_EQ(choosePrinter({"A", "B"}, 0), 1);
    answerNextBox([](QWidget& box) { pressKey(&box, Qt::Key_F12); });
    EXPECT_EQ(choosePrinter({"A", "B"}, 0), -1);
    EXPECT_EQ(choosePrinter({}, 0), -1);

    answerNextBox([](QWidget& box) {
        auto* b = dynamic_cast<TFontBox*>(&box);
        ASSERT_NE(b, nullptr);
        enter(b->size, "14");
        pressKey(&box, Qt::Key_F10);
    });
    std::optional<FontChoice> font = chooseFont(FontChoice{qFont(stored(-30, 400, false, false, false, "Kai")), clRed});
    ASSERT_TRUE(font);
    EXPECT_EQ(font->font.pointSize(), 14);
    EXPECT_EQ(font->color, clRed);
    answerNextBox([](QWidget& box) { pressKey(&box, Qt::Key_F12); });
    EXPECT_FALSE(chooseFont(FontChoice{}));

    setModalHandler(scripted);
}

// Every part of Qt's file dialog a key reaches has its kind: the name typed
// is a text, the folder and type drop-downs and the lists are choices, its
// buttons commands.
TEST(ChooserBoxes, TheFileDialogsPartsHaveTheirKinds) {
    QFileDialog dialog(nullptr);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setNameFilters({"Comma 分隔檔案 (*.csv)", "Excel File (*.xls)"});
    giveFileDialogKinds(dialog);

    auto* name = dialog.findChild<QLineEdit*>("fileNameEdit");
    ASSERT_NE(name, nullptr);
    ASSERT_NE(kindOf(name), nullptr);
    EXPECT_EQ(kindOf(name)->of, FieldKind::Text);
    const auto edits = dialog.findChildren<QLineEdit*>();
    const auto lists = dialog.findChildren<QComboBox*>();
    const auto views = dialog.findChildren<QAbstractItemView*>();
    EXPECT_GE(lists.size(), 2);
    EXPECT_GE(views.size(), 2);
    for (QWidget* part : edits) EXPECT_NE(kindOf(part), nullptr) << part->objectName().toStdString();
    for (QWidget* part : lists) {
        ASSERT_NE(kindOf(part), nullptr) << part->objectName().toStdString();
        EXPECT_EQ(kindOf(part)->of, FieldKind::Choice) << part->objectName().toStdString();
    }
    for (QWidget* part : views) {
        ASSERT_NE(kindOf(part), nullptr) << part->objectName().toStdString();
        EXPECT_EQ(kindOf(part)->of, FieldKind::Choice) << part->objectName().toStdString();
    }
    const auto buttons = dialog.findChildren<QAbstractButton*>();
    EXPECT_GE(buttons.size(), 3);  // 開啟, 取消 and the folder moves
    for (QWidget* part : buttons) {
        ASSERT_NE(kindOf(part), nullptr) << part->objectName().toStdString();
        EXPECT_EQ(kindOf(part)->of, FieldKind::Command) << part->objectName().toStdString();
    }
}

// A scan typed into the folder drop-down (尋找於) or the list of files moves
// to no other folder and picks no file: with no scan field above, it is
// refused with one box.
TEST(ChooserBoxes, AScanIntoTheFileDialogChoosesNoFolderOrFile) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    ASSERT_TRUE(QDir(folder.path()).mkdir("usr"));
    QFileDialog dialog(nullptr);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    giveFileDialogKinds(dialog);
    dialog.setDirectory(folder.path());
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    auto* lookIn = dialog.findChild<QComboBox*>("lookInCombo");
    auto* files = dialog.findChild<QAbstractItemView*>("listView");
    ASSERT_NE(lookIn, nullptr);
    ASSERT_NE(files, nullptr);
    ModalScript script;
    for (QWidget* part : std::initializer_list<QWidget*>{lookIn, files}) {
        for (const std::string code : {"/usr", "usr", "/"}) {
            SCOPED_TRACE(part->objectName().toStdString() + " " + code);
            part->setFocus(Qt::MouseFocusReason);
            script.expectPlainMessage(noScanFieldText);
            enterFromDevice(&dialog, code, KeyTimes{2});
            script.verifyAllShown();
            EXPECT_EQ(QDir(dialog.directory()).canonicalPath(), QDir(folder.path()).canonicalPath());
            EXPECT_TRUE(dialog.isVisible());
        }
    }
}
