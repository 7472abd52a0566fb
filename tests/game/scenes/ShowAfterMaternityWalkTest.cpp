// The final show after a real maternity visit: the walkthrough's hospital section played through
// the check-up and the maternity room, then the show. It shows the four babies of the chosen pet
// in the nests chosen for them, wandering.
#include "game/scenes/WalkthroughFixture.h"

#include "framework/MoxiData.h"
#include "framework/MoxiMainLayer.h"
#include "scenes/show/ShowView.h"

#include "engine/render/Texture2D.h"

namespace {

class ShowAfterMaternityWalkTest : public fctest::WalkthroughFixture {
protected:
    ShowAfterMaternityWalkTest() : WalkthroughFixture("show-after-maternity") {}
};

/// The file a sprite shows, relative to the pack, or "" for none.
std::string pictureOf(const engine::Node* node) {
    auto* sprite = dynamic_cast<const engine::Sprite*>(node);
    if (!sprite || !sprite->getTexture()) return "";
    const std::string path = sprite->getTexture()->getPath();
    const std::string pack = std::string(FC_BINARY_DIR) + "/assets/";
    return path.rfind(pack, 0) == 0 ? path.substr(pack.size()) : path;
}

TEST_F(ShowAfterMaternityWalkTest, TheShowHasTheBabiesInTheNestsChosenInTheRoom) {
    std::string script = "wait 4\ntap start\nwait 3.5\n";
    const std::vector<std::string> section = fctest::walkSection("# --- hospital: check-up and maternity ---");
    ASSERT_FALSE(section.empty()) << "the walkthrough has no maternity section";
    for (const std::string& line : section) script += line + "\n";
    // The map's curtain takes no touch until it is gone.
    script += "expect-scene 3\nwait 1\ntap step/step#5\nwait 3.5\nexpect-scene 8\ntap bg/btn_close\nwait 1\nshot show.png\n";
    ASSERT_EQ(play(script), desktop::kExitOk);

    const MoxiData& data = MoxiData::getInstance();
    ASSERT_EQ(data.getPetBingQing(), 1) << "the maternity illness";
    const int pet = data.getPet();
    const int nests[] = {data.getPetWo1(), data.getPetWo2(), data.getPetWo3(), data.getPetWo4()};
    ShowView* show = nullptr;
    for (engine::Node* n : MoxiMainLayer::getInstance()->getChildren())
        if (auto* v = dynamic_cast<ShowView*>(n)) show = v;
    ASSERT_NE(show, nullptr);
    for (int k = 1; k <= 4; ++k) {
        SCOPED_TRACE(k);
        ASSERT_GE(nests[k - 1], 1) << "the room chose a nest for every baby";
        engine::Node* nest = show->getNest(k);
        ASSERT_NE(nest, nullptr);
        EXPECT_TRUE(nest->isVisible());
        EXPECT_EQ(pictureOf(nest), "5huai/2/wo" + std::to_string(nests[k - 1]) + ".png");
        engine::Node* baby = nest->getChildByName("wa");
        ASSERT_NE(baby, nullptr);
        EXPECT_TRUE(baby->isVisibleWithAncestors());
        EXPECT_EQ(pictureOf(baby), "5huai/1/wa" + std::to_string(pet) + "_" + std::to_string(k) + ".png");
        EXPECT_GE(nest->getNumberOfRunningActions(), 2u) << "a leg and a turn";
    }
}

} // namespace
