#include "app/KavBookstoreForm.h"

#include "app/Edition.h"
#include "catalogue/BookstoreForm.h"
#include "catalogue/HouseForm.h"
#include "common/Globals.h"
#include "common/PasswordGate.h"
#include "counter/LendForm.h"
#include "counter/ReserveForm.h"
#include "counter/ReturnForm.h"
#include "data/Database.h"
#include "data/Records.h"
#include "members/MemberForm.h"
#include "platform/db/Cursor.h"
#include "platform/forms/Colors.h"
#include "platform/forms/Controls.h"
#include "platform/forms/LogFont.h"
#include "reports/ReportForm.h"
#include "sales/InForm.h"
#include "sales/OutForm.h"
#include "settings/SetupForm.h"
#include "settings/SystemForm.h"

#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionToolButton>
#include <QStylePainter>

#include <span>

namespace {
// The menu buttons' gradients, top to bottom.
struct ShadeStop {
    qreal at;
    QRgb colour;
};
constexpr ShadeStop restingShade[] = {{0, 0xffffff}, {0.5, 0xe2f2e6}, {1, 0x9ccfae}};
constexpr ShadeStop hoverShade[] = {{0, 0xffffff}, {0.5, 0xf2fbf4}, {1, 0xb8e4c6}};
constexpr ShadeStop pressedShade[] = {{0, 0x9ccfae}, {1, 0xffffff}};
constexpr ShadeStop disabledShade[] = {{0, 0xe8e8e8}, {1, 0xb8c0b8}};

// A menu button: its picture over its caption on the shop's green gradient,
// drawn by the button itself. A style sheet would do the same at several
// times the cost, and one set on the menu would reach every screen it owns.
class MenuButton : public ToolButton {
public:
    MenuButton(QWidget* parent, QStyle::StandardPixmap picture, const char* file)
        : ToolButton(parent), picture_(picture), file_(file) {
        // Repainted as the pointer comes and goes, for the hover shade.
        setAttribute(Qt::WA_Hover);
        QFont f = font();
        f.setPixelSize(18);
        f.setBold(true);
        setFont(f);
    }

    // Reads the picture, once.
    void showPicture();

protected:
    void paintEvent(QPaintEvent*) override {
        QStylePainter p(this);
        QStyleOptionToolButton option;
        initStyleOption(&option);

        std::span<const ShadeStop> stops = restingShade;
        if (!isEnabled()) stops = disabledShade;
        else if (isDown()) stops = pressedShade;
        else if (underMouse()) stops = hoverShade;
        QLinearGradient shade(0, 0, 0, height());
        for (const ShadeStop& s : stops) shade.setColorAt(s.at, QColor(s.colour));

        const qreal pen = hasFocus() ? 2 : 1;
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(hasFocus() ? QColor(Qt::white) : QColor(0x1c3d1c), pen));
        p.setBrush(shade);
        p.drawRoundedRect(QRectF(rect()).adjusted(pen / 2, pen / 2, -pen / 2, -pen / 2), 8, 8);

        option.palette.setColor(QPalette::ButtonText, QColor(isEnabled() ? 0x102010 : 0x7a8a7a));
        p.drawControl(QStyle::CE_ToolButtonLabel, option);
    }

private:
    QStyle::StandardPixmap picture_;
    const char* file_;
};

// A button's picture: the style's own, at the one size the menu shows. The
// style's icon reads every size of its picture (up to 128 pixels) and was
// most of the menu's build time; it stays the fallback, and the picture
// without a file of that size.
QIcon menuIcon(QWidget* parent, QStyle::StandardPixmap picture, const char* file) {
    if (file) {
        QPixmap pixmap(QStringLiteral(":/qt-project.org/styles/commonstyle/images/%1-32.png").arg(QLatin1String(file)));
        if (!pixmap.isNull()) return QIcon(pixmap);
    }
    return parent->style()->standardIcon(picture);
}

void MenuButton::showPicture() {
    if (icon().isNull()) setIcon(menuIcon(parentWidget(), picture_, file_));
}

// The pictures are read when the menu is shown, not built: a first start
// draws the setup wizard before the menu.
void showMenuPictures(QWidget* menu) {
    for (QToolButton* b : menu->findChildren<QToolButton*>(Qt::FindDirectChildrenOnly))
        if (auto* m = dynamic_cast<MenuButton*>(b)) m->showPicture();
}

