#include "social/bio_controller.h"

#include <gtest/gtest.h>

namespace fw::game {
namespace {

TEST(BioController, OptionsWrapFromTheLastToTheFirst) {
    BioController bio;
    bio.genders.entries = {"Female", "Male"};
    bio.NextGender();
    EXPECT_EQ(bio.bio[1], "Male");
    bio.NextGender();
    EXPECT_EQ(bio.bio[1], "Female");
    EXPECT_EQ(bio.genders.index, 0);
}

TEST(BioController, RelativesStopAtAnEmptyEntryAndAtTheFirst) {
    BioController bio;
    bio.mothers.entries = {"000000000001Rex", "000000000002Ann", "", "000000000003Kim"};
    bio.NextMother();
    EXPECT_EQ(bio.bio[7], "Ann");
    bio.NextMother();  // the next entry is empty: Ann stays
    EXPECT_EQ(bio.mothers.index, 1);
    EXPECT_EQ(bio.bio[7], "Ann");
    bio.PrevMother();
    bio.PrevMother();  // already at the first
    EXPECT_EQ(bio.mothers.index, 0);
    EXPECT_EQ(bio.bio[7], "Rex");
    // Each relative goes to its own place in the record.
    bio.daughters.entries = {"000000000004Bo"};
    bio.NextDaughter();
    EXPECT_EQ(bio.bio[12], "Bo");
}

}  // namespace
}  // namespace fw::game
