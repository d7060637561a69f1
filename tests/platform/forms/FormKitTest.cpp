#include "platform/db/Types.h"
#include "platform/forms/Form.h"
#include "platform/forms/GridColumns.h"
#include "platform/forms/Layout.h"
#include "platform/forms/QtTranslations.h"
#include "platform/forms/TypedNumber.h"
#include "platform/text/Convert.h"
#include "support/FormDriver.h"
#include "support/GridReader.h"
#include "support/ModalScript.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTranslator>

namespace {

// A dialog with a field chain whose handlers move forward on Enter and Tab.
class ChainDialog : public Form {
public:
    ChainDialog() {
        setFixedSize(400, 200);
        first = labelledEdit(this, "由:", {10, 10}, 40, 80, FieldKind::Text).edit;
        second = labelledEdit(this, "到:", {10, 40}, 40, 80, FieldKind::Text).edit;
        third = addEdit(this, {10, 70}, 80, FieldKind::Text);
        for (Edit* e : {first, second})
            onKey(e, [this](const KeyPress& k) {
                if (!k.isEnter() && !k.isTab()) return false;
                ++forwardMoves;
                focusNextChild();
                return true;
            });
        pair = addOkCancel(this, {10, 120}, 100);
    }
    Edit* first;
    Edit* second;
    Edit* third;
    OkCancel pair{};
    int forwardMoves = 0;
};

}  // namespace

TEST(FormKit, ShiftTabGoesBackWhileTabAndEnterKeepTheirChain) {
    ChainDialog d;
    d.show();
    QApplication::setActiveWindow(&d);
    pressKey(d.first, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), d.second);
    pressKey(d.second, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), d.third);
    EXPECT_EQ(d.forwardMoves, 2);

    // From a field with its own forward handler, too.
    pressKey(d.second, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), d.first);
    pressKey(d.second, Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), d.first);
    EXPECT_EQ(d.forwardMoves, 2);
}

TEST(FormKit, EscIsTheCancelButtonUnlessAFieldTakesItOrTheButtonIsOff) {
    ChainDialog d;
    ModalScript script;
    script.expectForm<ChainDialog>([](ChainDialog& f) {
        pressKey(f.first, Qt::Key_Escape);
        EXPECT_FALSE(f.isShowingModal());
    });
    EXPECT_EQ(d.ShowModal(), mrCancel);

    script.expectForm<ChainDialog>([](ChainDialog& f) {
        f.pair.no->setEnabled(false);
        pressKey(f.first, Qt::Key_Escape);
        EXPECT_TRUE(f.isShowingModal());
        f.pair.no->setEnabled(true);
        // A field that gives Esc its own meaning keeps it.
        f.onKey(f.second, [](const KeyPress& k) { return k.key == Qt::Key_Escape; });
        pressKey(f.second, Qt::Key_Escape);
        EXPECT_TRUE(f.isShowingModal());
        pressKey(&f, Qt::Key_F10);
    });
    EXPECT_EQ(d.ShowModal(), mrOk);
    script.verifyAllShown();
    EXPECT_EQ(d.pair.yesButton->text().toStdString(), "確定 F10");
    EXPECT_EQ(d.pair.noButton->text().toStdString(), "取消 F12");
}

TEST(FormKit, TypedIntegersAreCheckedAgainstTheStoredFieldAndANarrowerRangeFirst) {
    const NumberRange position{0, 100, "位置必須在0至100."};
    struct Case {
        const char* text;
        int width;  // bytes of the stored field
        bool narrower;
        const char* message;  // "" when accepted
    };
    const Case cases[] = {
        {"127", 1, false, ""},
        {"128", 1, false, "數值錯誤."},
        {"-128", 1, false, ""},
        {"-129", 1, false, "數值錯誤."},
        {" 150 ", 1, false, "數值錯誤."},
        {"32767", 2, false, ""},
        {"32768", 2, false, "數值錯誤."},
        {"-32769", 2, false, "數值錯誤."},
        {"2147483647", 4, false, ""},
        {"2147483648", 4, false, "數值錯誤."},
        {"-99999999999999999999999", 4, false, "數值錯誤."},
        {"100", 1, true, ""},
        {"101", 1, true, "位置必須在0至100."},
        {"-1", 1, true, "位置必須在0至100."},
        {"200", 1, true, "位置必須在0至100."},  // the narrower message comes first
    };
    for (const auto& c : cases) {
        std::optional<NumberRange> narrower;
        if (c.narrower) narrower = position;
        TypedNumber n = c.width == 1   ? checkTypedInt<int1>(c.text, narrower)
                        : c.width == 2 ? checkTypedInt<int2>(c.text, narrower)
                                       : checkTypedInt<int4>(c.text, narrower);
        EXPECT_EQ(n.message, c.message) << c.text;
        EXPECT_EQ(static_cast<bool>(n), std::string(c.message).empty()) << c.text;
    }
    EXPECT_EQ(checkTypedInt<int1>("-7").value, -7);
    EXPECT_THROW(checkTypedInt<int1>("1O"), EConvertError);
    EXPECT_THROW(checkTypedInt<int1>(""), EConvertError);
    EXPECT_EQ(checkTypedInt<int2>("３２７６８").message, "數值錯誤.");  // full-width digits are digits
}

