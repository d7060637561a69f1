// A census of every control a person changes by keys or presses, in every
// window of the program: a barcode scanner types into whatever has the focus,
// so each such control carries the kind it was made with (FieldKind.h), and
// the kind says what a scan typed into it does. The program makes each as a
// class of the forms layer, whose constructor gives its kind
// (ControlClassesTest): a figure, a choice or a button (a command) passes as
// its class made it. What its class cannot say is checked here: a display is
// never typed into; a code field is a scan field of its window or a search
// named below; a text is named below with the reason a scan typed into it may
// stay; a list's typed cells are judged. A control of no kind (a part of a Qt
// box the forms layer opens), wherever it stands and whatever state it is in,
// fails the census.
//
// Nothing depends on a list kept by hand: the form classes and the settings
// pages are read from the sources and each must be among the windows and
// pages walked (the pages built by choosing every tab of the settings screen
// and of the wizard), the Qt boxes the sources name must be walked or guarded,
// and every text or code a box asks (askText, askCode) is walked with the
// prompt its call passes.
#include "AppFixture.h"
#include "ProgramSources.h"

#include "app/AboutForm.h"
#include "catalogue/BatchInsertForm.h"
#include "catalogue/BookstoreForm.h"
#include "catalogue/HouseForm.h"
#include "catalogue/SearchBookForm.h"
#include "catalogue/UpdatePriceForm.h"
#include "common/CouponForm.h"
#include "common/InputForm.h"
#include "common/MemberCategoryForm.h"
#include "common/NumPadForm.h"
#include "common/PasswordForm.h"
#include "common/TimeForm.h"
#include "common/YesNoForm.h"
#include "counter/LendForm.h"
#include "counter/ReserveForm.h"
#include "counter/ReturnForm.h"
#include "members/HistoryListForm.h"
#include "members/MemberForm.h"
#include "members/SearchMemberForm.h"
#include "platform/forms/Controls.h"
#include "platform/forms/FontBox.h"
#include "platform/forms/Form.h"
#include "platform/forms/ModalHost.h"
#include "platform/forms/PrinterBox.h"
#include "platform/forms/ScanFocus.h"
#include "platform/forms/StringGrid.h"
#include "printing/BarCodeForm.h"
#include "printing/ListForm.h"
#include "printing/MemberBarcodeForm.h"
#include "printing/POSReceiptForm.h"
#include "printing/PrintPreviewForm.h"
#include "printing/ReceiptForm.h"
#include "reports/ReportForm.h"
#include "sales/DeleteSaleForm.h"
#include "sales/InForm.h"
#include "sales/OutForm.h"
#include "sales/SearchSaleForm.h"
#include "settings/SettingsPages.h"
#include "settings/SetupForm.h"
#include "settings/SystemForm.h"
#include "support/FormDriver.h"
#include "support/ModalScript.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>

#include <cxxabi.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <typeinfo>
#include <vector>

