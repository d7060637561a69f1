#pragma once
// 安裝: the first-run wizard, the settings screen cut down to its rental
// and member categories with a guide text beside them. The main menu's
// first show runs it when lending is not yet possible:
//   TSetupForm form(menu); form.loadSettings(); form.startFolder = startFolder; form.ShowModal();
#include "settings/SettingsScreen.h"

class TSetupForm : public SettingsScreen {
    Q_OBJECT

public:
    explicit TSetupForm(QWidget* owner = nullptr);
};
