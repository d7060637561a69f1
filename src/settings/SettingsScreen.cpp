// The frame of the settings screens: construction, loading, tab changes,
// the routed commands, help and the close.
#include "settings/SettingsScreen.h"

#include "catalogue/UpdatePriceForm.h"
#include "common/Dialogs.h"
#include "common/Globals.h"
#include "common/Money.h"
#include "data/Cursors.h"
#include "data/Records.h"
#include "platform/print/PrintPrinters.h"
#include "platform/text/Convert.h"

#include <QLabel>

namespace {

struct TabInfo {
    const char* caption;
    const char* prompt;  // nullptr: the status bar keeps its text
    const char* helpPage;
};

TabInfo tabInfo(SettingsScreen::Page page) {
    switch (page) {
    case SettingsScreen::pageRental: return {"租期", "這裡你可以設定租期.", "lendDate.htm"};
    case SettingsScreen::pageMember: return {"會員", "這裡你可以設定會員.", "memberCategory.htm"};
    case SettingsScreen::pageBackup: return {"備份", "這裡你可以執行備份和修復資料庫.", "backup.htm"};
    case SettingsScreen::pageClear:
        return {"清除", "請選擇租借日期, 然後按[執行清除], 所有日期前的租還記錄會被清除.", "clear.htm"};
    case SettingsScreen::pagePrice:
        return {"款項", "請按[選擇更改款項]扭制去選擇要更改的款項.", "updatePrice.htm"};
    case SettingsScreen::pagePassword: return {"密碼", "這裡你可以設定密碼.", "password.htm"};
    case SettingsScreen::pageReceipt: return {"收據", nullptr, "receipt.htm"};
    case SettingsScreen::pageDrawer: return {"收銀機", "這裡你可以設定收銀機.", "drawer.htm"};
    case SettingsScreen::pageDisplay: return {"顯示器", nullptr, "display.htm"};
    case SettingsScreen::pageInvoice: return {"發票", nullptr, nullptr};
    }
    return {"", nullptr, nullptr};
}

}  // namespace

SettingsScreen::SettingsScreen(QWidget* owner, bool wizard) : Form(owner), wizard_(wizard) {
    if (wizard_)
        pages_ = {pageRental, pageMember, pageBackup, pageClear, pagePrice, pagePassword, pageDrawer, pageInvoice};
    else
        pages_ = {pageRental, pageMember, pageBackup, pageClear, pagePrice,
                  pagePassword, pageReceipt, pageDrawer, pageDisplay};
    buildFrame();
    maximiseOnSmallScreen();

    // Sale-related controls are not used by the lending-only edition.
    if (isLendingOnly()) {
        removeSaleText->hide();
        remainSaleText->hide();
        removeSale->hide();
        remainSale->hide();
        saleMarkLabel->hide();
        saleMark->hide();
        saleMarkPercentage->hide();
        salePanel->hide();
    }

    if (wizard_) {
        for (int i = 2; i < PageControl1->count(); ++i) PageControl1->setTabVisible(i, false);
        setHelp("歡迎你試用卡沃的租借系統. 這裡會教你如何設定必須的資料, 你可以跟隨這說明安裝這系統.\n\n"
                "在左邊是[租期]的設定, 讓你設定租借貨品的類別, 例如漫畫, 小說, VCD, DVD 等. "
                "現在你可以按 [加入] 鈕制加入一個類別.");
    } else {
        std::vector<std::string> names = systemPrinters();
        for (const auto& n : names) printer->addItem(n);
        if (!names.empty()) printer->setItemIndex(currentPrinterIndex());
    }

    BackupFile1.BackupTitle = "Backup Kavor";
    BackupFile1.CompressionLevel = TCompressionLevel::clFastest;
    BackupFile1.MaxSize = 0;
    BackupFile1.OnProgress = [this](TBackupFile& s, const std::string& f, int p, bool& c) {
        BackupFile1Progress(s, f, p, c);
    };
    BackupFile1.OnNeedDisk = [this](TBackupFile& s, std::uint16_t id, bool& c) { BackupFile1NeedDisk(s, id, c); };
    // The component's own errors come in its English words before our message.
    BackupFile1.OnError = [](TBackupFile&, int, const std::string& text) { plainMessageBox(text); };
}

SettingsScreen::~SettingsScreen() = default;

int SettingsScreen::indexOf(Page page) const {
    for (std::size_t i = 0; i < pages_.size(); ++i)
        if (pages_[i] == page) return static_cast<int>(i);
    return -1;
}