namespace {

namespace fs = std::filesystem;

// ----- what the census accepts, and why ------------------------------------------

// A field by the window it stands in and its caption, and the reason it
// passes.
struct Named {
    const char* window;
    const char* caption;
    const char* reason;
};

// The file chooser's window in the census; its parts go by their object's
// names (captionOf).
constexpr const char* fileChooser = "檔案選擇";

// Texts a person types: no figure, and no code the shop scans, so a scan
// typed into one may stay there.
const Named namedTexts[] = {
    {"租借服務", "留言", "a note to the member, typed"},
    {"還貨服務", "留言", "a note to the member, typed"},
    {"銷貨", "留言", "a note to the member, typed"},
    {"貨庫", "名稱", "a series' name"},
    {"貨庫", "出版社", "a publisher's name"},
    {"貨庫", "作者", "an author's name"},
    {"進貨", "名稱", "a title's name"},
    {"進貨", "出版社", "a publisher's name"},
    {"進貨", "作者", "an author's name"},
    {"會員資料", "姓名", "a member's name"},
    {"會員資料", "身份證", "an identity card's number, typed from the card"},
    {"會員資料", "住宅", "a telephone number, typed"},
    {"會員資料", "公司", "a telephone number, typed"},
    {"會員資料", "手提", "a telephone number, typed"},
    {"會員資料", "其他", "a telephone number, typed"},
    {"會員資料", "聯絡地址", "an address"},
    {"會員資料", "名稱", "a school's name"},
    {"會員資料", "級別", "a school's class"},
    {"會員資料", "留言", "a note to the member"},
    {"會員資料", "備註", "a remark"},
    {"會員資料", "電郵", "an e-mail address"},
    {"貨庫列表", "名稱", "part of a name to search by"},
    {"貨庫列表", "出版社", "part of a name to search by"},
    {"貨庫列表", "作者", "part of a name to search by"},
    {"銷售貨品列表", "名稱", "part of a name to search by"},
    {"銷售貨品列表", "出版社", "part of a name to search by"},
    {"銷售貨品列表", "作者", "part of a name to search by"},
    {"會員列表", "身份證號碼", "part of an identity card's number to search by"},
    {"會員列表", "住宅/手提電話", "part of a telephone number to search by"},
    {"會員列表", "會員名稱", "part of a name to search by"},
    {"租借記錄", "尋找貨名", "part of a name to search by"},
    {"系統控制", "類別", "a new category's name"},
    {"系統控制", "舊密碼", "a password"},
    {"系統控制", "新密碼", "a password"},
    {"系統控制", "確認新密碼", "a password"},
    {"安裝", "類別", "a new category's name"},
    {"安裝", "舊密碼", "a password (its tab stays hidden in the wizard)"},
    {"安裝", "新密碼", "a password (its tab stays hidden in the wizard)"},
    {"安裝", "確認新密碼", "a password (its tab stays hidden in the wizard)"},
    {"會員類別", "會員類別名稱", "a member category's name"},
    {"密碼", "密碼", "a password"},
    {"輸入字串", "請輸入顯示字樣", "the caption the catalogue shows for 出版社 or 作者 (askText)"},
    {"大量加入", "條碼字串", "the letters the batch's codes begin with"},
    {"卡沃條碼列印系統", "首字串", "the letters the labels' codes begin with"},
    {"卡沃條碼列印系統", "字串一", "a text printed on the label"},
    {"卡沃條碼列印系統", "字串二", "a text printed on the label"},
    {"卡沃條碼列印系統", "字串三", "a text printed on the label"},
    {"收據格式", "公司名稱 (中)", "the shop's name on the receipt"},
    {"收據格式", "公司名稱 (英)", "the shop's name on the receipt"},
    {"收據格式", "標題", "the receipt's title"},
    {"收據格式", "尾部", "the receipt's foot"},
    {"收據格式", "地址", "the shop's address on the receipt"},
    {fileChooser, "fileNameEdit", "a file's name, typed"},
};

// Code fields that are no scan field of their window: each takes the code it
// searches by, or the code it is for, by its own key, and a scan typed into it
// is that code.
const Named namedSearches[] = {
    {"還貨服務", "會員編號", "a member's number, which serves the member by its own key; stray scans go to 條碼"},
    {"留貨", "會員編號",
     "the member tab's number, which lists the member's holds by its own key; stray scans go to 條碼"},
    {"貨庫", "輸入條碼找尋", "a copy's barcode to find its series by"},
    {"貨庫", "條碼", "a new copy's barcode, scanned from the copy"},
    {"會員資料", "會員編號", "a member's number to find the member by, or a new member's number"},
    {"取消往單", "會員編號 (輸入'0'為非會員), 然後按[Enter]", "a member's number to list the member's sales by"},
    {"取消往單", "貨品條碼", "a barcode to list the sales of its goods by"},
    {"輸入字串", "輸入條碼", "a new copy's barcode (askCode), scanned from the copy"},
};

// Form classes never shown by themselves, each the frame of the screens the
// walk shows.
struct NamedClass {
    const char* name;
    const char* reason;
};
const NamedClass baseForms[] = {
    {"RecordScreen", "the frame of 貨庫, 會員資料 and 進貨"},
    {"SettingsScreen", "the frame of 系統控制 and 安裝"},
    {"ReceiptLayoutForm", "the frame of the two 收據格式 boxes"},
};

// ----- the program's sources ---------------------------------------------------------

// Every class of the sources that derives from Form, directly or through
// another.
std::set<std::string> formClasses(const std::vector<SourceFile>& files) { return classesDerivedFrom(files, "Form"); }

// Every tab page of the settings screens.
std::set<std::string> pageClasses(const std::vector<SourceFile>& files) {
    return classesDerivedFrom(files, "SettingsPage");
}

// A call of askText or askCode: the prompt it passes when it is a literal.
struct AskCall {
    std::string function;
    std::optional<std::string> prompt;
    std::string where;  // file:line
};

// Every askText and askCode call of the sources (their declarations aside).
std::vector<AskCall> askCalls(const std::vector<SourceFile>& files) {
    std::vector<AskCall> calls;
    for (const SourceFile& file : files) {
        const std::string& code = file.code;
        std::string before;
        forEachWord(code, [&](const std::string& word, std::size_t start, std::size_t end) {
            const bool declared = before == "bool";
            before = word;
            if ((word != "askText" && word != "askCode") || declared) return;
            std::size_t at = skipSpace(code, end);
            if (at >= code.size() || code[at] != '(') return;
            AskCall call{word, std::nullopt,
                         file.path + ":" + std::to_string(lineOf(code, start))};
            // One literal, or literals side by side, then the next argument.
            std::string prompt;
            bool literal = false;
            for (at = skipSpace(code, at + 1); at < code.size() && code[at] == '"'; at = skipSpace(code, at + 1)) {
                literal = true;
                for (++at; at < code.size() && code[at] != '"'; ++at) {
                    if (code[at] == '\\') ++at;
                    prompt += code[at];
                }
            }
            if (literal && at < code.size() && code[at] == ',') call.prompt = prompt;
            calls.push_back(call);
        });
    }
    return calls;
}

// The Qt boxes the sources name (QFileDialog, QMessageBox, ...). QDialog is
// the base of Form: its windows are the form classes.
std::set<std::string> qtBoxes(const std::vector<SourceFile>& files) {
    auto endsWith = [](const std::string& s, const std::string& end) {
        return s.size() > end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
    };
    std::set<std::string> boxes;
    for (const SourceFile& file : files)
        forEachWord(file.code, [&](const std::string& word, std::size_t, std::size_t) {
            if (word.size() < 2 || word[0] != 'Q' || !std::isupper(static_cast<unsigned char>(word[1])) ||
                word == "QDialog")
                return;
            if (endsWith(word, "Dialog") || endsWith(word, "MessageBox") || endsWith(word, "Wizard") ||
                word == "QErrorMessage")
                boxes.insert(word);
        });
    return boxes;
}

// ----- the census ----------------------------------------------------------------------

// The class a window is, as it was made (namespaces left off).
std::string classOf(const QWidget* window) {
    int status = 0;
    char* name = abi::__cxa_demangle(typeid(*window).name(), nullptr, nullptr, &status);
    const std::string out = lastName(status == 0 && name ? name : typeid(*window).name());
    std::free(name);
    return out;
}

// The caption a person reads for a field: the label before it on its row,
// else the one above it, else the title of the group that holds it. A part
// of a Qt box goes by its object's name, which no language changes.
std::string captionOf(const QWidget* field) {
    if (!qobject_cast<const Form*>(field->window()) && !field->objectName().isEmpty())
        return field->objectName().toStdString();
    const QRect at = field->geometry();
    const QLabel* best = nullptr;
    int bestScore = 0;
    const QWidget* parent = field->parentWidget();
    for (const QLabel* label : parent ? parent->findChildren<QLabel*>(Qt::FindDirectChildrenOnly) : QList<QLabel*>()) {
        if (label->text().isEmpty()) continue;
        const QRect l = label->geometry();
        const bool sameRow = l.center().y() >= at.top() && l.center().y() <= at.bottom();
        const bool before = sameRow && l.left() < at.left();
        const bool above = l.bottom() <= at.top() + 2 && l.right() > at.left() && l.left() < at.right();
        if (!before && !above) continue;
        // A label on the row beats one above; the nearest wins.
        const int score = before ? 100000 - (at.left() - l.right()) : 50000 - (at.top() - l.bottom());
        if (score > bestScore) {
            best = label;
            bestScore = score;
        }
    }
    QString caption;
    if (best) {
        caption = best->text();
    } else {
        for (const QWidget* w = parent; w && !w->isWindow(); w = w->parentWidget())
            if (auto* group = qobject_cast<const QGroupBox*>(w)) {
                caption = group->title();
                break;
            }
    }
    caption = caption.trimmed();
    while (caption.endsWith(':') || caption.endsWith(QChar(0xFF1A))) caption.chop(1);
    return caption.isEmpty() ? std::string(field->metaObject()->className()) : caption.toStdString();
}

// What a control a person changes by keys is ("a line edit", ...), or
// nullptr for any other widget.
const char* controlOf(const QWidget* w) {
    if (qobject_cast<const QLineEdit*>(w)) return "a line edit";
    if (qobject_cast<const QAbstractSpinBox*>(w)) return "a spin box";
    if (qobject_cast<const QComboBox*>(w)) return "a drop-down";
    if (qobject_cast<const QAbstractItemView*>(w)) return "an item view";
    if (qobject_cast<const QPlainTextEdit*>(w) || qobject_cast<const QTextEdit*>(w)) return "a memo";
    if (qobject_cast<const StringGrid*>(w)) return "a list";
    if (qobject_cast<const QAbstractButton*>(w)) return "a button";
    return nullptr;
}

// A part of another control (a spin box's or a drop-down's edit and popup
// list, a date picker's calendar, a list's cell editor) goes with it; a tab
// row's scroll arrows go with the row, which shows a page and changes nothing.
bool partOfAnother(const QWidget* w) {
    for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget())
        if (controlOf(p) || qobject_cast<const QTabBar*>(p)) return true;
    return false;
}

