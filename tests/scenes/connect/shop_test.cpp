// The animal shop and the trails on the menu scene "Connect": the rules the scenarios do not walk
// through (a profile that stored breed 1 as locked, the desktop's refusal, what is not for sale).

#include <gtest/gtest.h>

#include "platform/engine/media.h"
#include "progression/buy_horses.h"
#include "scenes/connect/connect_fixture.h"

namespace fw::scenes {
namespace {

using testing::menuDevice;

// The find result is dereferenced unchecked, so this works only on a menu scene that holds a
// BuyHorses.
game::BuyHorses& shopOf(testing::MenuDevice& m) { return *m.scene().findComponent<game::BuyHorses>(); }

TEST(BuyHorses, TheFirstBreedIsOpenOnceTheShopExistsWhateverTheProfileHeld) {
    auto m = menuDevice([](game::Profile& p) {
        p.setInt("Breed1Unlock", 0);
        p.setInt("HorseBreed", 1);
    });
    // No purchase or selection has run yet, so the stored 0 was already turned into 1 while the
    // menu came up.
    EXPECT_EQ(m.profile().getInt("Breed1Unlock"), 1);
    m.menu().call("Breed1Select");
    EXPECT_FALSE(m.active("lockPanel"));
}

TEST(BuyHorses, PricesComeFromTheBreedTableForAllThirtyTwoNumbers) {
    auto m = menuDevice();
    const auto& shop = shopOf(m);
    // An ASSERT, because the lookups below reach up to breed 32 and mean nothing on a shorter
    // table.
    ASSERT_EQ(shop.prices.size(), 32u);
    struct Case {
        game::BreedId breed;
        std::int32_t price;
    };
    // Prices do not rise with the number: breed 9 costs 900 but breed 24 only 350. Breeds 26 and
    // 32 have a price here although the shop refuses to sell them.
    for (auto c : {Case{1, 100}, Case{9, 900}, Case{24, 350}, Case{25, 1800}, Case{26, 450}, Case{32, 750}})
        EXPECT_EQ(shop.priceOf(c.breed), c.price) << c.breed;
}

TEST(BuyHorses, OnTheDesktopTooLittleMoneyIsExplainedInADialogAndNothingChanges) {
    platform::DeviceParts parts;
    parts.platform = platform::PlatformKind::Windows;
    auto m = menuDevice([](game::Profile& p) { p.setInt("hShoes", 499); }, nullptr, std::move(parts));
    m.menu().call("Breed3Select");
    shopOf(m).BuyHorseAttempt();
    m.wait(0.5f);
    EXPECT_EQ(m.dialog().shownKind(), 2);
    EXPECT_EQ(m.dialog().shownIcon(), 3);
    EXPECT_EQ(m.dialog().shownTitle(), "Sorry!");
    EXPECT_EQ(m.dialog().shownSubtitle(), "Not enough!");
    // On the default device the same shortage opens this panel; on Windows the dialog takes its
    // place.
    EXPECT_FALSE(m.active("walletPanel"));
    EXPECT_EQ(m.profile().getInt("hShoes"), 499);
    EXPECT_EQ(m.profile().getInt("Breed3Unlock"), 0);
    // The desktop leaves the choice as it is: the lock check only runs on the way to the wallet.
    EXPECT_EQ(m.profile().getInt("HorseBreed"), 3);
}

TEST(BuyHorses, TooFewCoinsOpensTheWalletOnItsCoinPage) {
    auto m = menuDevice([](game::Profile& p) {
        p.setInt("hShoes", 499);
        p.setInt("Gems", 5000);  // crystals do not pay for an animal priced in coins
    });
    m.lobby().ShowSelectAnimal();
    m.menu().call("Breed3Select");
    shopOf(m).BuyHorseAttempt();
    m.wait(0.5f);
    EXPECT_TRUE(m.active("walletPanel"));
    EXPECT_TRUE(m.active("coinPage"));
    EXPECT_FALSE(m.active("crystalPage"));
    EXPECT_EQ(m.profile().getInt("hShoes"), 499);
    EXPECT_EQ(m.profile().getInt("Gems"), 5000);
    // The locked breed 3 had been selected, and the way to the wallet puts the choice back to the
    // open breed 1.
    EXPECT_EQ(m.profile().getInt("HorseBreed"), 1);
}

TEST(BuyHorses, ReservedNumbersAreNotForSale) {
    auto m = menuDevice([](game::Profile& p) { p.setInt("Gems", 5000); });
    auto& shop = shopOf(m);
    // With 5000 gems, a lack of money cannot be what stops the sale: breed 26 is listed at 450 and
    // breed 32 at 750.
    shop.currency = "gems";
    // 0 and 33 lie just outside the table of 32 breeds, while 26 and 32 lie inside it and must be
    // refused all the same.
    for (std::int32_t breed : {0, 26, 32, 33}) {
        shop.BuyHorseFunction(breed);
        EXPECT_EQ(m.profile().getInt("Gems"), 5000) << breed;
        EXPECT_EQ(m.profile().getInt("Breed" + std::to_string(breed) + "Unlock"), 0) << breed;
    }
    EXPECT_TRUE(m.d().log().contains("breed 26 is not for sale"));
}

TEST(BuyHorses, AfterAPurchaseTheMusicDipsForTheFanfareAndComesBack) {
    auto m = menuDevice([](game::Profile& p) { p.setInt("hShoes", 1000); });
    m.menu().call("Breed6Select");
    auto& music = m.widget<platform::AudioSource>("musicSource");
    // Has to be read before the purchase, which lowers the volume within the call itself.
    const float before = music.volume;
    shopOf(m).BuyHorseAttempt();
    EXPECT_FLOAT_EQ(music.volume, before - 0.5f);
    // The dip is over by 2.1 s, and the volume must return to the value it had before, not to a
    // fixed one.
    m.wait(2.1f);
    EXPECT_FLOAT_EQ(music.volume, before);
    // Breed 6 costs 600, so 1000 - 600 leaves 400.
    EXPECT_EQ(m.profile().getInt("hShoes"), 400);
}

TEST(BuyTrails, TheLastChoiceIsStoredAndCostsNothing) {
    auto m = menuDevice([](game::Profile& p) { p.setInt("hShoes", 10); });
    m.scene().findComponentByClass("BuyTrails", true)->call("Trail3Select");
    EXPECT_EQ(m.profile().getInt("Trail"), 3);
    // Going back from 3 gives the choice 0 a stored value to overwrite.
    m.scene().findComponentByClass("BuyTrails", true)->call("Trail0Select");
    EXPECT_EQ(m.profile().getInt("Trail"), 0);
    EXPECT_EQ(m.profile().getInt("hShoes"), 10);
}

}  // namespace
}  // namespace fw::scenes
