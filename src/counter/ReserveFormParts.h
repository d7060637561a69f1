#pragma once
// Pieces the tabs of the holds screen share: the navy panel, its white
// captions, read-only boxes and the bold number fields.
#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"
#include "platform/forms/Layout.h"

#include <QPalette>

namespace reserve {
inline void paint(QWidget* w, TColor color) {
    w->setAutoFillBackground(true);
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, qColor(color));
    w->setPalette(pal);
}

// A caption in white on the panel and its edit.
inline Edit* field(QWidget* panel, const std::string& text, QPoint at, int captionWidth, int editWidth,
                   FieldKind kind) {
    LabelledEdit le = labelledEdit(panel, text, at, captionWidth, editWidth, std::move(kind));
    le.label->setFontColor(clWhite);
    return le.edit;
}

inline Edit* readOnly(Edit* e) {
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    return e;
}

inline void boldArial(QWidget* w) {
    QFont f = w->font();
    f.setFamily("Arial");
    f.setBold(true);
    w->setFont(f);
}

inline bool isEnterOrTab(const KeyPress& k) { return k.isEnter() || k.isTab(); }
}  // namespace reserve