void SettingsScreen::buildFrame() {
    resize(800, 600);
    auto* note = new Label("最少要在 [租期] 和[會員]頁設定租借和會員, 才可以使用主目錄的所有功能.", this);
    note->setFontColor(clGray);
    help = new QPlainTextEdit(this);
    help->setReadOnly(true);
    help->setStyleSheet("background-color: #ffffe1;");  // the tooltip colour
    PageControl1 = new QTabWidget(this);
    if (wizard_) {
        PageControl1->setGeometry(8, 8, 540, 470);
        help->setGeometry(556, 30, 236, 448);
    } else {
        PageControl1->setGeometry(8, 8, 784, 470);
        help->hide();
    }
    note->setGeometry(8, 482, 784, 20);

    for (Page page : pages_) {
        auto* w = new QWidget;
        PageControl1->addTab(w, QString::fromUtf8(tabInfo(page).caption));
        switch (page) {
        case pageRental: buildRentalTab(w); break;
        case pageMember: buildMemberTab(w); break;
        case pageBackup: buildBackupTab(w); break;
        case pageClear: buildClearTab(w); break;
        case pagePrice: buildPriceTab(w); break;
        case pagePassword: buildPasswordTab(w); break;
        case pageReceipt: buildReceiptTab(w); break;
        case pageDrawer: buildDrawerTab(w); break;
        case pageDisplay: buildDisplayTab(w); break;
        case pageInvoice: {
            // The invoice tab has only its save button; nothing reads or serves it.
            auto* save = new QPushButton("儲存", w);
            save->setGeometry(8, 8, 100, 30);
            break;
        }
        }
    }
    if (wizard_) {
        // The wizard has neither receipt nor display tab; their controls
        // exist unparented to the tabs so the shared code can read them.
        auto* spare = new QWidget(this);
        spare->hide();
        buildReceiptTab(spare);
        buildDisplayTab(spare);
    }
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int) {
        if (!programTabChange_) dispatch([this] { PageControl1Change(); });
    });

    helpButton = new QPushButton(this);
    helpButton->setGeometry(8, 508, 130, 34);
    printButton = new QPushButton(this);
    printButton->setGeometry(146, 508, 150, 34);
    closeButton = new QPushButton(this);
    closeButton->setGeometry(662, 508, 130, 34);

    StatusBar1 = new StatusBar(this);
    StatusBar1->setGeometry(0, 574, 800, 24);
    StatusBar1->addPanel(600);
    StatusBar1->addPanel(200);

    insertAction = addAction(wizard_ ? "加入 (F6)" : "插入 (F6)", Qt::Key_F6, [this] { insertActionExecute(); });
    deleteAction = addAction("刪除 (F7)", Qt::Key_F7, [this] { deleteActionExecute(); });
    updateAction = addAction("更改(F8)", Qt::Key_F8, [this] { updateActionExecute(); });
    saveAction = addAction("儲存(F9)", Qt::Key_F9, [this] { saveActionExecute(); });
    resetAction = addAction("重新設定", Qt::Key_F5, [this] { resetActionExecute(); });
    // The caption names F11, but the key does nothing here.
    printAction = addAction("列印條碼 (F11)", 0, [this] { printActionExecute(); });
    helpAction = addAction("說明 (F1)", Qt::Key_F1, [this] { helpActionExecute(); });
    closeAction = addAction("退出 (F12)", Qt::Key_F12, [this] { closeActionExecute(); });
    clearAllAction = nullptr;
    if (!wizard_)
        clearAllAction = addAction("", (Qt::CTRL | Qt::ALT | Qt::Key_C).toCombined(), [this] { clearAllActionExecute(); });

    insertAction->bind(pInsert);
    insertAction->bind(mInsert);
    deleteAction->bind(pDelete);
    deleteAction->bind(mDelete);
    updateAction->bind(pUpdate);
    updateAction->bind(mUpdate);
    saveAction->bind(pSave);
    resetAction->bind(resetButton);
    helpAction->bind(helpButton);
    printAction->bind(printButton);
    closeAction->bind(closeButton);
    if (wizard_) printButton->hide();

    bindCategoryKeys();
}

void SettingsScreen::setCurrentTab(int index) {
    programTabChange_ = true;
    PageControl1->setCurrentIndex(index);
    programTabChange_ = false;
}

void SettingsScreen::setPrompt(const std::string& text) { StatusBar1->setPanelText(0, text); }

void SettingsScreen::setHelp(const std::string& text) { help->setPlainText(QString::fromStdString(text)); }

void SettingsScreen::showOtherTabs(bool visible) {
    if (wizard_) return;
    for (int i = 1; i < PageControl1->count(); ++i) PageControl1->setTabVisible(i, visible);
}

// ----- loading -----------------------------------------------------------------

void SettingsScreen::loadSettings() {
    StringGrid1->setColCount(4);
    StringGrid1->setRowCount(1);
    StringGrid1->setFixedRows(0);
    const char* headings[] = {"由", "至", "保留", "折扣"};
    for (int c = 0; c < 4; ++c) StringGrid1->setCell(c, 0, headings[c]);

    dbCursor<Category> categories;
    if (categories.select() > 0) {
        fillCategoryCombo(0);
        setCurrentTab(wizard_ ? 0 : indexOf(pageBackup));
    } else {
        category->clearItems();
        deleteAction->setEnabled(false);
        updateAction->setEnabled(false);
        category->setEnabled(false);
        max->setEnabled(false);
        day->setEnabled(false);
        pUpdate->setEnabled(false);
        setCurrentTab(0);
    }

    fillMemberList();

    saveAction->setEnabled(false);
    enableCategoryFields(false);

    setPrompt("請選擇類別或按[插入]鈕制.");

    // The clearing date: a year back (29 February has no such day then).
    kavorTDateTime today = kavorTDateTime::today();
    int y = today.year() - 1, m = today.month(), d = today.day();
    if (m == 2 && d == 29) d = 28;
    historyDate->setStamp(encodeDays(y, m, d));
    dbCursor<Book> removed;
    totalRemove->setText(std::to_string(removed.select("removed=true")));

    priceRangesShown = false;

    loadConfig();

    historyDateChange();
}

