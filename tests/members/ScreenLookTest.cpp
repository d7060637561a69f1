// The member screens as the staff see them: every control in its place.
#include "MemberFixture.h"

#include "members/SearchMemberForm.h"
#include "support/FormDriver.h"
#include "support/ScreenLook.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QTabWidget>

namespace {

class MemberLook : public MemberTest {
protected:
    void SetUp() override {
        MemberTest::SetUp();
        auto normal = addMemberCategory("普通", 365);
        auto ann = member(7, "陳大文", normal, "A123456(7)", "2345 6789", "9123 4567");
        member(8, "李小明", normal);
        auto book = copyOf("火影忍者", 12, "A12");
        lend(book, ann);
        returned(copyOf("三國演義", 3, "N3"), ann, kavorTDateTime(kavorTDateTime::today().stamp - 5));
        database.commit();
    }

    template <class Look>
    void eachScreen(Look look) {
        {
            auto f = openScreen();
            f->lastActionExecute();
            for (int i = 0; i < f->PageControl1->count(); ++i) {
                if (!f->PageControl1->isTabVisible(i)) continue;
                if (i > 0) chooseTab(f->PageControl1, f->PageControl1->widget(i));
                look(*f, "member-" + std::to_string(i));
            }
        }
        {
            TSearchMemberForm picker;
            picker.show();
            look(picker, "picker");
        }
        {
            TSearchMemberForm chooser(nullptr, TSearchMemberForm::Mode::ChooseOnly);
            chooser.show();
            look(chooser, "picker-choose");
        }
    }
};

TEST_F(MemberLook, EveryControlStandsWithinItsPanel) {
    eachScreen([](QWidget& screen, const std::string& name) {
        EXPECT_THAT(cutOffControls(screen), testing::IsEmpty()) << name;
        EXPECT_THAT(overlappingControls(screen), testing::IsEmpty()) << name;
        EXPECT_THAT(gridsWiderThanShown(screen), testing::IsEmpty()) << name;
    });
}

// Not a check: pictures for a person to look at (support/ScreenLook.h).
TEST_F(MemberLook, DISABLED_Screenshot) {
    if (screenshotBase().empty()) GTEST_SKIP();
    eachScreen([](QWidget& screen, const std::string& name) { EXPECT_TRUE(saveScreenshot(screen, name)); });
}

}  // namespace
