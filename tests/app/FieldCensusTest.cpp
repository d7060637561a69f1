// Every field a person types into, in every window the menu opens and the
// boxes and pages they open, is one of three: a figure the scan guard judges
// (a scan never becomes it), a code field (a scan field of its window, or a
// search that takes a code by its own key), or a text named below with the
// reason a scan typed into it may stay. A field made since, of no kind or a
// text nobody named, fails the census.
#include "AppFixture.h"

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
#include "platform/forms/Form.h"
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
#include "settings/SetupForm.h"
#include "settings/SystemForm.h"
#include "support/FormDriver.h"
#include "support/ModalScript.h"

#include <gtest/gtest.h>

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTextEdit>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

// A text a person types, by window and caption, and why a scan typed into
// it may stay: it is no figure, and no code the shop scans.
struct NamedText {
    const char* window;
    const char* caption;
    const char* reason;
};
const NamedText namedTexts[] = {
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
    {"會員類別", "會員類別名稱", "a member category's name"},
    {"密碼", "密碼", "a password"},
    {"輸入字串", "請輸入字串", "a text asked (askText): a caption"},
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
};

// The caption a person reads for a field: the label before it on its row,
// else the one above it, else the title of the group that holds it.
std::string captionOf(const QWidget* field) {
    const QRect at = field->geometry();
    const QLabel* best = nullptr;
    int bestScore = 0;
    for (const QLabel* label : field->parentWidget()->findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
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
        for (const QWidget* w = field->parentWidget(); w && !w->isWindow(); w = w->parentWidget())
            if (auto* group = qobject_cast<const QGroupBox*>(w)) {
                caption = group->title();
                break;
            }
    }
    caption = caption.trimmed();
    while (caption.endsWith(':') || caption.endsWith(QChar(0xFF1A))) caption.chop(1);
    return caption.isEmpty() ? std::string(field->metaObject()->className()) : caption.toStdString();
}

// The edit of a spin box, a drop-down or a list's cell: the control it is part
// of is classified.
bool partOfAnother(const QWidget* w) {
    for (const QWidget* p = w->parentWidget(); p && !p->isWindow(); p = p->parentWidget())
        if (qobject_cast<const QAbstractSpinBox*>(p) || qobject_cast<const QComboBox*>(p) ||
            qobject_cast<const StringGrid*>(p))
            return true;
    return false;
}

// Walks windows and says what of their fields is no figure, no code field
// and no text named in `texts`.
class Census {
public:
    explicit Census(const std::vector<NamedText>& texts) {
        for (const NamedText& t : texts) texts_[{t.window, t.caption}] = t.reason;
    }

    void walk(const std::string& window, QWidget* root) {
        QApplication::processEvents();  // laid out as shown
        QList<QWidget*> widgets = root->findChildren<QWidget*>();
        widgets.push_back(root);
        for (QWidget* w : widgets) {
            // A window of its own (a picker a screen keeps) is walked as itself.
            if (w->window() != root->window() || partOfAnother(w)) continue;
            const std::string what = kindOf(w);
            if (what.empty()) continue;
            const std::string caption = captionOf(w);
            if (what == "figure" || what == "code") continue;
            if (what == "text" && texts_.count({window, caption})) {
                used_.insert({window, caption});
                continue;
            }
            unclassified_.insert(window + " / " + caption + ": " + what);
        }
    }

    std::set<std::string> unclassified() const { return unclassified_; }