QToolButton* menuButton(QWidget* parent, int x, int y, QStyle::StandardPixmap picture, const char* file,
                        int width = 150) {
    auto* b = new MenuButton(parent, picture, file);
    b->setGeometry(x, y, width, 80);
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    b->setIconSize(QSize(32, 32));
    b->setFocusPolicy(Qt::StrongFocus);
    return b;
}

template <class T>
bool anyRecord() {
    dbCursor<T> c;
    return c.select() > 0;
}
}  // namespace

TKavBookstoreForm::TKavBookstoreForm(QWidget* owner) : Form(owner) {
    setCaption(editionTitle());
    // Its commands open the screens and wait for them while the staff work.
    setHostsScreens();
    resize(800, 600);
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, qColor(4227072));
    setPalette(pal);
    QFont f = font();
    f.setFamily(drawingFamily("細明體"));
    setFont(f);

    registerName = new Label(shopName, this);
    // Taller than its 44 pixels of old so that size-44 text is not clipped.
    registerName->setGeometry(8, 20, 769, 68);
    registerName->setAlignment(Qt::AlignCenter);
    registerName->setFontColor(clWhite);
    registerName->setBold(true);
    registerName->setPointSize(44);

    BitBtn2 = menuButton(this, 50, 92, QStyle::SP_ArrowRight, "right");
    BitBtn1 = menuButton(this, 230, 92, QStyle::SP_ArrowLeft, "left");
    BitBtn3 = menuButton(this, 410, 92, QStyle::SP_FileDialogDetailedView, "viewdetailed");
    BitBtn4 = menuButton(this, 590, 92, QStyle::SP_FileDialogContentsView, "filecontents");
    BitBtn5 = menuButton(this, 50, 192, QStyle::SP_DirIcon, "dirclosed");
    BitBtn6 = menuButton(this, 230, 192, QStyle::SP_DirHomeIcon, nullptr);
    BitBtn7 = menuButton(this, 410, 192, QStyle::SP_FileDialogInfoView, "fileinfo");
    backupButton = menuButton(this, 590, 192, QStyle::SP_DialogSaveButton, "standardbutton-save");
    inButton = menuButton(this, 50, 292, QStyle::SP_ArrowDown, "down");
    outButton = menuButton(this, 230, 292, QStyle::SP_ArrowUp, "up");
    enterHouse = menuButton(this, 410, 292, QStyle::SP_FileDialogNewFolder, "newdirectory");
    helpButton = menuButton(this, 590, 292, QStyle::SP_DialogHelpButton, "standardbutton-help");
    BitBtn8 = menuButton(this, 230, 392, QStyle::SP_DialogCloseButton, "standardbutton-close", 331);

    lendBook = addAction("租借 (F2)", Qt::Key_F2, [this] { lendBookExecute(); });
    returnBook = addAction("交還 (F3)", Qt::Key_F3, [this] { returnBookExecute(); });
    holdBook = addAction("留書 (F4)", Qt::Key_F4, [this] { holdBookExecute(); });
    report = addAction("報表 (F5)", Qt::Key_F5, [this] { reportExecute(); });
    bookstore = addAction("書庫 (F6)", Qt::Key_F6, [this] { bookstoreExecute(); });
    member = addAction("會員 (F7)", Qt::Key_F7, [this] { memberExecute(); });
    system = addAction("系統 (F8)", Qt::Key_F8, [this] { systemExecute(); });
    backupAction = addAction("備份 (F9)", Qt::Key_F9, [this] { backupActionExecute(); });
    inAction = addAction("進貨(F10)", Qt::Key_F10, [this] { inActionExecute(); });
    outAction = addAction("銷貨(F11)", Qt::Key_F11, [this] { outActionExecute(); });
    enterAction = addAction("存倉", 0, [this] { enterActionExecute(); });
    helpAction = addAction("說明 (F1)", Qt::Key_F1, [this] { helpActionExecute(); });
    exitButton = addAction("離開 F12", Qt::Key_F12, [this] { exitButtonExecute(); });

    lendBook->bind(BitBtn2);
    returnBook->bind(BitBtn1);
    holdBook->bind(BitBtn3, false);
    BitBtn3->setText("留貨 (F4)");
    report->bind(BitBtn4);
    bookstore->bind(BitBtn5, false);
    BitBtn5->setText("貨庫 (F6)");
    member->bind(BitBtn6);
    system->bind(BitBtn7);
    backupAction->bind(backupButton);
    inAction->bind(inButton);
    outAction->bind(outButton);
    enterAction->bind(enterHouse);
    helpAction->bind(helpButton);
    exitButton->bind(BitBtn8);
}