// Whether the control cannot be typed into as it stands: a read-only edit,
// spin box or memo. A drop-down or an item view always takes typed letters.
bool readOnly(const QWidget* w) {
    if (auto* e = qobject_cast<const QLineEdit*>(w)) return e->isReadOnly();
    if (auto* s = qobject_cast<const QAbstractSpinBox*>(w)) return s->isReadOnly();
    if (auto* m = qobject_cast<const QPlainTextEdit*>(w)) return m->isReadOnly();
    if (auto* m = qobject_cast<const QTextEdit*>(w)) return m->isReadOnly();
    return false;
}

// Walks windows and tells every control that escapes.
class Census {
public:
    Census(const std::vector<Named>& texts, const std::vector<Named>& searches) {
        for (const Named& t : texts) texts_[{t.window, t.caption}] = t.reason;
        for (const Named& s : searches) searches_[{s.window, s.caption}] = s.reason;
    }

    // Every control of the window (not of a window of another form it
    // keeps, which is walked as itself).
    void walk(const std::string& window, QWidget* root) {
        QApplication::processEvents();  // laid out as shown
        walked_.insert(classOf(root));
        if (qobject_cast<const Form*>(root)) formsWalked_.insert(classOf(root));
        QList<QWidget*> widgets = root->findChildren<QWidget*>();
        widgets.push_back(root);
        for (QWidget* w : widgets) {
            if (auto* page = dynamic_cast<const SettingsPage*>(w); page && page->built() && !inAnotherForm(w, root))
                pagesWalked_.insert(classOf(w));
            const char* control = controlOf(w);
            if (!control || partOfAnother(w) || inAnotherForm(w, root)) continue;
            const std::string caption = captionOf(w);
            if (const std::string escape = escapes(window, caption, w, control); !escape.empty())
                failures_.insert(window + " / " + caption + ": " + escape);
        }
    }