    // The texts named that no window walked has.
    std::vector<std::string> namedButNotFound() const {
        std::vector<std::string> out;
        for (const auto& [key, reason] : texts_)
            if (!used_.count(key)) out.push_back(key.first + " / " + key.second);
        return out;
    }

private:
    // "figure", "code" or "text" for a field a person types into as it
    // stands, what else it is when it is none of them, "" when it takes no
    // typing now.
    static std::string kindOf(QWidget* w) {
        if (auto* e = qobject_cast<QLineEdit*>(w)) {
            if (e->isReadOnly()) return {};
            auto* edit = qobject_cast<Edit*>(e);
            if (!edit) return "a line edit of no kind";
            switch (edit->kind()) {
                case FieldKind::Figure:
                case FieldKind::Choice:
                    return ::kindOf(edit) && ::kindOf(edit)->judged() ? "figure" : "a figure nobody judges";
                case FieldKind::Display:
                    return {};
                case FieldKind::Code: {
                    const Form* form = formOf(edit);
                    return isScanField(edit) || (form && form->keyHandlerFor(edit)) ? "code"
                                                                                    : "a code nobody takes";
                }
                case FieldKind::Text:
                    return "text";
            }
        }
        if (auto* s = qobject_cast<QAbstractSpinBox*>(w)) {
            if (s->isReadOnly()) return {};
            return ::kindOf(s) && ::kindOf(s)->judged() ? "figure" : "a spin box nobody judges";
        }
        if (auto* c = qobject_cast<QComboBox*>(w); c && c->isEditable())
            return ::kindOf(c) && ::kindOf(c)->judged() ? "figure" : isScanField(c) ? "code" : "text";
        if (auto* m = qobject_cast<QPlainTextEdit*>(w)) return m->isReadOnly() ? "" : "text";
        if (auto* m = qobject_cast<QTextEdit*>(w)) return m->isReadOnly() ? "" : "text";
        if (auto* g = qobject_cast<StringGrid*>(w); g && g->typingEdits())
            return cellsJudged(g) ? "figure" : "a list whose cells nobody judges";
        return {};
    }

    std::map<std::pair<std::string, std::string>, std::string> texts_;
    std::set<std::pair<std::string, std::string>> used_;
    std::set<std::string> unclassified_;
};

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
    // each state that opens more of its fields.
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

    void walkEveryWindow(Census& census) {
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
            // Every tab built, as choosing it builds it.
            (void)f.members.get(), (void)f.backups.get(), (void)f.clearing.get(), (void)f.prices.get();
            (void)f.password.get(), (void)f.receipt.get(), (void)f.drawer.get(), (void)f.display.get();
            take(census, "系統控制", f);
        }
        {
            TSetupForm f(owner);
            f.loadSettings();
            (void)f.members.get();
            take(census, "安裝", f);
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
        for (FieldKind kind : {FieldKind::Text, FieldKind::Code, FieldKind::Figure}) {
            TInputForm f(owner, kind);
            take(census, "輸入字串", f);
        }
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
    }
};

TEST_F(FieldCensus, EveryFieldIsAFigureACodeOrANamedText) {
    Census census({std::begin(namedTexts), std::end(namedTexts)});
    walkEveryWindow(census);
    EXPECT_EQ(census.unclassified(), std::set<std::string>{});
    EXPECT_EQ(census.namedButNotFound(), std::vector<std::string>{});
}

// The census fails for a field nobody classified: a text not named, a line
// edit or spin box of no kind, a code nobody takes.
TEST_F(FieldCensus, AFieldLeftUnclassifiedFailsTheCensus) {
    Form box(menu.get());
    auto* figure = new Edit(&box, FieldKind::Figure);
    auto* text = new Edit(&box, FieldKind::Text);
    auto* code = new Edit(&box, FieldKind::Code);
    auto* plain = new QLineEdit(&box);
    auto* spin = new QSpinBox(&box);
    int y = 0;
    for (QWidget* w : std::initializer_list<QWidget*>{figure, text, code, plain, spin}) w->setGeometry(60, y += 30, 80, 26);
    Census census({});
    box.show();
    census.walk("箱", &box);
    EXPECT_EQ(census.unclassified(), (std::set<std::string>{"箱 / QLineEdit: a line edit of no kind",
                                                             "箱 / Edit: a code nobody takes", "箱 / Edit: text",
                                                             "箱 / QSpinBox: a spin box nobody judges"}));
}

}  // namespace
