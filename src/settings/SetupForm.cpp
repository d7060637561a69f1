#include "settings/SetupForm.h"

#include "common/Globals.h"

TSetupForm::TSetupForm(QWidget* owner) : SettingsScreen(owner, true) { setCaption(screenCaption("安裝")); }
