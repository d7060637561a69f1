// The settings screen and the wizard as the staff see them: every control in its place.
#include "SettingsFixture.h"

#include "catalogue/UpdatePriceForm.h"
#include "support/ScreenLook.h"

#include <gtest/gtest.h>

namespace {

class SettingsLook : public SettingsTest {
protected:
    void SetUp() override {
        SettingsTest::SetUp();
        auto comics = addRentalCategory("COMIC", {{1, 2, 1}, {3, 5, 2}});
        // The price list shows a monthly's issue range "2601-2602".
        auto monthly = addItem("龍珠", comics);
        addSubItem(monthly, 2601);
        addSubItem(monthly, 2602);
        addMemberCategory("普通");
        database.commit();
    }

    template <class Screen, class Look>
    void eachTab(const std::string& name, Look look) {
        auto f = openScreen<Screen>();
        for (int i = 0; i < f->PageControl1->count(); ++i) {
            if (!f->PageControl1->isTabVisible(i)) continue;
            chooseTab(f->PageControl1, f->PageControl1->widget(i));
            look(*f, name + "-" + std::to_string(i));
        }
    }
};

TEST_F(SettingsLook, EveryControlStandsWithinItsPanel) {
    auto check = [](QWidget& screen, const std::string& name) { expectScreenLooksRight(screen, name); };
    eachTab<TSystemForm>("settings", check);
    eachTab<TSetupForm>("wizard", check);
    TUpdatePriceForm prices;
    prices.show();
    check(prices, "prices");
}

// Maximised on the shop's screen under a window manager, the settings screen
// and the wizard, each tab, and the price update still show every control whole.
TEST_F(SettingsLook, TheScreensFitTheShopsScreenUnderAWindowManager) {
    auto fits = [](QWidget& screen, const std::string& name) { expectFitsUnderAWindowManager(screen, name); };
    eachTab<TSystemForm>("settings", fits);
    eachTab<TSetupForm>("wizard", fits);
    TUpdatePriceForm prices;
    prices.show();
    fits(prices, "prices");
}

}  // namespace
