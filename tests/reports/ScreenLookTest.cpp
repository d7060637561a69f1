// The report screen as the staff see it: every control in its place.
#include "ReportShop.h"

#include "reports/ReportForm.h"
#include "support/FormDriver.h"
#include "support/ModalScript.h"
#include "support/ScreenLook.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QTabWidget>

namespace {

class ReportLook : public ReportShop {
protected:
    template <class Look>
    void eachView(Look look) {
        TReportForm form(nullptr);
        form.show();
        for (int i = 0; i < form.ReportPageControl->count(); ++i) {
            if (!form.ReportPageControl->isTabVisible(i)) continue;
            if (i > 0) chooseTab(form.ReportPageControl, form.ReportPageControl->widget(i));
            look(form, "tab-" + std::to_string(i));
        }
        chooseTab(form.ReportPageControl, form.ReportPageControl->widget(0));
        ModalScript script;
        script.expectQuestion("要從那個資料排列?", true);
        pressKey(&form, Qt::Key_F3);
        script.verifyAllShown();
        look(form, "lend-report");
    }
};

TEST_F(ReportLook, EveryControlStandsWithinItsPanel) {
    eachView([](QWidget& screen, const std::string& name) {
        EXPECT_THAT(cutOffControls(screen), testing::IsEmpty()) << name;
        EXPECT_THAT(overlappingControls(screen), testing::IsEmpty()) << name;
        EXPECT_THAT(gridsWiderThanShown(screen), testing::IsEmpty()) << name;
    });
}

// Not a check: pictures for a person to look at (support/ScreenLook.h).
TEST_F(ReportLook, DISABLED_Screenshot) {
    if (screenshotBase().empty()) GTEST_SKIP();
    eachView([](QWidget& screen, const std::string& name) { EXPECT_TRUE(saveScreenshot(screen, name)); });
}

}  // namespace
