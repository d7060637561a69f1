#include "common/TimeForm.h"

#include "common/Dialogs.h"
#include "platform/forms/Layout.h"
#include "platform/forms/ScanFocus.h"
#include "platform/text/Convert.h"

TTimeForm::TTimeForm(QWidget* owner) : Form(owner) {
    setCaption("輸入時段");
    setFixedSize(420, 232);

    msg = new Label("請輸入流行時段和列出數量:", this);
    msg->setGeometry(8, 10, 404, 26);
    msg->setAlignment(Qt::AlignCenter);
    msg->setBold(true);

    double now = kavorTDateTime::now().stamp;
    auto* fromLabel = new Label("由:", this);
    fromLabel->setGeometry(40, 48, 40, 26);
    from = new DatePicker(this);
    from->setGeometry(120, 46, 160, 28);
    from->setStamp(now);

    categoryPanel = new QWidget(this);
    categoryPanel->setGeometry(0, 80, 420, 102);
    auto* toLabel = new Label("至:", categoryPanel);
    toLabel->setGeometry(40, 2, 40, 26);
    to = new DatePicker(categoryPanel);
    to->setGeometry(120, 0, 160, 28);
    to->setStamp(now);
    totalLabel = new Label("列出數量:", categoryPanel);
    totalLabel->setGeometry(40, 36, 80, 26);
    total = new Edit(categoryPanel, FieldKind::Figure);
    total->setGeometry(120, 34, 80, 28);
    total->setText("10");
    categoryLabel = new Label("類別:", categoryPanel);
    categoryLabel->setGeometry(40, 70, 80, 26);
    category = new ComboBox(categoryPanel, FieldKind::Choice);
    category->setGeometry(120, 68, 160, 28);

    OkCancel pair = addOkCancel(this, {80, 188}, 120, [this] {
        if (from->stamp() > to->stamp()) {
            // Refused in the date the clerk is in, '由' when in neither.
            const QWidget* focus = focusWidget();
            QWidget* typed = focus && (focus == to || to->isAncestorOf(focus)) ? to : from;
            refuseField(typed, [this] { showMessageBox("'由'的時間必須在'至'的時間之前.", this); });
            return;
        }
        setModalResult(mrOk);
    });
    YesButton = pair.yesButton;
    NoButton = pair.noButton;
    YesAction = pair.yes;
    NoAction = pair.no;
}

std::optional<Period> askPeriod(const PeriodQuestion& question, QWidget* owner) {
    TTimeForm form(owner);
    if (!question.prompt.empty()) form.msg->setText(question.prompt);
    form.from->setStamp(question.from.stamp);
    form.to->setStamp(question.to.stamp);
    form.categoryPanel->setVisible(question.withTo);
    form.total->setVisible(question.withTotal);
    form.totalLabel->setVisible(question.withTotal);
    const bool withCategory = !question.categories.empty();
    for (const std::string& entry : question.categories) form.category->addItem(entry);
    form.category->setItemIndex(question.category);
    form.category->setVisible(withCategory);
    form.categoryLabel->setVisible(withCategory);
    if (form.ShowModal() != mrOk) return std::nullopt;

    Period p;
    p.from = kavorTDateTime(form.from->stamp());
    p.to = kavorTDateTime(form.to->stamp());
    if (question.withTo && question.withTotal) p.total = strToInt(form.total->text());
    if (question.withTo && withCategory) {
        p.category = form.category->itemIndex();
        p.categoryName = form.category->text();
    }
    return p;
}
