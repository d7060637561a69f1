// Tabs 密碼, 收據, 收銀機 and 顯示器: the password with the functions it
// guards, receipt printing, the cash drawer and the pole display.
#include "settings/SettingsPages.h"
#include "settings/SettingsScreen.h"

#include "common/Devices.h"
#include "common/Dialogs.h"
#include "common/PasswordGate.h"
#include "data/Cursors.h"
#include "data/Records.h"
#include "platform/forms/Layout.h"
#include "platform/print/PrintPrinters.h"
#include "printing/POSReceiptForm.h"
#include "printing/ReceiptForm.h"

// ----- 密碼 ------------------------------------------------------------------------

void PasswordPage::build() {
    auto passwordEdit = [this](const char* caption, int y) {
        Edit* e = labelledEdit(this, caption, {8, y}, 92, 160, FieldKind::Text, 24).edit;
        e->setPasswordChar(true);
        return e;
    };
    oldPassword = passwordEdit("舊密碼:", 10);
    newPassword = passwordEdit("新密碼:", 42);
    confirmPassword = passwordEdit("確認新密碼:", 74);
    addLabel(this, "選擇要求密碼的項目:", {300, 10}, 200, 24);
    passwordCheckList = new CheckListBox(this);
    passwordCheckList->setGeometry(300, 38, 200, 180);
    // In bit order: item i sets bit i of Config.passwordSet.
    const char* items[] = {"系統", "報表", "今日營業", "每月營業", "更改租金", "更改套票", "刪除功能"};
    // The wizard lists the first six.
    for (int i = 0; i < (wizard() ? 6 : 7); ++i) passwordCheckList->addItem(items[i]);
    BitBtn1 = addButton(this, {8, 112}, 100, 34, "儲存");
    screen.onClick(BitBtn1, [this] { changePasswordClick(); });
}

void PasswordPage::load(const Config& c) {
    for (int i = 0; i < passwordCheckList->count(); ++i)
        passwordCheckList->setChecked(i, (c.passwordSet & (1 << i)) != 0);
}

void PasswordPage::changePasswordClick() {
    if (newPassword->text() != confirmPassword->text()) {
        showMessageBox("新密碼和確認密碼不同.", &screen);
        return;
    }
    dbCursor<Config> config(dbCursorForUpdate);
    if (config.select() == 0) return;
    if (!passwordMatches(config->password, oldPassword->text())) {
        showMessageBox("舊密碼錯誤.", &screen);
        return;
    }
    config->password = passwordDigest(newPassword->text());
    int mask = 0;
    for (int i = 0; i < passwordCheckList->count(); ++i)
        if (passwordCheckList->checked(i)) mask |= 1 << i;
    config->passwordSet = static_cast<int1>(mask);
    config.update();
    database.commit();
    showMessageBox("密碼已成功更改.", &screen);
    oldPassword->setText("");
    newPassword->setText("");
    confirmPassword->setText("");
}

// ----- 收據 ------------------------------------------------------------------------

void ReceiptPage::build() {
    printReceipt = new CheckBox("租借時自動列印收據", this);
    printReceipt->setGeometry(8, 10, 220, 24);
    returnPrint = new CheckBox("交還時自動列印收據", this);
    returnPrint->setGeometry(8, 40, 220, 24);
    salePrint = new CheckBox("銷售時自動列印收據", this);
    salePrint->setGeometry(8, 70, 220, 24);
    pos = new RadioButton("使用 POS 8cm 列印機", this);
    pos->setGeometry(8, 110, 220, 24);
    a4 = new RadioButton("A4 列印機", this);
    a4->setGeometry(8, 140, 220, 24);
    pos->setChecked(true);
    posButton = addButton(this, {240, 106}, 150, 32, "POS 收據設定");
    a4Button = addButton(this, {240, 140}, 150, 32, "A4  收據設定");
    screen.onClick(posButton, [this] { posButtonClick(); });
    screen.onClick(a4Button, [this] { a4ButtonClick(); });
}

void ReceiptPage::load(const Config& c) {
    printReceipt->setChecked(c.printReceipt);
    returnPrint->setChecked(c.returnPrint);
    salePrint->setChecked(c.salePrint);
    a4->setChecked(c.receiptType != 0);
    pos->setChecked(c.receiptType == 0);
}

