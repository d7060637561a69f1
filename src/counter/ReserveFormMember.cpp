#include "counter/ReserveForm.h"
#include "counter/ReserveFormParts.h"

#include "common/Dialogs.h"
#include "common/HoldQueue.h"
#include "common/Money.h"
#include "counter/CounterLookup.h"
#include "data/Cursors.h"
#include "platform/forms/Feedback.h"
#include "platform/forms/Layout.h"
#include "platform/forms/ScanFocus.h"
#include "platform/text/Convert.h"

#include <QSplitter>

using namespace reserve;

ReserveMemberPage::ReserveMemberPage(TReserveForm& form, QWidget* parent) : ReservePage(form, parent) {
    auto* panel = new QWidget(this);
    panel->setGeometry(0, 0, 780, 118);
    paint(panel, clNavy);
    mMemberId = field(panel, "會員編號:", {10, 8}, 80, 120, FieldKind::Code);
    boldArial(mMemberId);
    mSearchMemberButton = addButton(panel, {212, 8}, 30, 26, "...");
    mMemberName = readOnly(field(panel, "姓名:", {260, 8}, 50, 180, FieldKind::Display));
    mItemName = readOnly(field(panel, "貨名:", {10, 44}, 80, 280, FieldKind::Display));
    mSearchBookButton = addButton(panel, {372, 44}, 30, 26, "...");
    mCategory = readOnly(field(panel, "類別:", {500, 8}, 50, 100, FieldKind::Display));
    subItemFrom = field(panel, "期數由:", {420, 44}, 60, 70, FieldKind::Figure);
    subItemTo = field(panel, "至:", {560, 44}, 30, 70, FieldKind::Figure);
    mBarcode = field(panel, "條碼:", {10, 80}, 80, 200, FieldKind::Code);
    mBarcode->setUpperCase(true);
    mBarcode->setAsciiForms(true);
    subItemFrom->setEnabled(false);
    subItemTo->setEnabled(false);

    auto* split = new QSplitter(Qt::Horizontal, this);
    split->setGeometry(0, 122, 780, 314);
    mHoldList = new StringGrid(split);
    mBookList = new StringGrid(split);
    split->setSizes({480, 300});
    setUpReserveList(mHoldList);
    setUpReserveList(mBookList);
    setUpGrid(mHoldList, reserveHoldColumns, 0);
    setUpGrid(mBookList, memberTabCopyColumns, 0);

    form.onKey(mMemberId, [this](const KeyPress& k) {
        if (!k.endsScan()) return false;
        mMemberIdKeyPress();
        return true;
    });
    form.onClick(mSearchMemberButton, [this] { mSearchMemberButtonClick(); });
    form.onClick(mSearchBookButton, [this] { mSearchBookButtonClick(); });
    form.onKey(subItemFrom, [this](const KeyPress& k) {
        if (!isEnterOrTab(k)) return false;
        subItemTo->setEnabled(true);
        subItemTo->setFocus();
        return true;
    });
    form.onKey(subItemTo, [this](const KeyPress& k) {
        if (k.key == Qt::Key_Up) {
            subItemFrom->setFocus();
            subItemFrom->selectAll();
            return true;
        }
        if (!isEnterOrTab(k)) return false;
        subItemToKeyDown();
        return true;
    });
    form.onKey(mBarcode, [this](const KeyPress& k) {
        if (!k.endsScan()) return false;
        mBarcodeKeyDown();
        return true;
    });
    mHoldList->onSelectCell([this](int, int row) {
        mHoldListSelectCell(row);
        return true;
    });
}

void ReserveMemberPage::mMemberIdKeyPress() {
    dbReference<Member> member = form_.memberEntry(mMemberId, TReserveForm::EntryTab::Member);
    if (member.isNull()) return;
    kavorCursor<Member> m;
    const std::string name = m.at(member)->name;
    showMemberHolds(member);
    mMemberName->setText(name);
    loadedNumber_ = mMemberId->text();
    // Ready for a scanned copy; a series is picked with the "..." button.
    mBarcode->setFocus();
}

void ReserveMemberPage::showCurrentAgain() { mMemberId->setText(loadedNumber_); }

void ReserveMemberPage::mSearchMemberButtonClick() {
    if (form_.pickMember(mMemberId)) mMemberIdKeyPress();
}