void SettingsScreen::loadConfig() {
    dbCursor<Config> config;
    if (config.select() == 0) return;
    everytime->setChecked(config->everytime);
    everyday->setChecked(config->everyday);
    remainDay->setValue(config->totalBackup);
    discount->setText(std::to_string(config->discount));
    lendMark->setText(std::to_string(config->lendMark));
    saleMark->setText(std::to_string(config->saleMark));
    int items = passwordCheckList->count();
    for (int i = 0; i < items; ++i) passwordCheckList->setChecked(i, (config->passwordSet & (1 << i)) != 0);
    cashier_port->setItemIndex(config->cashier_port);
    if (wizard_) return;
    expireCoupon->setText(std::to_string(config->expireCoupon));
    printReceipt->setChecked(config->printReceipt);
    returnPrint->setChecked(config->returnPrint);
    salePrint->setChecked(config->salePrint);
    a4->setChecked(config->receiptType != 0);
    pos->setChecked(config->receiptType == 0);
    display_port->setItemIndex(config->display_port);
    if (config->cashPrinter >= 0 && config->cashPrinter < printer->count()) printer->setItemIndex(config->cashPrinter);
}

void SettingsScreen::FormShow() {
    categoryChange();
    cashier_portClick();
}

// ----- tabs and commands ---------------------------------------------------------

void SettingsScreen::PageControl1Change() {
    Page page = currentPage();
    if (const char* p = tabInfo(page).prompt) setPrompt(p);
    // Member-category commands commit, so they stay off while a rental
    // category is half edited (the wizard keeps that tab reachable).
    if (page == pageMember && member->currentRow() >= 0 && editState_ == editNone) {
        deleteAction->setEnabled(true);
        updateAction->setEnabled(true);
    }
    if (page == pageMember && wizard_) setHelp("這裡你可以設定會員類別. 現在你可以再按 [加入] 鈕.");
    if (page == pagePrice && !priceRangesShown) {
        showPriceRanges();
        priceRangesShown = true;
    }
}

void SettingsScreen::helpActionExecute() {
    if (const char* page = tabInfo(currentPage()).helpPage) openHelpPage(page);
}

void SettingsScreen::insertActionExecute() {
    if (PageControl1->currentIndex() == 0) insertCategory();
    else insertMemberCategory();
}

void SettingsScreen::deleteActionExecute() {
    if (PageControl1->currentIndex() == 0) deleteCategory();
    else deleteMemberCategory();
}

void SettingsScreen::updateActionExecute() {
    if (PageControl1->currentIndex() == 0) updateCategory();
    else updateMemberCategory();
}

void SettingsScreen::closeActionExecute() {
    if (saveAction->isEnabled()) {
        cancelCategoryEdit();
        return;
    }
    if (wizard_) {
        // The wizard shows none of the settings the close would write.
        dbCursor<Config> config;
        if (config.select() > 0) database.commit();
    } else {
        dbCursor<Config> config(dbCursorForUpdate);
        if (config.select() > 0) {
            // Every number is read before anything is written.
            int discountValue = strToInt(discount->text());
            int lendMarkValue = strToInt(lendMark->text());
            int saleMarkValue = strToInt(saleMark->text());
            int expireCouponValue = strToInt(expireCoupon->text());
            config->discount = static_cast<int1>(discountValue);
            config->lendMark = static_cast<int1>(lendMarkValue);
            config->saleMark = static_cast<int1>(saleMarkValue);
            config->expireCoupon = expireCouponValue;
            // A stored code outside the lists shows no entry and stays as stored.
            if (cashier_port->itemIndex() >= 0) config->cashier_port = static_cast<int1>(cashier_port->itemIndex());
            if (display_port->itemIndex() >= 0) config->display_port = static_cast<int1>(display_port->itemIndex());
            config->printReceipt = printReceipt->isChecked();
            config->returnPrint = returnPrint->isChecked();
            config->salePrint = salePrint->isChecked();
            // Without a printer list (no print server) the stored choice stays.
            if (printer->itemIndex() >= 0) config->cashPrinter = printer->itemIndex();
            config->receiptType = pos->isChecked() ? 0 : 1;
            config.update();
            database.commit();
        }
    }
    closeForm();
}

void SettingsScreen::FormClose() {
    // Closed by the window's close box during a rental-category edit: the
    // edit is dropped, so no later commit can store a half-edited category.
    if (editState_ != editNone) cancelCategoryEdit();
}