    // The form classes of the sources must be among the windows walked, but
    // for the bases named; a form walked that the sources were not read to
    // have tells that the reading went wrong.
    void requireForms(const std::set<std::string>& forms, const std::vector<NamedClass>& bases) {
        std::set<std::string> notAlone;
        for (const NamedClass& b : bases) {
            notAlone.insert(b.name);
            if (!forms.count(b.name)) failures_.insert(std::string(b.name) + ": named a base but no form class");
        }
        for (const std::string& form : forms)
            if (!walked_.count(form) && !notAlone.count(form))
                failures_.insert(form + ": a form class the walk never shows");
        for (const std::string& w : walked_)
            if (formsWalked_.count(w) && !forms.count(w))
                failures_.insert(w + ": a form walked that the sources were not read to have");
    }

    // The settings pages of the sources must each have been built and walked;
    // a page walked that the sources were not read to have tells that the
    // reading went wrong.
    void requirePages(const std::set<std::string>& pages) {
        for (const std::string& page : pages)
            if (!pagesWalked_.count(page)) failures_.insert(page + ": a settings page the walk never builds");
        for (const std::string& page : pagesWalked_)
            if (!pages.count(page)) failures_.insert(page + ": a page walked that the sources were not read to have");
    }

    // The Qt boxes of the sources must each be walked or guarded.
    void requireQtBoxes(const std::set<std::string>& boxes) {
        for (const std::string& box : boxes) {
            if (walked_.count(box) || guarded_.count(box)) continue;
            failures_.insert(box + ": a Qt box the census neither walks nor guards");
        }
    }

