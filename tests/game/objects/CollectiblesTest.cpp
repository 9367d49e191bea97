// Pick-ups: coins, hearts, bullets, the jetpack and the level's stars.

#include "engine/prefs/PlayerPrefs.h"
#include "game/level/GlobalValue.h"
#include "game/menus/MenuManager.h"
#include "game/objects/ItemBullet.h"
#include "game/objects/ItemCoin.h"
#include "game/objects/ItemHeart.h"
#include "game/objects/ItemJetpack.h"
#include "game/objects/ItemStar.h"
#include "game/objects/LevelObjectsScene.h"

using namespace engine;
using objects_test::LevelScene;
using objects_test::Placed;

namespace {

class PickupScene : public LevelScene {
protected:
    // The star tests write this static, which outlives the scene, so it goes back to -1 here.
    // Otherwise a later test would start with their level number still set.
    ~PickupScene() override { GlobalValue::levelPlaying = -1; }
    /// Walks the player right from the start for `seconds`.
    void WalkRight(double seconds) {
        Relay().MoveRight();
        Simulate(seconds);
        Relay().StopMove(1);
    }
};

TEST_F(PickupScene, APickUpCountsOncePerTouchIsSavedAtOnceAndOutlivesADeath) {
    struct Case {
        const char* name;
        const char* item;  // template
        const char* type;  // its component
        const char* sound;
        // Getter read before and after the touch. The check compares the difference, so the
        // counter may start at any value.
        int (*saved)();
        bool effect;
    };
    const Case cases[] = {
        {"coin", "Coin", "ItemCoin", "coin", &GlobalValue::SavedCoins, true},
        {"heart", "Heart", "ItemHeart", "heart", &GlobalValue::SavedLive, true},
        {"bullets", "Bullet Pack", "ItemBullet", "bullet", &GlobalValue::Bullets, true},
        {"coin without an effect", "Coin", "ItemCoin", "coin", &GlobalValue::SavedCoins, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string fields =
            std::string(R"("amount": 2)") + (c.effect ? "" : R"(, "collectedFX": null)");
        // In the last row the override reads {"ItemCoin": {"amount": 2, "collectedFX": null}},
        // which takes the effect away and leaves the sound and the amount.
        Load(Placed("item", c.item, 2, 1, "{\"" + std::string(c.type) + "\": {" + fields + "}}"));
        const int before = c.saved();
        ClearSounds();
        // A touch reaches the item many times (the trigger entry, capsule contacts).
        auto* item = dynamic_cast<TriggerEvent*>(Find(c.item)->GetComponent<TriggerEvent>());
        ASSERT_NE(item, nullptr);
        // No frame runs between the three calls, so the item itself has to ignore the repeats:
        // with an amount of 2 the total rises by 2, not by 6.
        for (int i = 0; i < 3; ++i) item->OnContactPlayer();
        EXPECT_EQ(c.saved(), before + 2) << "added once, and in the store already";
        EXPECT_EQ(Sfx(c.sound), 1);
        EXPECT_EQ(Copies("Collect Effect"), c.effect ? 1 : 0);
        Step();
        EXPECT_EQ(Find(c.item), nullptr) << "the item is gone";

        // Dying afterwards gives nothing back (a test level revives at once).
        static_cast<ICanTakeDamage&>(*Player()).TakeDamage(1, Vector2::zero(), nullptr, Vector3::zero());
        Simulate(2);
        EXPECT_EQ(c.saved(), before + 2);
    }
}

TEST_F(PickupScene, ThePlayerPicksUpWhatItWalksThrough) {
    Load(Placed("coin", "Coin", 2, 1) + Placed("coin2", "Coin", 3, 1));
    const int before = GlobalValue::SavedCoins();
    WalkRight(1.5);
    EXPECT_EQ(GlobalValue::SavedCoins(), before + 2);
    // Copies looks for "Coin(Clone)" and Find for the plain name, so the two checks together cover
    // spawned and placed coins.
    EXPECT_EQ(Copies("Coin"), 0);
    EXPECT_EQ(Find("Coin"), nullptr);
}

TEST_F(PickupScene, AJetpackPickUpIsHiddenNotDestroyed) {
    Load(Placed("jet", "Jetpack Pickup", 2, 1));
    // The Ref turns false if the component is destroyed, which is how the check after the walk
    // tells a hidden pick-up from a destroyed one.
    Ref<ItemJetpack> item(Get<ItemJetpack>("Jetpack Pickup"));
    ClearSounds();
    WalkRight(1.5);
    ASSERT_TRUE(item);
    EXPECT_TRUE(item->isUsed);
    EXPECT_FALSE(item->gameObject().activeSelf());
    EXPECT_EQ(Sfx("jetpack_pickup"), 1);
}

/// The level's HUD (its MenuManager lights the star slots) and stars with the given IDs.
std::string Stars(std::initializer_list<int> ids) {
    // Each fragment starts with a comma because Load appends it to a list of scene objects that
    // already has entries.
    std::string s = R"(, {"id": "hud", "template": "Level HUD"})";
    float x = 2;
    for (int id : ids) {
        s += Placed("star" + std::to_string(id), "Star", x, 1,
                    R"({"ItemStar": {"ID": )" + std::to_string(id) + "}}");
        // Stars stand 2 units apart: IDs {1, 2} land at x 2 and x 4.
        x += 2;
    }
    return s;
}

bool SlotLit(int id) {
    const MenuManager* menu = MenuManager::Instance;
    if (!menu) return false;
    // An ID other than 1 or 2 falls through to the last test, so star 5 gives false there instead
    // of reading some other slot.
    return id == 1 ? menu->isCollectStar1 : id == 2 ? menu->isCollectStar2 : id == 3 && menu->isCollectStar3;
}

TEST_F(PickupScene, AStarFromAnEarlierRunIsGoneFromTheFirstFrameWithItsSlotLit) {
    GlobalValue::levelPlaying = 3;
    // Star 2 of level 3 is marked as taken before Load, so the scene starts up with that save
    // already in place.
    GlobalValue::SetScrollLevelAte(2, 3);
    Load(Stars({1, 2}));
    Step();
    EXPECT_FALSE(SlotLit(1));
    EXPECT_TRUE(SlotLit(2));
    std::vector<int> left;
    // All leaves out inactive objects by default, so a star counts as gone whether it was
    // destroyed or hidden.
    for (ItemStar* star : All<ItemStar>()) left.push_back(star->ID);
    EXPECT_EQ(left, std::vector<int>{1});
}

TEST_F(PickupScene, AStarIsSavedUnderItsLevelAndLightsItsSlot) {
    struct Case {
        const char* name;
        int level;
        int id;
        // Saving and lighting are separate outcomes: star 2 without a level is lit but not saved,
        // and star 5 of level 3 is saved but has no slot to light.
        bool saved;
        bool lit;
    };
    const Case cases[] = {
        {"level 3, star 1", 3, 1, true, true},
        {"level 3, star 3", 3, 3, true, true},
        {"a scene without a level number", -1, 2, false, true},  // lit for this run only
        {"a star number without a slot", 3, 5, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GlobalValue::levelPlaying = c.level;
        Load(Stars({c.id}));
        ClearSounds();
        // at() throws on an empty list, so a scene that came up without its star ends the test
        // here.
        ItemStar* star = All<ItemStar>().at(0);
        star->OnContactPlayer();
        star->OnContactPlayer();
        EXPECT_EQ(Sfx("star"), 1);
        // The raw key is checked next to the getter below, so a star counts as saved only if it
        // lies under the key built from its ID and level.
        EXPECT_EQ(PlayerPrefs::HasKey(GlobalValue::StarKey(c.id, c.level)), c.saved);
        EXPECT_EQ(GlobalValue::IsScrollLevelAte(c.id, c.level), c.saved);
        EXPECT_EQ(SlotLit(c.id), c.lit);
        Step();
        EXPECT_TRUE(All<ItemStar>().empty());
    }
}

}  // namespace
