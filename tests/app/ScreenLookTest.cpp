// The main menu and the about box as the staff see them: every control in its place.
#include "AppFixture.h"

#include "app/AboutForm.h"
#include "common/Globals.h"
#include "support/ModalScript.h"
#include "support/ScreenLook.h"

#include <gtest/gtest.h>

namespace {

class AppLook : public AppTest {
protected:
    template <class Look>
    void eachScreen(Look look) {
        for (int edition : {0, 1}) {
            editionCode = edition;
            makeDataFile([] {
                insert(settings());
                Category comics;
                comics.name = "漫畫";
                insert(comics);
                MemberCategory normal;
                normal.name = "普通";
                insert(normal);
            });
            writeFile("version.cfg", std::to_string(edition) + "\n");
            ModalScript script;
            ASSERT_EQ(start(), 0);
            script.verifyAllShown();
            menu->show();
            look(*menu, "menu-" + std::to_string(edition));
            menu.reset();
            database.close();
            database.folder.clear();
        }
        TAboutForm about;
        about.show();
        look(about, "about");
    }
};

TEST_F(AppLook, EveryControlStandsWithinItsPanel) {
    eachScreen([](QWidget& screen, const std::string& name) { expectScreenLooksRight(screen, name); });
}

// Maximised on the shop's screen under a window manager, the menu of each
// edition still shows every button whole.
TEST_F(AppLook, TheMenuFitsTheShopsScreenUnderAWindowManager) {
    eachScreen([](QWidget& screen, const std::string& name) {
        if (name != "about") expectFitsUnderAWindowManager(screen, name);
    });
}

// Not a check: pictures for a person to look at (support/ScreenLook.h).
TEST_F(AppLook, DISABLED_Screenshot) {
    if (screenshotBase().empty()) GTEST_SKIP();
    eachScreen([](QWidget& screen, const std::string& name) { EXPECT_TRUE(saveScreenshot(screen, name)); });
}

}  // namespace