bool ReceiptPage::save(Config& c) {
    c.printReceipt = printReceipt->isChecked();
    c.returnPrint = returnPrint->isChecked();
    c.salePrint = salePrint->isChecked();
    c.receiptType = pos->isChecked() ? 0 : 1;
    return true;
}

void ReceiptPage::posButtonClick() {
    TPOSReceiptForm layout(&screen);
    layout.refreshClick();
    layout.ShowModal();
}

void ReceiptPage::a4ButtonClick() {
    TReceiptForm layout(&screen);
    layout.refreshClick();
    layout.ShowModal();
}

// ----- 收銀機 ----------------------------------------------------------------------

void DrawerPage::build() {
    addLabel(this, "這裡讓你設定收銀機的開啟.", {8, 8}, 500, 24);
    addLabel(this, "請選擇 Com Port, 然後按[測試]鈕制, 測試是否可以開啟.", {8, 32}, 600, 24);
    std::vector<std::string> entries{"沒有", "COM1", "COM2", "COM3", "COM4", "COM5", "COM6", "COM7", "COM8"};
    if (!wizard()) {
        for (const char* e : {"列印機 COM1", "列印機 COM2", "列印機 COM3", "列印機 COM4", "LPT1", "PCI Card",
                              "USB Default"})
            entries.push_back(e);
    }
    cashier_port = new RadioGroup("Com Port", entries, 2, this);
    cashier_port->setGeometry(8, 60, 320, 280);
    cashPanel = new QWidget(this);
    cashPanel->setGeometry(340, 60, 400, 32);
    addLabel(cashPanel, "USB 列印機:", {0, 4}, 92, 24);
    printer = new ComboBox(cashPanel, FieldKind::Choice);
    printer->setGeometry(92, 4, 300, 24);
    cashPanel->hide();
    openButton = addButton(this, {340, 300}, 100, 34, "測試");
    if (!wizard()) {
        std::vector<std::string> names = systemPrinters();
        for (const auto& n : names) printer->addItem(n);
        if (!names.empty()) printer->setItemIndex(currentPrinterIndex());
    }
    screen.on(cashier_port, &RadioGroup::clicked, [this] { cashier_portClick(); });
    screen.onClick(openButton, [this] { openButtonClick(); });
}

void DrawerPage::load(const Config& c) {
    cashier_port->setItemIndex(c.cashier_port);
    if (!wizard() && c.cashPrinter >= 0 && c.cashPrinter < printer->count()) printer->setItemIndex(c.cashPrinter);
}

bool DrawerPage::save(Config& c) {
    // A stored code outside the list shows no entry and stays as stored.
    if (cashier_port->itemIndex() >= 0) c.cashier_port = static_cast<int1>(cashier_port->itemIndex());
    // Without a printer list (no print server) the stored choice stays.
    if (printer->itemIndex() >= 0) c.cashPrinter = printer->itemIndex();
    return true;
}

void DrawerPage::cashier_portClick() { cashPanel->setVisible(cashier_port->itemIndex() == 15); }

void DrawerPage::openButtonClick() {
    int code = cashier_port->itemIndex();
    if (code == 15) drawerPrinterIndex = printer->itemIndex();
    if (code > 0) openCashDrawer(code);
}

// ----- 顯示器 ----------------------------------------------------------------------

void DisplayPage::build() {
    addLabel(this, "這裡讓你設定顯示器的設定.", {8, 8}, 500, 24);
    addLabel(this, "請選擇 Com Port, 然後按[測試]鈕制, 如果成功, 會有'OK'顯示在顯示器上.", {8, 32}, 700, 24);
    display_port = new RadioGroup("Com Port",
                                  {"沒有", "COM1", "COM2", "COM3", "COM4", "COM5", "COM6", "COM7", "COM8"}, 2, this);
    display_port->setGeometry(8, 60, 320, 180);
    displayButton = addButton(this, {340, 200}, 100, 34, "測試");
    screen.onClick(displayButton, [this] { displayButtonClick(); });
}

void DisplayPage::load(const Config& c) { display_port->setItemIndex(c.display_port); }

bool DisplayPage::save(Config& c) {
    if (display_port->itemIndex() >= 0) c.display_port = static_cast<int1>(display_port->itemIndex());
    return true;
}

void DisplayPage::displayButtonClick() { showOnDisplay(display_port->itemIndex(), "123456.78", 1); }