    // A box a typed key answers only once the scan guard lets it.
    void countGuarded(const std::string& box) { guarded_.insert(box); }

    void fail(const std::string& failure) { failures_.insert(failure); }

    // What escaped, and what the lists name in vain.
    std::set<std::string> failures() const {
        std::set<std::string> out = failures_;
        for (const auto& [key, reason] : texts_)
            if (!textsUsed_.count(key)) out.insert(key.first + " / " + key.second + ": a text named but never found");
        for (const auto& [key, reason] : searches_)
            if (!searchesUsed_.count(key))
                out.insert(key.first + " / " + key.second + ": a search named but never found");
        return out;
    }

private:
    using Key = std::pair<std::string, std::string>;

    // Whether the widget belongs to a form other than the one walked.
    static bool inAnotherForm(const QWidget* w, const QWidget* root) {
        for (const QWidget* p = w; p && p != root; p = p->parentWidget())
            if (qobject_cast<const Form*>(p)) return true;
        return false;
    }

    // How the control escapes, or "" when it passes.
    std::string escapes(const std::string& window, const std::string& caption, const QWidget* w, const char* control) {
        const Key key{window, caption};
        if (auto* grid = qobject_cast<const StringGrid*>(w))
            return grid->typingEdits() && !cellsJudged(grid) ? "a list whose typed cells nobody judges" : "";
        const FieldKind* kind = ::kindOf(w);
        if (!kind) return std::string(control) + " of no kind";
        switch (kind->of) {
            case FieldKind::Figure:
            case FieldKind::Choice:
            case FieldKind::Command:
                return {};
            case FieldKind::Display:
                return readOnly(w) ? "" : "a display that takes typing";
            case FieldKind::Code:
                if (isScanField(w)) return {};
                if (!searches_.count(key)) return "a code field that is no scan field and no named search";
                searchesUsed_.insert(key);
                return {};
            case FieldKind::Text:
                if (!texts_.count(key)) return "a text not named";
                textsUsed_.insert(key);
                return {};
        }
        return "a kind the census does not know";
    }

    std::map<Key, std::string> texts_, searches_;
    std::set<Key> textsUsed_, searchesUsed_;
    std::set<std::string> walked_, formsWalked_, pagesWalked_, guarded_;
    std::set<std::string> failures_;
};

// Shows the window, walks it and hides it again.
void walkShown(Census& census, const std::string& name, QWidget& window) {
    window.show();
    QApplication::setActiveWindow(&window);
    census.walk(name, &window);
    window.hide();
}

// Each askText and askCode as the box it shows: TInputForm of the kind asked,
// the call's prompt above its field as the field's caption. So what a box
// asks is named in the lists like any field: a number asked as a text fails
// as a text nobody named. A prompt that is no literal cannot be named: it
// fails, to be written as one.
void walkAsks(Census& census, QWidget* owner, const std::vector<AskCall>& calls) {
    for (const AskCall& call : calls) {
        if (!call.prompt) {
            census.fail(call.where + ": " + call.function + " of a prompt the census cannot read");
            continue;
        }
        TInputForm box(owner, call.function == "askCode" ? FieldKind::Code : FieldKind::Text);
        box.msg->setText(*call.prompt);
        walkShown(census, "輸入字串", box);
    }
}