namespace {
enum class DemoCol { Name, Copies, Id, Count };
constexpr GridColumns<DemoCol> demoColumns{{{"名稱", 120}, {"共", 30}, {"", 0}}};
}  // namespace

TEST(FormKit, NamedColumnsAreLaidWithTheirHeadingsAndIdsReadBack) {
    StringGrid grid;
    std::vector<GridRow<DemoCol>> rows(2);
    rows[0][DemoCol::Name] = "火影";
    rows[0][DemoCol::Copies] = "3";
    rows[0][DemoCol::Id] = idText(dbReference<int>(42));
    rows[1][DemoCol::Name] = "三國";
    rows[1][DemoCol::Id] = "not an id";
    layGrid(&grid, demoColumns, rows);

    EXPECT_EQ(grid.colCount(), 3);
    EXPECT_EQ(grid.fixedRows(), 1);
    EXPECT_EQ(grid.fixedCols(), 0);
    EXPECT_EQ(grid.colWidth(colIndex(DemoCol::Id)), 0);
    EXPECT_EQ(gridRows(&grid, {"名稱", "共"}), (GridTexts{{"火影", "3"}, {"三國", ""}}));
    EXPECT_EQ(gridCell(&grid, DemoCol::Name, 2), "三國");
    EXPECT_EQ((rowReference<int>(&grid, DemoCol::Id, 1)).getOid(), 42u);
    EXPECT_EQ(rowId(&grid, colIndex(DemoCol::Id), 2), 0u);
    EXPECT_EQ(rowId(&grid, colIndex(DemoCol::Id), 0), 0u);  // the heading row
    EXPECT_EQ(rowId(&grid, colIndex(DemoCol::Id), 3), 0u);

    // Laid again with no rows: the old rows are gone, the heading stays a heading.
    layGrid(&grid, demoColumns, std::vector<GridRow<DemoCol>>{});
    EXPECT_EQ(gridRowCount(&grid), 0);
    EXPECT_EQ(grid.cell(0, 0), "名稱");
    EXPECT_EQ(grid.cellLook(0, 0).background, grid.fixedColor());
    layGrid(&grid, demoColumns, rows);
    layGrid(&grid, demoColumns, std::vector<GridRow<DemoCol>>(1));
    EXPECT_EQ(gridColumn(&grid, DemoCol::Name), (std::vector<std::string>{""}));
}

TEST(QtTranslations, FileDialogsSpeakChinese) {
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (!QFileInfo::exists(folder + "/qtbase_zh_TW.qm"))
        GTEST_SKIP() << "Qt's translations are not installed here (scripts/install-deps installs them)";
    ASSERT_TRUE(installQtTranslations());
    QFileDialog open(nullptr);
    open.setOption(QFileDialog::DontUseNativeDialog);
    open.setAcceptMode(QFileDialog::AcceptOpen);
    QFileDialog save(nullptr);
    save.setOption(QFileDialog::DontUseNativeDialog);
    save.setAcceptMode(QFileDialog::AcceptSave);
    for (QFileDialog* d : {&open, &save}) {
        std::vector<QString> texts{d->windowTitle(), d->labelText(QFileDialog::LookIn),
                                   d->labelText(QFileDialog::FileName), d->labelText(QFileDialog::Reject)};
        auto* box = d->findChild<QDialogButtonBox*>();
        ASSERT_NE(box, nullptr);
        for (QAbstractButton* b : box->buttons()) texts.push_back(b->text());
        for (const QString& t : texts) {
            EXPECT_FALSE(t.isEmpty());
            // Mnemonics such as "(&S)" keep their Latin key letter.
            const QString words = QString(t).remove(QRegularExpression("\\(&.\\)"));
            bool latin = false;
            for (QChar c : words) latin = latin || (c.isLetter() && c.unicode() < 0x80);
            EXPECT_FALSE(latin) << t.toStdString();
        }
    }
    for (auto* t : QCoreApplication::instance()->findChildren<QTranslator*>()) {
        QCoreApplication::removeTranslator(t);
        delete t;
    }
}

TEST(FormKit, AGridShowsScrollBarsOnlyWhenItsCellsDoNotFit) {
    StringGrid grid;
    grid.resize(200, 120);
    setUpGrid(&grid, demoColumns, 2);
    grid.show();
    QApplication::processEvents();
    EXPECT_FALSE(grid.verticalScrollBar()->isVisible());
    EXPECT_FALSE(grid.horizontalScrollBar()->isVisible());

    setUpGrid(&grid, demoColumns, 30);
    QApplication::processEvents();
    EXPECT_TRUE(grid.verticalScrollBar()->isVisible());
    EXPECT_FALSE(grid.horizontalScrollBar()->isVisible());
    grid.setColWidth(0, 400);
    QApplication::processEvents();
    EXPECT_TRUE(grid.horizontalScrollBar()->isVisible());

    setUpGrid(&grid, demoColumns, 1);
    QApplication::processEvents();
    EXPECT_FALSE(grid.verticalScrollBar()->isVisible());
}