// ----- action rules ----------------------------------------------------------

void TKavBookstoreForm::applyActionRules(bool withSales) {
    bookstore->setEnabled(anyRecord<Category>());
    member->setEnabled(anyRecord<MemberCategory>());
    bool lending = member->isEnabled() && bookstore->isEnabled();
    lendBook->setEnabled(lending);
    returnBook->setEnabled(lending);
    holdBook->setEnabled(lending);
    report->setEnabled(lending);
    if (withSales) {
        inAction->setEnabled(lending);
        outAction->setEnabled(lending);
    }
}

void TKavBookstoreForm::applyLendingOnlyLayout() {
    inAction->setEnabled(false);
    outAction->setEnabled(false);
    inButton->hide();
    outButton->hide();
    helpButton->move(enterHouse->x(), helpButton->y());
    enterHouse->move(outButton->x(), enterHouse->y());
}

bool TKavBookstoreForm::idle() const { return backupButton->isEnabled(); }

void TKavBookstoreForm::FormShow() {
    if (!lendBook->isEnabled()) {
        runSetupWizard();
        applyActionRules(!isLendingOnly());
    }
    showMenuPictures(this);
}

void TKavBookstoreForm::runSetupWizard() {
    TSetupForm wizard(this);
    wizard.loadSettings();
    wizard.startFolder = startFolder;
    wizard.ShowModal();
}

// ----- actions -----------------------------------------------------------------

void TKavBookstoreForm::lendBookExecute() {
    if (!idle()) return;
    runCounters(CounterKind::Lend, cashOnly, [this](CounterKind k, bool& isCash) { return showCounter(k, isCash); });
}

void TKavBookstoreForm::returnBookExecute() {
    if (!idle()) return;
    runCounters(CounterKind::Return, cashOnly, [this](CounterKind k, bool& isCash) { return showCounter(k, isCash); });
}

int TKavBookstoreForm::showCounter(CounterKind kind, bool& isCash) {
    if (kind == CounterKind::Lend) {
        TLendForm counter(this);
        counter.isCash->setChecked(isCash);
        int result = counter.ShowModal();
        isCash = counter.isCash->isChecked();
        return result;
    }
    if (kind == CounterKind::Return) {
        TReturnForm counter(this);
        counter.isCash->setChecked(isCash);
        return counter.ShowModal();
    }
    return mrNone;
}

void TKavBookstoreForm::holdBookExecute() {
    if (!idle()) return;
    TReserveForm holds(this);
    holds.ShowModal();
}

void TKavBookstoreForm::reportExecute() {
    if (!idle()) return;
    if (passwordGate(this, passwordReports) == PasswordAnswer::Refused) return;
    TReportForm reports(this);
    reports.ShowModal();
}

void TKavBookstoreForm::bookstoreExecute() {
    if (!idle()) return;
    TBookstoreForm catalogue(this);
    if (catalogue.loadCategories()) catalogue.ShowModal();
}

void TKavBookstoreForm::memberExecute() {
    if (!idle()) return;
    TMemberForm members(this);
    if (members.loadCategories()) members.ShowModal();
}

void TKavBookstoreForm::systemExecute() {
    if (!idle()) return;
    if (passwordGate(this, passwordSettings) == PasswordAnswer::Refused) return;
    {
        TSystemForm settings(this);
        settings.loadSettings();
        settings.startFolder = startFolder;
        settings.ShowModal();
    }
    // Categories may have come or gone.
    applyActionRules(!isLendingOnly());
}

void TKavBookstoreForm::inActionExecute() {
    if (!idle()) return;
    TInForm stockIn(this);
    if (stockIn.loadCategories()) stockIn.ShowModal();
}

void TKavBookstoreForm::outActionExecute() {
    if (!idle()) return;
    TOutForm counter(this);
    counter.ShowModal();
}

void TKavBookstoreForm::enterActionExecute() {
    THouseForm house(this);
    // The moves are kept or undone as a whole.
    if (house.ShowModal() == mrOk)
        database.commit();
    else
        database.rollback();
}

void TKavBookstoreForm::helpActionExecute() { openHelpPage("index.htm"); }

void TKavBookstoreForm::exitButtonExecute() {
    if (!idle()) return;
    closeForm();
}
