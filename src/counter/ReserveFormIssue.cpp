#include "counter/ReserveForm.h"
#include "counter/ReserveFormParts.h"

#include "common/Dialogs.h"
#include "common/HoldQueue.h"
#include "common/Money.h"
#include "data/Cursors.h"
#include "platform/forms/ScanFocus.h"
#include "platform/text/Convert.h"

#include <QSplitter>

using namespace reserve;

ReserveIssuePage::ReserveIssuePage(TReserveForm& form, QWidget* parent) : ReservePage(form, parent) {
    auto* panel = new QWidget(this);
    panel->setGeometry(0, 0, 780, 82);
    paint(panel, clNavy);
    category = readOnly(field(panel, "類別:", {10, 8}, 50, 100, FieldKind::Display));
    bookName = readOnly(field(panel, "貨名:", {170, 8}, 50, 300, FieldKind::Display));
    searchBookButton = addButton(panel, {522, 8}, 30, 26, "...");
    Label* issueCaption = addLabel(panel, "期數:", {570, 8}, 50);
    issueCaption->setFontColor(clWhite);
    subItem = new ComboBox(panel, FieldKind::figure("期數錯誤."));
    subItem->setGeometry(620, 8, 100, 26);
    boldArial(subItem);
    memberId = field(panel, "會員編號:", {10, 46}, 80, 120, FieldKind::Code);
    boldArial(memberId);
    memberId->setEnabled(false);
    searchMemberButton = addButton(panel, {212, 46}, 30, 26, "...");
    memberName = readOnly(field(panel, "姓名:", {260, 46}, 50, 200, FieldKind::Display));

    auto* split = new QSplitter(Qt::Horizontal, this);
    split->setGeometry(0, 86, 780, 300);
    reserveList = new StringGrid(split);
    bookList = new StringGrid(split);
    split->setSizes({440, 340});
    setUpReserveList(reserveList);
    setUpReserveList(bookList);
    setUpGrid(reserveList, reserveQueueColumns, 0);
    setUpGrid(bookList, issueTabCopyColumns, 0);
    frontButton = addButton(this, {10, 394}, 100, 34, "排前");
    backButton = addButton(this, {120, 394}, 100, 34, "排後");
    frontButton->setEnabled(false);
    backButton->setEnabled(false);

    form.onClick(searchBookButton, [this] { searchBookButtonClick(); });
    form.onKey(subItem, [this](const KeyPress& k) {
        if (!k.endsScan()) return false;
        subItemKeyPress();
        return true;
    });
    form.onKey(memberId, [this](const KeyPress& k) {
        if (!k.endsScan()) return false;
        memberIdKeyDown();
        return true;
    });
    reserveList->onSelectCell([this](int, int row) {
        reserveListSelectCell(row);
        return true;
    });
    form.onClick(searchMemberButton, [this] { searchMemberButtonClick(); });
    form.onClick(frontButton, [this] { frontButtonClick(); });
    form.onClick(backButton, [this] { backButtonClick(); });
}

void ReserveIssuePage::searchBookButtonClick() {
    std::optional<dbReference<Item>> picked = form_.pickSeries();
    if (!picked) return;
    const SeriesIssues series = seriesIssues(*picked);
    std::vector<std::string> numbers;
    for (int no : series.numbers) numbers.push_back(intToText(no));
    sortSubItems(numbers);
    category->setText(series.names.category);
    form_.currentItem = *picked;
    bookName->setText(series.names.name);
    subItem->clearItems();
    for (const auto& n : numbers) subItem->addItem(n);
    if (numbers.empty()) {
        subItem->setEditText("");
        showMessageBox("找不到已租借的期數.", &form_);
        return;
    }
    subItem->setItemIndex(static_cast<int>(numbers.size()) - 1);
    subItem->setFocus();
}

void ReserveIssuePage::subItemKeyPress() {
    if (form_.currentItem.isNull()) return;
    const int no = strToInt(subItem->text());
    kavorCursor<Item> series;
    const std::vector<dbReference<SubItem>> issues = series.at(form_.currentItem)->subItems.vector();
    kavorCursor<SubItem> s;
    for (const auto& issue : issues) {
        const SubItem* sub = s.at(issue);
        if (!sub || sub->no != no) continue;
        showHolds(issue);
        shownIssue_ = subItem->text();
        memberId->setFocus();
        memberId->selectAll();
        return;
    }
    refuseField(subItem, [this] { showMessageBox("期數錯誤.", &form_); });
}

