#include "platform/forms/Layout.h"

#include "platform/forms/Form.h"

Label* addLabel(QWidget* parent, const std::string& text, QPoint at, int width, int height) {
    auto* l = new Label(text, parent);
    l->setGeometry(at.x(), at.y(), width, height);
    return l;
}

Edit* addEdit(QWidget* parent, QPoint at, int width, FieldKind kind, int height) {
    auto* e = new Edit(parent, kind);
    e->setGeometry(at.x(), at.y(), width, height);
    return e;
}

PushButton* addButton(QWidget* parent, QPoint at, int width, int height, const std::string& caption) {
    auto* b = new PushButton(QString::fromStdString(caption), parent);
    b->setGeometry(at.x(), at.y(), width, height);
    return b;
}

LabelledEdit labelledEdit(QWidget* parent, const std::string& caption, QPoint at, int captionWidth, int editWidth,
                          FieldKind kind, int height) {
    Label* l = addLabel(parent, caption, at, captionWidth, height);
    Edit* e = addEdit(parent, {at.x() + captionWidth, at.y()}, editWidth, std::move(kind), height);
    return {l, e};
}

OkCancel addOkCancel(Form* form, QPoint at, int buttonWidth, std::function<void()> onYes,
                     const OkCancelCaptions& captions, int buttonHeight, int gap) {
    OkCancel pair{};
    pair.yesButton = addButton(form, at, buttonWidth, buttonHeight);
    pair.noButton = addButton(form, {at.x() + buttonWidth + gap, at.y()}, buttonWidth, buttonHeight);
    if (!onYes) onYes = [form] { form->setModalResult(mrOk); };
    pair.yes = form->addAction(captions.yes, captions.yesKey, std::move(onYes));
    pair.yes->bind(pair.yesButton);
    pair.no = form->addAction(captions.no, captions.noKey, [form] { form->setModalResult(mrCancel); });
    pair.no->bind(pair.noButton);
    form->setCancelButton(pair.noButton);
    return pair;
}
