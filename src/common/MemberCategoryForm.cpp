#include "common/MemberCategoryForm.h"

#include "common/Money.h"
#include "common/NumberEntry.h"
#include "platform/db/Types.h"
#include "platform/forms/Layout.h"
#include "platform/forms/TypedNumber.h"
#include "platform/text/Convert.h"
#include "platform/text/Cp950.h"

TMemberCategoryForm::TMemberCategoryForm(QWidget* owner) : Form(owner) {
    setCaption("會員類別");
    setFixedSize(380, 224);

    struct Row {
        const char* caption;
        const char* preset;
        Edit** edit;
        FieldKind kind;
    };
    Row rows[] = {{"會員類別名稱:", "", &name, FieldKind::Text},
                  {"到期日數:", "365", &expireDay, FieldKind::Figure},
                  {"首次會費:", "0", &enterPrice, FieldKind::Figure},
                  {"續期會費:", "0", &continuePrice, FieldKind::Figure}};
    int y = 16;
    for (const Row& r : rows) {
        *r.edit = labelledEdit(this, r.caption, {16, y}, 124, 220, r.kind).edit;
        (*r.edit)->setText(r.preset);
        // Enter moves on only once the category has a name, and from the
        // renewal fee only once it is one the save takes.
        onKey(*r.edit, [this, edit = *r.edit](const KeyPress& k) {
            if (!k.isEnter()) return false;
            if (edit == continuePrice && !figureFits(continuePrice)) return true;
            if (!trimText(name->text()).empty()) focusNextChild();
            return true;
        });
        y += 36;
    }

    auto confirm = [this] {
        for (Edit* figure : {expireDay, enterPrice, continuePrice})
            if (!figureFits(figure)) return;
        if (!trimText(name->text()).empty()) setModalResult(mrOk);
    };
    OkCancel pair = addOkCancel(this, {60, 172}, 120, confirm, {"是 F10", Qt::Key_F10, "否 F12", Qt::Key_F12});
    YesButton = pair.yesButton;
    NoButton = pair.noButton;
    YesAction = pair.yes;
    NoAction = pair.no;
    name->setFocus();
}

bool TMemberCategoryForm::figureFits(Edit* figure) {
    // The days are stored in two bytes, the fees as amounts: a number they
    // cannot hold is refused as a text that is no number is.
    bool fits = false;
    if (figure == expireDay) {
        int days;
        fits = tryStrToInt(expireDay->text(), days) && checkTypedInt<int2>(expireDay->text());
    } else {
        fits = (figure == enterPrice ? enterFee() : continueFee()).has_value();
    }
    if (!fits) refuseTypedNumber(figure, numberOutOfRange, this);
    return fits;
}

std::optional<double> TMemberCategoryForm::enterFee() const {
    return keptAmountIn(enterPrice->text(), storedEnterPrice);
}

std::optional<double> TMemberCategoryForm::continueFee() const {
    // The counter charges it at every renewal: below 0 it would pay the member.
    return keptAmountIn(continuePrice->text(), storedContinuePrice, true);
}