void ReserveMemberPage::showMemberHolds(dbReference<Member> member) {
    const MemberHolds shown = memberHolds(member);
    form_.currentMember = member;
    listed_ = member;
    layGrid(mHoldList, reserveHoldColumns, shown.holds);
    if (!shown.holds.empty()) mHoldList->setSelection({0, 1, 0, 1});
    layGrid(mBookList, memberTabCopyColumns, shown.copies);
    subItemFrom->setEnabled(false);
    subItemTo->setEnabled(false);
}

void ReserveMemberPage::mHoldListSelectCell(int row) {
    kavorCursor<Hold> h;
    const Hold* hold = h.at(rowReference<Hold>(mHoldList, ReserveHoldCol::Id, row));
    if (!hold) return;
    TReserveForm::showIssueCopies(hold->subItem, mBookList, memberTabCopyColumns);
}

void ReserveMemberPage::mSearchBookButtonClick() {
    std::optional<dbReference<Item>> picked = form_.pickSeries();
    if (!picked) return;
    const SeriesIssues series = seriesIssues(*picked);
    const std::vector<int>& numbers = series.numbers;
    form_.currentItem = *picked;
    subItemFrom->setText("");
    if (numbers.empty()) {
        showMessageBox("找不到可留的期數.", &form_);
        return;
    }
    subItemFrom->setEnabled(true);
    subItemFrom->setText(intToText(*std::min_element(numbers.begin(), numbers.end())));
    subItemTo->setText(intToText(*std::max_element(numbers.begin(), numbers.end())));
    subItemFrom->setFocus();
    mCategory->setText(series.names.category);
    mItemName->setText(series.names.name);
}

bool ReserveMemberPage::mayHold(dbReference<Member> member, dbReference<SubItem> issue) {
    kavorCursor<SubItem> issues;
    const SubItem* s = issues.at(issue);
    const int no = s ? s->no : 0;
    const std::string name = s ? seriesNames(s->item).name : std::string();
    if (hasHold(member, issue)) {
        showMessageBox(alreadyHeldText(name, no), &form_);
        return false;
    }
    return !lentBefore(member, issue) || askYesNo(lentBeforeQuestion(name, no), &form_);
}

void ReserveMemberPage::subItemToKeyDown() {
    if (form_.currentItem.isNull()) {
        showMessageBox("請先輸進貨品編號.", &form_);
        return;
    }
    if (form_.currentMember.isNull()) {
        form_.askForMember(mMemberId);
        return;
    }
    const int from = strToInt(subItemFrom->text());
    const int to = strToInt(subItemTo->text());
    kavorCursor<Item> series;
    const std::vector<dbReference<SubItem>> issues = series.at(form_.currentItem)->subItems.vector();
    kavorCursor<SubItem> s;
    bool added = false;
    for (const auto& issue : issues) {
        const SubItem* sub = s.at(issue);
        if (!sub || sub->no < from || sub->no > to) continue;
        if (!mayHold(form_.currentMember, issue)) continue;
        appendHold(form_.currentMember, issue);
        added = true;
    }
    if (added) form_.setMode(TReserveForm::Mode::Pending);
    showMemberHolds(form_.currentMember);
}

void ReserveMemberPage::mBarcodeKeyDown() {
    if (form_.currentMember.isNull()) {
        form_.askForMember(mMemberId);
        return;
    }
    const dbReference<Book> copy = findCopyByBarcode(mBarcode->text());
    if (copy.isNull()) {
        refuseField(mBarcode, [this] {
            beep();
            showMessageBox("找不到貨品.", &form_);
        });
        return;
    }
    kavorCursor<Book> books;
    const dbReference<SubItem> issue = books.at(copy)->subItem;
    if (!mayHold(form_.currentMember, issue)) return;
    appendHold(form_.currentMember, issue);
    form_.setMode(TReserveForm::Mode::Pending);
    showMemberHolds(form_.currentMember);
    mBarcode->setText("");
}

void ReserveMemberPage::deleteSelected() {
    const int row = TReserveForm::selectedRow(mHoldList);
    removeHold(rowReference<Hold>(mHoldList, ReserveHoldCol::Id, row));
    // The rows below move up; the copies shown stay as they were.
    layGrid(mHoldList, reserveHoldColumns, memberHoldRows(listed_));
    const int last = mHoldList->rowCount() - 1;
    if (last >= 1) mHoldList->setSelection({0, std::min(row, last), 0, std::min(row, last)});
}
