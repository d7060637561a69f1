// The catalogue screens as the staff see them: every control in its place.
#include "BookstoreFixture.h"

#include "catalogue/BatchInsertForm.h"
#include "catalogue/HouseForm.h"
#include "catalogue/SearchBookForm.h"
#include "support/ScreenLook.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

class CatalogueLook : public BookstoreTest {};

TEST_F(CatalogueLook, EveryControlStandsWithinItsPanel) {
    auto item = addItem("海賊王", comics);
    addBook(addSubItem(item, 1), "A1");
    database.commit();
    auto check = [](QWidget& screen, const char* name) {
        screen.show();
        EXPECT_THAT(cutOffControls(screen), testing::IsEmpty()) << name;
        EXPECT_THAT(overlappingControls(screen), testing::IsEmpty()) << name;
        EXPECT_THAT(gridsWiderThanShown(screen), testing::IsEmpty()) << name;
    };
    auto f = openScreen();
    check(*f, "catalogue");
    THouseForm house(f.get());
    check(house, "shelf moving");
    TBatchInsertForm batch(f.get());
    check(batch, "batch insert");
    TSearchBookForm picker;
    check(picker, "picker");
    TSearchBookForm chooser(nullptr, TSearchBookForm::Use::ChooseOnly);
    check(chooser, "picker to choose");
}

}  // namespace