// The file chooser as the program makes it, walked while it runs: no handler
// answers it, a timer walks and rejects it.
void walkFileChooser(Census& census, const FileDialogRequest& request) {
    ModalHandler* scripted = setModalHandler(nullptr);
    QObject context;
    bool walked = false;
    QTimer::singleShot(0, &context, [&] {
        auto* chooser = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!chooser) return;
        census.walk(fileChooser, chooser);
        walked = true;
        chooser->reject();
    });
    QTimer::singleShot(10000, &context, [] {
        if (QWidget* box = QApplication::activeModalWidget()) box->hide();
    });
    EXPECT_FALSE(chooseFile(request));
    setModalHandler(scripted);
    EXPECT_TRUE(walked) << "the file chooser was not walked";
}

// The standard boxes (a message, a question, an error) keep a scan from
// answering them: characters and the Enter after them leave the box open.
void checkStandardBoxes(Census& census) {
    bool guarded = true;
    for (StandardBox kind : {StandardBox::Plain, StandardBox::Confirm, StandardBox::Exception}) {
        std::unique_ptr<QMessageBox> box = makeStandardBox(kind, "訊息");
        box->show();
        typeInto(box.get(), "A1");
        pressKey(box.get(), Qt::Key_Return);
        guarded = guarded && box->isVisible();
        box->hide();
    }
    if (guarded) census.countGuarded("QMessageBox");
}

template <class T, std::size_t N>
std::vector<T> listOf(const T (&list)[N]) {
    return {std::begin(list), std::end(list)};
}

// Every tab of a settings screen chosen, which builds its page: by a click
// where it shows, else (the wizard's tabs it never shows, its 發票 among
// them) made the current one as a click would.
void chooseEveryTab(SettingsScreen& screen) {
    QTabWidget* tabs = screen.PageControl1;
    for (int i = 0; i < tabs->count(); ++i) {
        if (tabs->isTabVisible(i))
            chooseTab(tabs, tabs->widget(i));
        else
            tabs->setCurrentIndex(i);
        EXPECT_EQ(tabs->currentIndex(), i) << tabs->tabText(i).toStdString();
    }
}

