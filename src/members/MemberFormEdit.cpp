// The member screen's commands that change members: insert, update, save,
// delete, the category choice and cancelling an edit.
#include "common/Dialogs.h"
#include "common/Money.h"
#include "data/Cursors.h"
#include "data/Database.h"
#include "members/MemberForm.h"
#include "platform/forms/ScanFocus.h"

namespace {

// Now plus the category's days.
double expiryFrom(dbReference<MemberCategory> ref) {
    kavorCursor<MemberCategory> c;
    MemberCategory* cat = c.at(ref);
    return kavorTDateTime::now().stamp + (cat ? cat->expireDay : 0);
}

}  // namespace

void TMemberForm::insertActionExecute() {
    clearDisplay();
    currentMember = {};
    setMode(Mode::Inserting);
    id->setText(proposedMemberNumber());
    level->setText("1");
    hkid->setText("");
    discount->setText("0");
    email->setText("");
    if (category->count() > 0) category->setItemIndex(0);
    expireDate->setStamp(expiryFrom(memberCategoryAt(0)));
    // A new member stores what is typed, nothing that was shown.
    shownAsRead();
    id->setFocus();
    id->selectAll();
}

void TMemberForm::categoryChange() {
    if (!editing() || category->itemIndex() < 0) return;
    expireDate->setStamp(expiryFrom(memberCategoryAt(category->itemIndex())));
}

void TMemberForm::updateActionExecute() {
    if (currentMember.isNull()) return;
    setMode(Mode::Updating);
    name->setFocus();
    name->selectAll();
}

void TMemberForm::saveActionExecute() {
    const MemberInput in = read();
    if (std::optional<MemberRefusal> refusal = checkMemberSave(in, currentMember)) {
        Edit* field = nullptr;
        switch (refusal->field) {
            case MemberField::None: break;
            case MemberField::Id: field = id; break;
            case MemberField::Hkid: field = hkid; break;
            case MemberField::Discount: field = discount; break;
            case MemberField::Mark: field = mark; break;
        }
        refuseField(field, [&] { showMessageBox(refusal->message, this); });
        return;
    }

    // The screen takes a new member as its own only once it is stored: after
    // a failed save the same F9 inserts it again.
    dbReference<Member> saved = currentMember;
    if (saved.isNull()) {
        Member m = memberFromInput(in, nullptr);
        saved = insert(m);
        if (std::optional<Coupon> fee = membershipFee(saved, m.category)) {
            if (askYesNo("收費會費" + amountText(fee->price) + "嗎?", this)) insert(*fee);
        }
    } else {
        dbCursor<Member> stored;
        Member before = *stored.at(saved);
        updateMember(saved, memberFromInput(in, &before));
    }
    database.commit();

    currentMember = saved;
    setMode(Mode::Browsing);
    showMember(saved);
}

void TMemberForm::deleteActionExecute() {
    if (currentMember.isNull()) return;
    {
        kavorCursor<Member> member;
        Member* m = member.at(currentMember);
        if (!m || !m->lends.empty()) return;
        if (!askYesNo("刪除會員" + intToText(m->id) + "嗎?", this)) return;
    }
    deleteMember(currentMember);
    database.commit();
    currentMember = {};
    firstActionExecute();
}

void TMemberForm::cancelEdit() {
    database.rollback();
    clearDisplay();
    setMode(Mode::Browsing);
    firstActionExecute();
}

// The edit is not in the file: back to browsing the member as stored (a new
// member went with the transaction).
void TMemberForm::entriesCancelled() {
    const dbReference<Member> edited = currentMember;
    clearDisplay();
    setMode(Mode::Browsing);
    firstActionExecute();
    showMember(edited);
}
