// The screen checks find a faint text however it was coloured (by the
// palette, by a style sheet on the control or on the panel behind it), and
// a grid's cell cut by its column.
#include "platform/forms/StringGrid.h"
#include "support/ScreenLook.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

#include <functional>
#include <string>
#include <tuple>
#include <vector>

namespace {

// A white panel holding one control at its corner.
struct Panel {
    QWidget window;
    Panel() {
        window.resize(320, 120);
        QPalette pal = window.palette();
        pal.setColor(QPalette::Window, Qt::white);
        window.setPalette(pal);
        window.setAutoFillBackground(true);
    }
    template <class W>
    W* add(W* control) {
        control->setParent(&window);
        control->setGeometry(10, 10, 240, control->inherits("QGroupBox") || control->inherits("QAbstractScrollArea") ? 90 : 30);
        return control;
    }
};

QPalette withColor(QPalette pal, QPalette::ColorRole role, QColor color) {
    pal.setColor(role, color);
    return pal;
}

TEST(FaintTexts, MeasuresTheColoursDrawnWhetherPaletteOrStyleSheetGaveThem) {
    struct Case {
        const char* name;
        std::function<void(Panel&)> lay;
        bool faint;
    };
    // #ff0000 on white reads at 4.0, #c00000 at 6.5; black on #606060 at 3.3.
    const std::vector<Case> cases{
        {"label in the palette's red", [](Panel& p) {
             auto* l = p.add(new QLabel("留言"));
             l->setPalette(withColor(l->palette(), QPalette::WindowText, QColor("#ff0000")));
         }, true},
        {"label in a style sheet's red", [](Panel& p) { p.add(new QLabel("留言"))->setStyleSheet("color: #ff0000;"); }, true},
        {"label in a style sheet's dark red", [](Panel& p) { p.add(new QLabel("留言"))->setStyleSheet("color: #c00000;"); }, false},
        {"black label on its own style sheet's dark ground", [](Panel& p) {
             p.add(new QLabel("留言"))->setStyleSheet("background-color: #606060;");
         }, true},
        {"black label on a panel a style sheet darkened", [](Panel& p) {
             p.add(new QLabel("留言"));
             p.window.setStyleSheet("background-color: #606060;");
         }, true},
        {"field in a style sheet's red", [](Panel& p) {
             p.add(new QLineEdit("2601"))->setStyleSheet("QLineEdit { color: #ff0000; }");
         }, true},
        {"field a style sheet reddens while it has the focus", [](Panel& p) {
             auto* e = p.add(new QLineEdit("2601"));
             e->setStyleSheet("QLineEdit:focus { color: #ff0000; }");
             e->setFocus();
         }, true},
        {"field on a style sheet's dark ground", [](Panel& p) {
             p.add(new QLineEdit("2601"))->setStyleSheet("QLineEdit { background: #606060; color: black; }");
         }, true},
        {"memo in the palette's red", [](Panel& p) {
             auto* m = p.add(new QPlainTextEdit("上次借的漫畫欠一本"));
             m->setPalette(withColor(m->palette(), QPalette::Text, QColor("#ff0000")));
         }, true},
        {"memo in a style sheet's red", [](Panel& p) {
             p.add(new QPlainTextEdit("上次借的漫畫欠一本"))->setStyleSheet("color: #ff0000;");
         }, true},
        {"memo in the palette's dark red", [](Panel& p) {
             auto* m = p.add(new QPlainTextEdit("上次借的漫畫欠一本"));
             m->setPalette(withColor(m->palette(), QPalette::Text, QColor("#c00000")));
         }, false},
        {"button in a style sheet's grey", [](Panel& p) {
             p.add(new QPushButton("確定 F10"))->setStyleSheet("color: #aaaaaa;");
         }, true},
        {"button that is off", [](Panel& p) { p.add(new QPushButton("確定 F10"))->setEnabled(false); }, false},
        {"tick in a style sheet's red", [](Panel& p) { p.add(new QCheckBox("停用"))->setStyleSheet("color: #ff0000;"); }, true},
        {"panel title in a style sheet's red", [](Panel& p) {
             p.add(new QGroupBox("留言"))->setStyleSheet("QGroupBox { color: #ff0000; }");
         }, true},
        {"panel title a style sheet reddens as a part of its own", [](Panel& p) {
             p.add(new QGroupBox("留言"))->setStyleSheet("QGroupBox::title { color: #ff0000; }");
         }, true},
        {"drop-down in a style sheet's red", [](Panel& p) {
             auto* c = p.add(new QComboBox);
             c->addItem("漫畫");
             c->setStyleSheet("QComboBox { color: #ff0000; }");
         }, true},
        {"list in a style sheet's red", [](Panel& p) {
             auto* l = p.add(new QListWidget);
             l->addItem("漫畫");
             l->setStyleSheet("QListWidget { color: #ff0000; }");
         }, true},
        {"the plain controls", [](Panel& p) {
             p.add(new QLabel("留言"));
             p.add(new QLineEdit("2601"))->move(10, 45);
             p.add(new QCheckBox("停用"))->move(10, 80);
         }, false},
    };
    for (const auto& c : cases) {
        Panel panel;
        c.lay(panel);
        panel.window.show();
        const std::vector<std::string> faint = faintTexts(panel.window);
        if (c.faint)
            EXPECT_THAT(faint, testing::SizeIs(1)) << c.name;
        else
            EXPECT_THAT(faint, testing::IsEmpty()) << c.name;
    }
}

// The line names the colours on the screen: the ground a style sheet gave
// the label, not the panel's white that its palette still holds.
TEST(FaintTexts, NamesTheColoursAsDrawn) {
    Panel panel;
    panel.add(new QLabel("留言"))->setStyleSheet("background-color: #606060;");
    panel.window.show();
    // A glyph's inner pixels carry its colour, give or take the smoothing of its edges.
    EXPECT_THAT(faintTexts(panel.window),
                testing::ElementsAre(testing::ContainsRegex("reads at 3\\.[23][0-9]: #0[0-9a-f]{5} on #606060")));
}

TEST(CutCells, NamesACellWiderThanItsColumn) {
    QWidget window;
    window.resize(300, 120);
    auto* grid = new StringGrid(&window);
    grid->setGeometry(0, 0, 300, 120);
    grid->setColCount(2);
    grid->setRowCount(2);
    grid->setFixedRows(1);
    for (auto [col, heading, value] : {std::tuple{0, "期數", "2601-2602"}, std::tuple{1, "數量", "3"}}) {
        grid->setCell(col, 0, heading);
        grid->setCell(col, 1, value);
        grid->setColWidth(col, 50);
    }
    window.show();
    EXPECT_THAT(cutCells(window), testing::ElementsAre(testing::HasSubstr("cell 0,1 \"2601-2602\"")));
    grid->setColWidth(0, 80);
    EXPECT_THAT(cutCells(window), testing::IsEmpty());
}

}  // namespace