class FieldCensus : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        makeDataFile([] {
            insert(settings());
            Category comics;
            comics.name = "漫畫";
            insert(comics);
            MemberCategory normal;
            normal.name = "普通";
            insert(normal);
            Member m;
            m.id = 1;
            m.name = "陳大文";
            m.expireDate = kavorTDateTime::today() + 365;
            insert(m);
        });
        ModalScript script;
        ASSERT_EQ(start(), 0);
        script.verifyAllShown();
    }

    // Shows the window as its opener does, walks it, and walks it again in
    // each state that opens its fields for typing (a member served, a new
    // record): a display must not take typing there either.
    template <class F>
    void take(Census& census, const std::string& name, F& form,
              const std::vector<std::function<void(F&)>>& states = {}) {
        form.show();
        QApplication::setActiveWindow(&form);
        census.walk(name, &form);
        for (const auto& state : states) {
            ModalScript script;
            state(form);
            census.walk(name, &form);
        }
        form.hide();
    }

    void walkEveryWindow(Census& census, const std::vector<SourceFile>& sources) {
        QWidget* owner = menu.get();
        take(census, "主選單", *menu);
        {
            TLendForm f(owner);
            take<TLendForm>(census, "租借服務", f, {[](TLendForm& f) { enter(f.memberId, "1"); }});
            take(census, "貨庫列表", *f.searchBookForm);
        }
        {
            TReturnForm f(owner);
            take<TReturnForm>(census, "還貨服務", f, {[](TReturnForm& f) { enter(f.memberId, "1"); }});
        }
        {
            TReserveForm f(owner);
            take(census, "留貨", f);
        }
        {
            TOutForm f(owner);
            take<TOutForm>(census, "銷貨", f, {[](TOutForm& f) { enter(f.memberId, "1"); }});
        }
        {
            TInForm f(owner);
            ASSERT_TRUE(f.loadCategories());
            take<TInForm>(census, "進貨", f, {[](TInForm& f) { pressKey(&f, Qt::Key_F6); }});
        }
        {
            TBookstoreForm f(owner);
            ASSERT_TRUE(f.loadCategories());
            take<TBookstoreForm>(census, "貨庫", f, {[](TBookstoreForm& f) { pressKey(&f, Qt::Key_F6); }});
        }
        {
            TMemberForm f(owner);
            ASSERT_TRUE(f.loadCategories());
            take<TMemberForm>(census, "會員資料", f, {[](TMemberForm& f) { pressKey(&f, Qt::Key_F6); }});
        }
        {
            TSystemForm f(owner);
            f.loadSettings();
            take<SettingsScreen>(census, "系統控制", f, {chooseEveryTab});
        }
        {
            TSetupForm f(owner);
            f.loadSettings();
            take<SettingsScreen>(census, "安裝", f, {chooseEveryTab});
        }
        {
            TReportForm f(owner);
            take(census, "報表", f);
        }
        {
            THouseForm f(owner);
            take(census, "存倉", f);
        }
        // The boxes and pickers the screens open.
        {
            TSearchBookForm f(owner);
            take(census, "貨庫列表", f);
        }
        {
            TSearchMemberForm f(owner);
            take(census, "會員列表", f);
        }
        {
            TSearchSaleForm f(owner);
            take(census, "銷售貨品列表", f);
        }
        {
            TDeleteSaleForm f(owner);
            take(census, "取消往單", f);
        }
        {
            THistoryListForm f(owner);
            take(census, "租借記錄", f);
        }
        {
            TBatchInsertForm f(owner);
            take(census, "大量加入", f);
        }
        {
            TUpdatePriceForm f(owner);
            take(census, "款項更改", f);
        }
        {
            TCouponForm f(owner);
            take(census, "購買套票", f);
        }
        {
            TNumPadForm f(owner);
            take(census, "數目輸入", f);
        }
        {
            TInputForm f(owner, FieldKind::Figure);
            take(census, "輸入字串", f);
        }
        walkAsks(census, owner, askCalls(sources));
        {
            TTimeForm f(owner);
            take(census, "輸入時段", f);
        }
        {
            TMemberCategoryForm f(owner);
            take(census, "會員類別", f);
        }
        {
            TPasswordForm f(owner);
            take(census, "密碼", f);
        }
        {
            TYesNoForm f(owner);
            take(census, "問題", f);
        }
        {
            TListForm f(owner);
            take(census, "列表", f);
        }
        {
            TPrintPreviewForm f(owner);
            take(census, "預覽", f);
        }
        {
            TBarCodeForm f(owner);
            take(census, "卡沃條碼列印系統", f);
        }
        {
            TMemberBarcodeForm f(owner);
            take(census, "條碼列印", f);
        }
        {
            TReceiptForm f(owner);
            take(census, "收據格式", f);
        }
        {
            TPOSReceiptForm f(owner);
            take(census, "收據格式", f);
        }
        {
            TAboutForm f(owner);
            take(census, "關於", f);
        }
        {
            TFontBox f(FontChoice{QFont("WenQuanYi Micro Hei", 12), 0}, owner);
            take(census, "字型", f);
        }
        {
            TPrinterBox f({"前台", "標籤"}, 0, owner);
            take(census, "印表機", f);
        }
        // Qt's own boxes.
        checkStandardBoxes(census);
        FileDialogRequest open;
        open.filter = "Excel File|*.xls";
        open.initialDir = folder.string();
        open.mustExist = true;
        walkFileChooser(census, open);
        FileDialogRequest save = open;
        save.save = true;
        save.mustExist = false;
        walkFileChooser(census, save);
    }
};

TEST_F(FieldCensus, EveryControlHasItsKindAndEveryWindowIsWalked) {
    const std::vector<SourceFile> sources = programSources();
    Census census(listOf(namedTexts), listOf(namedSearches));
    walkEveryWindow(census, sources);
    census.requireForms(formClasses(sources), listOf(baseForms));
    census.requirePages(pageClasses(sources));
    census.requireQtBoxes(qtBoxes(sources));
    EXPECT_EQ(census.failures(), std::set<std::string>{});
}

