#include "counter/ReserveForm.h"
#include "counter/ReserveFormParts.h"

#include "common/Dialogs.h"
#include "data/Cursors.h"

using namespace reserve;

ReserveRequestPage::ReserveRequestPage(TReserveForm& form, QWidget* parent) : ReservePage(form, parent) {
    auto* panel = new QWidget(this);
    panel->setGeometry(0, 0, 780, 82);
    paint(panel, clNavy);
    aMemberId = field(panel, "會員編號:", {10, 8}, 80, 120, FieldKind::Code);
    boldArial(aMemberId);
    aSearchMemberButton = addButton(panel, {212, 8}, 30, 26, "...");
    aMemberName = readOnly(field(panel, "姓名:", {260, 8}, 50, 200, FieldKind::Display));
    aCategory = readOnly(field(panel, "類別:", {10, 46}, 80, 100, FieldKind::Display));
    aItemName = readOnly(field(panel, "貨名:", {200, 46}, 50, 300, FieldKind::Display));
    aSearchBookButton = addButton(panel, {552, 46}, 30, 26, "...");

    requestList = new StringGrid(this);
    requestList->setGeometry(0, 86, 780, 350);
    setUpReserveList(requestList);
    setUpGrid(requestList, reserveRequestColumns, 0);

    form.onKey(aMemberId, [this](const KeyPress& k) {
        if (!k.endsScan()) return false;
        aMemberIdKeyDown();
        return true;
    });
    form.onClick(aSearchMemberButton, [this] { aSearchMemberButtonClick(); });
    form.onClick(aSearchBookButton, [this] { aSearchBookButtonClick(); });
}

void ReserveRequestPage::aMemberIdKeyDown() {
    dbReference<Member> member = form_.memberEntry(aMemberId, TReserveForm::EntryTab::Request);
    if (member.isNull()) return;
    kavorCursor<Member> m;
    const std::string name = m.at(member)->name;
    showMemberRequests(member);
    aMemberName->setText(name);
    loadedNumber_ = aMemberId->text();
    aSearchBookButton->setFocus();
}

void ReserveRequestPage::showCurrentAgain() { aMemberId->setText(loadedNumber_); }

void ReserveRequestPage::aSearchMemberButtonClick() {
    if (form_.pickMember(aMemberId)) aMemberIdKeyDown();
}

void ReserveRequestPage::showMemberRequests(dbReference<Member> member) {
    const std::vector<GridRow<ReserveRequestCol>> rows = memberRequestRows(member);
    form_.currentMember = member;
    listed_ = member;
    layGrid(requestList, reserveRequestColumns, rows);
}

void ReserveRequestPage::aSearchBookButtonClick() {
    std::optional<dbReference<Item>> picked = form_.pickSeries();
    if (!picked) return;
    if (form_.currentMember.isNull()) {
        form_.askForMember(aMemberId);
        return;
    }
    const SeriesNames names = seriesNames(*picked);
    const bool requested = hasRequest(form_.currentMember, *picked);
    if (!requested) {
        Request request;
        request.member = form_.currentMember;
        request.item = *picked;
        insert(request);
    }
    aCategory->setText(names.category);
    aItemName->setText(names.name);
    if (requested) {
        showMessageBox("會員已預留這系列.", &form_);
        return;
    }
    showMemberRequests(form_.currentMember);
    form_.setMode(TReserveForm::Mode::Pending);
}

void ReserveRequestPage::deleteSelected() {
    const int row = TReserveForm::selectedRow(requestList);
    kavorCursor<Request> r(dbCursorForUpdate);
    if (r.at(rowReference<Request>(requestList, ReserveRequestCol::Id, row))) r.remove();
    // The rows below move up.
    layGrid(requestList, reserveRequestColumns, memberRequestRows(listed_));
    const int last = requestList->rowCount() - 1;
    if (last >= 1) requestList->setSelection({0, std::min(row, last), 0, std::min(row, last)});
}