void ReserveIssuePage::showHolds(dbReference<SubItem> issue) {
    const std::vector<GridRow<HoldCopyCol>> copies = issueCopyRows(issue);
    const std::vector<GridRow<ReserveQueueCol>> queue = issueQueueRows(issue);
    form_.currentSubItem = issue;
    memberId->setEnabled(true);
    layGrid(bookList, issueTabCopyColumns, copies);
    layQueue(queue, {}, 1);
}

void ReserveIssuePage::showQueue(dbReference<Hold> keep, int fallbackRow) {
    layQueue(issueQueueRows(form_.currentSubItem), keep, fallbackRow);
}

void ReserveIssuePage::layQueue(const std::vector<GridRow<ReserveQueueCol>>& rows, dbReference<Hold> keep,
                                int fallbackRow) {
    layGrid(reserveList, reserveQueueColumns, rows);
    const int count = static_cast<int>(rows.size());
    int row = std::clamp(fallbackRow, count > 0 ? 1 : 0, count);
    const std::string keepId = idText(keep);
    for (int r = 0; r < count; ++r)
        if (!keepId.empty() && rows[static_cast<std::size_t>(r)][ReserveQueueCol::Id] == keepId) row = r + 1;
    if (row > 0) reserveList->setSelection({0, row, 0, row});
    setMoveButtons(row);
}

void ReserveIssuePage::setMoveButtons(int row) {
    const int count = reserveList->rowCount() - 1;
    frontButton->setEnabled(count >= 2 && row >= 1 && row < count);
    backButton->setEnabled(row > 1 && row <= count);
}

void ReserveIssuePage::reserveListSelectCell(int row) { setMoveButtons(row); }

void ReserveIssuePage::memberIdKeyDown() {
    dbReference<Member> member = form_.memberEntry(memberId, TReserveForm::EntryTab::Issue);
    if (member.isNull()) return;
    kavorCursor<Member> m;
    const std::string name = m.at(member)->name;
    addHold(member);
    memberName->setText(name);
    namedNumber_ = memberId->text();
    memberId->selectAll();
}

void ReserveIssuePage::showCurrentAgain() {
    if (!form_.currentSubItem.isNull()) subItem->setEditText(QString::fromStdString(shownIssue_));
    memberId->setText(namedNumber_);
}

void ReserveIssuePage::searchMemberButtonClick() {
    if (form_.pickMember(memberId)) memberIdKeyDown();
}

void ReserveIssuePage::addHold(dbReference<Member> member) {
    if (form_.currentSubItem.isNull()) {
        refuseField(subItem, [this] { showMessageBox("請選擇期數先, 然後按[Enter].", &form_); });
        return;
    }
    if (hasHold(member, form_.currentSubItem)) {
        showMessageBox("這會員己留了這貨品.", &form_);
        return;
    }
    if (lentBefore(member, form_.currentSubItem) && !askYesNo("這會員己借過這貨品, 留此貨品嗎?", &form_)) return;
    const int selected = TReserveForm::selectedRow(reserveList);
    const dbReference<Hold> kept = rowReference<Hold>(reserveList, ReserveQueueCol::Id, selected);
    appendHold(member, form_.currentSubItem);
    form_.setMode(TReserveForm::Mode::Pending);
    // The new hold stands in row 1; the selection stays on the hold it was on.
    showQueue(kept, 1);
}

void ReserveIssuePage::move(HoldMove direction) {
    const int row = TReserveForm::selectedRow(reserveList);
    const dbReference<Hold> hold = rowReference<Hold>(reserveList, ReserveQueueCol::Id, row);
    // The stored positions decide; a hold already at that end stays.
    if (!moveHold(hold, direction)) return;
    form_.setMode(TReserveForm::Mode::Pending);
    showQueue(hold, row);
}

void ReserveIssuePage::frontButtonClick() { move(HoldMove::TowardsHead); }

void ReserveIssuePage::backButtonClick() { move(HoldMove::TowardsEnd); }

void ReserveIssuePage::deleteSelected() {
    const int row = TReserveForm::selectedRow(reserveList);
    removeHold(rowReference<Hold>(reserveList, ReserveQueueCol::Id, row));
    showQueue({}, row);
}
