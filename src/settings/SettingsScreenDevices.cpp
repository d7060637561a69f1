// Tabs 密碼, 收據, 收銀機 and 顯示器: the password with the functions it
// guards, receipt printing, the cash drawer and the pole display.
#include "settings/SettingsScreen.h"

#include "common/Devices.h"
#include "common/Dialogs.h"
#include "common/PasswordGate.h"
#include "data/Cursors.h"
#include "data/Records.h"

void SettingsScreen::buildPasswordTab(QWidget* page) {
    auto passwordEdit = [page](const char* caption, int y) {
        auto* l = new Label(caption, page);
        l->setGeometry(8, y, 90, 24);
        auto* e = new Edit(page);
        e->setGeometry(100, y, 160, 24);
        e->setPasswordChar(true);
        return e;
    };
    oldPassword = passwordEdit("舊密碼:", 10);
    newPassword = passwordEdit("新密碼:", 42);
    confirmPassword = passwordEdit("確認新密碼:", 74);
    auto* l = new Label("選擇要求密碼的項目:", page);
    l->setGeometry(300, 10, 200, 24);
    passwordCheckList = new CheckListBox(page);
    passwordCheckList->setGeometry(300, 38, 200, 180);
    const char* items[] = {"系統", "報表", "今日營業", "每月營業", "更改租金", "更改套票", "刪除功能"};
    // The wizard lists the first six.
    for (int i = 0; i < (wizard_ ? 6 : 7); ++i) passwordCheckList->addItem(items[i]);
    BitBtn1 = new QPushButton("儲存", page);
    BitBtn1->setGeometry(8, 112, 100, 34);
    onClick(BitBtn1, [this] { changePasswordClick(); });
}

void SettingsScreen::buildReceiptTab(QWidget* page) {
    printReceipt = new QCheckBox("租借時自動列印收據", page);
    printReceipt->setGeometry(8, 10, 220, 24);
    returnPrint = new QCheckBox("交還時自動列印收據", page);
    returnPrint->setGeometry(8, 40, 220, 24);
    salePrint = new QCheckBox("銷售時自動列印收據", page);
    salePrint->setGeometry(8, 70, 220, 24);
    pos = new QRadioButton("使用 POS 8cm 列印機", page);
    pos->setGeometry(8, 110, 220, 24);
    a4 = new QRadioButton("A4 列印機", page);
    a4->setGeometry(8, 140, 220, 24);
    pos->setChecked(true);
    posButton = new QPushButton("POS 收據設定", page);
    posButton->setGeometry(240, 106, 150, 32);
    a4Button = new QPushButton("A4  收據設定", page);
    a4Button->setGeometry(240, 140, 150, 32);
    onClick(posButton, [this] { posButtonClick(); });
    onClick(a4Button, [this] { a4ButtonClick(); });
}

void SettingsScreen::buildDrawerTab(QWidget* page) {
    auto* l = new Label("這裡讓你設定收銀機的開啟.", page);
    l->setGeometry(8, 8, 500, 24);
    l = new Label("請選擇 Com Port, 然後按[測試]鈕制, 測試是否可以開啟.", page);
    l->setGeometry(8, 32, 600, 24);
    std::vector<std::string> entries{"沒有", "COM1", "COM2", "COM3", "COM4", "COM5", "COM6", "COM7", "COM8"};
    if (!wizard_) {
        for (const char* e : {"列印機 COM1", "列印機 COM2", "列印機 COM3", "列印機 COM4", "LPT1", "PCI Card",
                              "USB Default"})
            entries.push_back(e);
    }
    cashier_port = new RadioGroup("Com Port", entries, 2, page);
    cashier_port->setGeometry(8, 60, 320, 280);
    cashPanel = new QWidget(page);
    cashPanel->setGeometry(340, 60, 400, 32);
    l = new Label("USB 列印機:", cashPanel);
    l->setGeometry(0, 4, 90, 24);
    printer = new ComboBox(cashPanel);
    printer->setGeometry(92, 4, 300, 24);
    cashPanel->hide();
    openButton = new QPushButton("測試", page);
    openButton->setGeometry(340, 300, 100, 34);
    on(cashier_port, &RadioGroup::clicked, [this] { cashier_portClick(); });
    onClick(openButton, [this] { openButtonClick(); });
}

void SettingsScreen::buildDisplayTab(QWidget* page) {
    auto* l = new Label("這裡讓你設定顯示器的設定.", page);
    l->setGeometry(8, 8, 500, 24);
    l = new Label("請選擇 Com Port, 然後按[測試]鈕制, 如果成功, 會有'OK'顯示在顯示器上.", page);
    l->setGeometry(8, 32, 700, 24);
    display_port = new RadioGroup("Com Port",
                                  {"沒有", "COM1", "COM2", "COM3", "COM4", "COM5", "COM6", "COM7", "COM8"}, 2, page);
    display_port->setGeometry(8, 60, 320, 180);
    displayButton = new QPushButton("測試", page);
    displayButton->setGeometry(340, 200, 100, 34);
    onClick(displayButton, [this] { displayButtonClick(); });
}

void SettingsScreen::changePasswordClick() {
    if (newPassword->text() != confirmPassword->text()) {
        showMessageBox("新密碼和確認密碼不同.", this);
        return;
    }
    dbCursor<Config> config(dbCursorForUpdate);
    if (config.select() == 0) return;
    if (!passwordMatches(config->password, oldPassword->text())) {
        showMessageBox("舊密碼錯誤.", this);
        return;
    }
    config->password = passwordDigest(newPassword->text());
    int mask = 0;
    for (int i = 0; i < passwordCheckList->count(); ++i)
        if (passwordCheckList->checked(i)) mask |= 1 << i;
    config->passwordSet = static_cast<int1>(mask);
    config.update();
    database.commit();
    showMessageBox("密碼已成功更改.", this);
    oldPassword->setText("");
    newPassword->setText("");
    confirmPassword->setText("");
}

void SettingsScreen::cashier_portClick() { cashPanel->setVisible(cashier_port->itemIndex() == 15); }

void SettingsScreen::openButtonClick() {
    int code = cashier_port->itemIndex();
    if (code == 15) drawerPrinterIndex = printer->itemIndex();
    if (code > 0) openCashDrawer(code);
}

void SettingsScreen::displayButtonClick() { showOnDisplay(display_port->itemIndex(), "123456.78", 1); }

// The receipt layout and label sheet screens belong to the printing side;
// these commands open them once they exist.
void SettingsScreen::posButtonClick() {}
void SettingsScreen::a4ButtonClick() {}
void SettingsScreen::printActionExecute() {}
