#include "app/AboutForm.h"

#include "app/Edition.h"
#include "app/Supplier.h"
#include "platform/forms/ModalHost.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPixmap>
#include <QScreen>

namespace {
// A small stack of books.
QPixmap bookPicture() {
    QPixmap pixmap(96, 96);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor colours[] = {QColor(0, 128, 64), QColor(200, 60, 40), QColor(40, 80, 180)};
    for (int i = 0; i < 3; ++i) {
        QRect spine(10 + i * 4, 62 - i * 22, 76 - i * 8, 20);
        p.setBrush(colours[i]);
        p.setPen(QPen(Qt::black, 1.5));
        p.drawRoundedRect(spine, 3, 3);
        p.setPen(QPen(Qt::white, 2));
        p.drawLine(spine.left() + 8, spine.center().y(), spine.right() - 8, spine.center().y());
    }
    return pixmap;
}

Label* linkLabel(const std::string& text, QWidget* parent) {
    auto* l = new Label(text, parent);
    l->setFontColor(clBlue);
    QFont f = l->font();
    f.setUnderline(true);
    l->setFont(f);
    l->setCursor(Qt::PointingHandCursor);
    return l;
}
}  // namespace

TAboutForm::TAboutForm(QWidget* owner) : Form(owner) {
    setCaption("關於我們");
    setFixedSize(420, 260);

    Image1 = new QLabel(this);
    Image1->setGeometry(16, 16, 96, 96);
    Image1->setPixmap(bookPicture());

    title = new Label(editionTitle(), this);
    title->setGeometry(120, 24, 280, 48);
    title->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    title->setPointSize(24);
    title->setBold(true);
    title->setFontColor(clBlue);

    version = new Label("版本 D2022", this);
    version->setGeometry(120, 80, 280, 24);
    version->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    Label4 = new Label("聯絡方法: ", this);
    Label4->setGeometry(24, 132, 90, 24);
    enquiryLink = linkLabel("請按此填寫咨詢表格", this);
    enquiryLink->setGeometry(114, 132, 280, 24);
    onClick(enquiryLink, [] { shellOpenWebPage(supplierWebAddress, supplierEnquiryPath); });

    Label6 = new Label("公司網站: ", this);
    Label6->setGeometry(24, 164, 90, 24);
    webLink = linkLabel(supplierWebAddress, this);
    webLink->setGeometry(114, 164, 280, 24);
    onClick(webLink, [this] { shellOpenWebPage(webLink->text(), "/"); });

    Button1 = new PushButton("關閉", this);
    Button1->setGeometry(160, 208, 100, 32);
    onClick(Button1, [this] { setModalResult(mrOk); });

    if (QScreen* s = QGuiApplication::primaryScreen()) move(s->availableGeometry().center() - rect().center());
}
