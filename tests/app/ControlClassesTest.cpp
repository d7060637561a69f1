// Every control a person changes, every button and every box is made as a
// class of the forms layer (platform/forms), which gives it its kind where it
// is made (FieldKind.h). A Qt input widget, button or dialog made anywhere
// else would be one the scan guard knows nothing of: the sources hold none.
#include "ProgramSources.h"

#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string>
#include <vector>

namespace {

// The Qt classes only the forms layer makes.
const std::set<std::string> formsLayerOnly = {
    // typed into or chosen from
    "QLineEdit", "QTextEdit", "QPlainTextEdit", "QTextBrowser", "QComboBox", "QFontComboBox", "QAbstractSpinBox",
    "QSpinBox", "QDoubleSpinBox", "QDateEdit", "QTimeEdit", "QDateTimeEdit", "QKeySequenceEdit", "QSlider", "QDial",
    "QScrollBar", "QCalendarWidget", "QListWidget", "QListView", "QTreeWidget", "QTreeView", "QTableWidget",
    "QTableView", "QColumnView", "QUndoView",
    // pressed, ticked or chosen
    "QAbstractButton", "QPushButton", "QToolButton", "QCheckBox", "QRadioButton", "QCommandLinkButton",
    "QDialogButtonBox",
    // boxes
    "QDialog", "QMessageBox", "QFileDialog", "QInputDialog", "QColorDialog", "QFontDialog", "QProgressDialog",
    "QErrorMessage", "QWizard", "QPrintDialog", "QPageSetupDialog", "QPrintPreviewDialog", "QAbstractPrintDialog"};
// Of them, the boxes a static call opens (QMessageBox::information).
const std::set<std::string> openedByACall = {"QMessageBox", "QFileDialog",  "QInputDialog",
                                             "QColorDialog", "QFontDialog", "QErrorMessage"};
// Templates that make what they are given.
const std::set<std::string> makers = {"make_unique", "make_shared", "optional"};

// The word that ends just before `at`, spaces between, or "".
std::string wordBefore(const std::string& code, std::size_t at) {
    while (at > 0 && std::isspace(static_cast<unsigned char>(code[at - 1]))) --at;
    std::size_t start = at;
    while (start > 0 && isIdentifierChar(code[start - 1])) --start;
    return code.substr(start, at - start);
}

// The character before `at` that is no space, or '\0'.
char charBefore(const std::string& code, std::size_t at) {
    while (at > 0 && std::isspace(static_cast<unsigned char>(code[at - 1]))) --at;
    return at > 0 ? code[at - 1] : '\0';
}

// Where the file makes one of those classes, as "file:line: QClass": by new,
// by a maker template, as an object (a variable or a member), as a
// temporary or a base's construction, by a static call that opens a box, or
// as the base of its own class.
std::set<std::string> qtControlsMade(const SourceFile& file) {
    std::set<std::string> made;
    const std::string& code = file.code;
    forEachWord(code, [&](const std::string& word, std::size_t start, std::size_t end) {
        if (!formsLayerOnly.count(word)) return;
        const std::size_t next = skipSpace(code, end);
        const char after = next < code.size() ? code[next] : '\0';
        bool makes = wordBefore(code, start) == "new" || after == '(' || after == '{' ||
                     (charBefore(code, start) == '<' &&
                      makers.count(wordBefore(code, code.rfind('<', start)))) ||
                     (isIdentifierChar(after) && !std::isdigit(static_cast<unsigned char>(after)));
        if (!makes && openedByACall.count(word) && code.compare(next, 2, "::") == 0) {
            const std::size_t call = skipSpace(code, next + 2);
            std::size_t callEnd = call;
            while (callEnd < code.size() && isIdentifierChar(code[callEnd])) ++callEnd;
            makes = callEnd > call && std::islower(static_cast<unsigned char>(code[call])) &&
                    skipSpace(code, callEnd) < code.size() && code[skipSpace(code, callEnd)] == '(';
        }
        if (makes) made.insert(file.path + ":" + std::to_string(lineOf(code, start)) + ": " + word);
    });
    for (const ClassHead& head : classHeads({file}))
        for (const std::string& base : head.bases)
            if (formsLayerOnly.count(base)) made.insert(head.where + ": " + base);
    return made;
}

TEST(ControlClasses, OnlyTheFormsLayerMakesAQtControlButtonOrBox) {
    std::set<std::string> made;
    for (const SourceFile& file : programSources())
        if (file.path.rfind("platform/forms/", 0) != 0) made.merge(qtControlsMade(file));
    EXPECT_EQ(made, std::set<std::string>{});
}

// Each way of making one is found; the forms layer's classes and a Qt class
// only named (a pointer, a cast, a signal, a value) are not.
TEST(ControlClasses, EachWayOfMakingOneIsFoundAndNamingOneIsNot) {
    struct Case {
        const char* code;
        std::set<std::string> found;
    };
    const Case cases[] = {
        {"auto* b = new QPushButton(\"確定\", this);", {"new.cpp:1: QPushButton"}},
        {"check = new QCheckBox;", {"new.cpp:1: QCheckBox"}},
        {"auto* m =\n    new QPlainTextEdit(this);", {"new.cpp:2: QPlainTextEdit"}},
        {"auto box = std::make_unique<QMessageBox>(icon, title, text);", {"new.cpp:1: QMessageBox"}},
        {"auto chooser = std::make_shared< QFileDialog >(this);", {"new.cpp:1: QFileDialog"}},
        {"std::optional<QRadioButton> pick;", {"new.cpp:1: QRadioButton"}},
        {"QDialog dialog(this);", {"new.cpp:1: QDialog"}},
        {"QFileDialog chooser{this};", {"new.cpp:1: QFileDialog"}},
        {"class Box {\n    QLineEdit edit;\n};", {"new.cpp:2: QLineEdit"}},
        {"if (QInputDialog(this).exec()) {}", {"new.cpp:1: QInputDialog"}},
        {"class Picker : public QListWidget {};", {"new.cpp:1: QListWidget"}},
        {"struct Tool final : Base, protected QToolButton {};", {"new.cpp:1: QToolButton"}},
        {"Tool::Tool(QWidget* p) : QToolButton(p) {}", {"new.cpp:1: QToolButton"}},
        {"QMessageBox::information(this, \"標題\", \"文字\");", {"new.cpp:1: QMessageBox"}},
        {"const QString f = QFileDialog::getOpenFileName(this);", {"new.cpp:1: QFileDialog"}},
        {"auto* b = new PushButton(\"確定\", this);\n"
         "auto* m = new Memo(this, FieldKind::Text);\n"
         "CheckBox cash(\"現金\");\n"
         "class MenuButton : public ToolButton {};",
         {}},
        {"QPushButton* ok = addButton(this, {8, 8}, 80);\n"
         "if (auto* e = qobject_cast<QLineEdit*>(w)) e->selectAll();\n"
         "for (QComboBox* c : findChildren<QComboBox*>()) {}\n"
         "std::vector<QPushButton*> keys;\n"
         "std::unique_ptr<QMessageBox> box = makeStandardBox(kind, text);\n"
         "void choose(QLineEdit& edit, const QDialog* box);",
         {}},
        {"connect(b, &QPushButton::clicked, this, [] {});\n"
         "box.button(QMessageBox::Yes);\n"
         "dlg.setOption(QFileDialog::DontUseNativeDialog);\n"
         "QLineEdit::keyPressEvent(e);",
         {}},
        {"#include <QDialog>\n"
         "class QCheckBox;\n"
         "label->setText(\"new QPushButton(this)\");\n"
         "// QDialog dialog(this);\n"
         "QPushButtonRow row;\n"
         "MyQDialog d(this);",
         {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(qtControlsMade({"new.cpp", withoutComments(c.code)}), c.found) << c.code;
}

}  // namespace