// Each way a control can escape fails the census.
TEST_F(FieldCensus, EachWayOfEscapingFailsTheCensus) {
    // A source of one file.
    auto source = [](const std::string& code) { return std::vector<SourceFile>{{"new.cpp", withoutComments(code)}}; };
    struct Escape {
        const char* what;
        std::function<void(Form& box, Census& census)> make;
        std::string failure;
    };
    const Escape escapes[] = {
        {"a line edit of no kind", [](Form& box, Census&) { new QLineEdit(&box); },
         "箱 / QLineEdit: a line edit of no kind"},
        {"a read-only line edit of no kind", [](Form& box, Census&) { (new QLineEdit(&box))->setReadOnly(true); },
         "箱 / QLineEdit: a line edit of no kind"},
        {"a spin box of no kind", [](Form& box, Census&) { new QSpinBox(&box); },
         "箱 / QSpinBox: a spin box of no kind"},
        {"a plain drop-down of no kind", [](Form& box, Census&) { new QComboBox(&box); },
         "箱 / QComboBox: a drop-down of no kind"},
        {"a display that takes typing",
         [](Form& box, Census&) { (new Edit(&box, FieldKind::Display))->setReadOnly(false); },
         "箱 / Edit: a display that takes typing"},
        {"a code field with a key handler",
         [](Form& box, Census&) {
             auto* code = new Edit(&box, FieldKind::Code);
             box.onKey(code, [](const KeyPress& k) { return k.isEnter(); });
         },
         "箱 / Edit: a code field that is no scan field and no named search"},
        {"a text not named", [](Form& box, Census&) { new Edit(&box, FieldKind::Text); },
         "箱 / Edit: a text not named"},
        {"an item view of no kind", [](Form& box, Census&) { new QListWidget(&box); },
         "箱 / QListWidget: an item view of no kind"},
        {"a memo of no kind", [](Form& box, Census&) { new QPlainTextEdit(&box); },
         "箱 / QPlainTextEdit: a memo of no kind"},
        {"a button of no kind", [](Form& box, Census&) { new QToolButton(&box); },
         "箱 / QToolButton: a button of no kind"},
        {"a list typed into on a screen with no chain",
         [](Form& box, Census&) {
             auto* grid = new StringGrid(&box);
             grid->setEditable(true);
         },
         "箱 / StringGrid: a list whose typed cells nobody judges"},
        {"a form class the walk never shows",
         [&source](Form&, Census& census) {
             census.requireForms(formClasses(source("class Base : public Form {};\n"
                                                    "class TNewForm final : public Base {};")),
                                 {{"Base", "a frame"}});
         },
         "TNewForm: a form class the walk never shows"},
        {"a settings page the walk never builds",
         [&source](Form&, Census& census) {
             census.requirePages(pageClasses(source("class NewPage final : public SettingsPage {};")));
         },
         "NewPage: a settings page the walk never builds"},
        {"an ask prompt not named",
         [&source](Form& box, Census& census) {
             walkAsks(census, &box, askCalls(source("askText(\"請輸入數量:\", text, this);")));
         },
         "輸入字串 / 請輸入數量: a text not named"},
        {"an ask prompt the census cannot read",
         [&source](Form& box, Census& census) {
             walkAsks(census, &box, askCalls(source("\n askCode(prompt, text, this);")));
         },
         "new.cpp:2: askCode of a prompt the census cannot read"},
        {"a Qt box neither walked nor guarded",
         [&source](Form&, Census& census) {
             census.requireQtBoxes(qtBoxes(source("QColor c = QColorDialog::getColor();")));
         },
         "QColorDialog: a Qt box the census neither walks nor guards"},
    };
    for (const Escape& e : escapes) {
        Census census({}, {});
        Form box(menu.get());
        e.make(box, census);
        walkShown(census, "箱", box);
        EXPECT_EQ(census.failures(), std::set<std::string>{e.failure}) << e.what;
    }
}

}  // namespace
