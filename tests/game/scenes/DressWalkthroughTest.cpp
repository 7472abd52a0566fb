// The pack's walkthrough section for the pet choice, the dress-up rooms and the show, played by
// the desktop runner on the real game, with stand-ins for the title and the map.
#include "game/scenes/WalkthroughFixture.h"

#include <cmath>

namespace {

namespace fs = std::filesystem;

class DressWalkthroughTest : public fctest::WalkthroughFixture {
protected:
    DressWalkthroughTest() : WalkthroughFixture("dress-walkthrough") {}
};

/// The first node of a dumped tree (depth first) named `name` with `tag` (any tag for -2), or null.
const rapidjson::Value* findNode(const rapidjson::Value& node, const std::string& name, int tag = -2) {
    if (name == node["name"].GetString() && (tag == -2 || tag == node["tag"].GetInt())) return &node;
    for (const auto& c : node["children"].GetArray())
        if (const rapidjson::Value* found = findNode(c, name, tag)) return found;
    return nullptr;
}

/// The dumped node whose children include `child`, or null.
const rapidjson::Value* parentOf(const rapidjson::Value& node, const rapidjson::Value* child) {
    for (const auto& c : node["children"].GetArray()) {
        if (&c == child) return &node;
        if (const rapidjson::Value* found = parentOf(c, child)) return found;
    }
    return nullptr;
}

TEST_F(DressWalkthroughTest, TheSectionDressesTheGirlAndThePetAndReachesTheShow) {
    const std::vector<std::string> lines = fctest::walkSection("# --- pet choice, dress-up rooms, show ---");
    ASSERT_FALSE(lines.empty()) << "the walkthrough has no section for the pet choice, dress-up rooms and show";
    // To the map through the stand-in title, then the section with a state dump at each return
    // to the map and after each of the trophy room's and the show's shots.
    std::string script = "wait 4\ntap start\nwait 3.5\n";
    int dumps = 0;
    for (const std::string& line : lines) {
        script += line + "\n";
        if (line == "expect-scene 3") script += "state step-" + std::to_string(dumps++) + ".json\n";
        for (const char* shot : {"trophy-drag", "show-dragged", "show"})
            if (line == std::string("shot ") + shot + ".png") script += std::string("state ") + shot + ".json\n";
    }
    ASSERT_EQ(dumps, 5) << "the section starts on the map and comes back to it after each of its four steps";
    ASSERT_EQ(play(script), desktop::kExitOk);

    struct Expect {
        const char* field;
        int value;
    };
    const std::vector<std::vector<Expect>> after = {
        {{"Pet", 2}, {"TouFa", 1}, {"LianYiQun", 1}, {"PetYiFu", 0}},
        {{"Pet", 3}, {"TouFa", 1}, {"PetYiFu", 0}},
        {{"Pet", 3}, {"TouFa", 3}, {"LianYiQun", 5}, {"ErHuan", 0}, {"PetYiFu", 0}},
        {{"Pet", 3}, {"TouFa", 3}, {"LianYiQun", 5}, {"PetYiFu", 4}, {"PetTouShi", 2}, {"PetXie", 0}},
        {{"Pet", 3}, {"TouFa", 3}, {"LianYiQun", 5}, {"PetYiFu", 4}, {"PetTouShi", 2}},
    };
    for (int i = 0; i < dumps; ++i) {
        SCOPED_TRACE(i);
        rapidjson::Document doc = fctest::readWalkJson(dir_.path() / ("step-" + std::to_string(i) + ".json"));
        ASSERT_TRUE(doc.IsObject());
        EXPECT_EQ(doc["scene"].GetInt(), SCENE_MAP);
        for (const Expect& e : after[size_t(i)]) EXPECT_EQ(doc["gameState"][e.field].GetInt(), e.value) << e.field;
    }
    rapidjson::Document last = fctest::readWalkJson(dir_.path() / "step-4.json");
    for (const char* trophy : {"trophy1_open", "trophy3_open", "trophy4_open"}) EXPECT_TRUE(last["store"][trophy].GetBool()) << trophy;
    for (const char* shot : {"pet-chosen.png", "girl-dressed.png", "pet-dressed.png", "pet-story.png", "trophy-drag.png",
                             "show-dragged.png", "show.png"})
        EXPECT_TRUE(fs::exists(dir_.path() / shot)) << shot;

    // Cup 1 was dragged by its centre to (540, 700) from the top left: its centre is there, and
    // its place in the layout, saved, is that point in the layout root's units.
    {
        rapidjson::Document doc = fctest::readWalkJson(dir_.path() / "trophy-drag.json");
        EXPECT_EQ(doc["scene"].GetInt(), SCENE_TROPHY);
        const rapidjson::Value& main = doc["layers"]["MoxiMainLayer"];
        const rapidjson::Value* cup = findNode(main, "jiangbei", 1);
        ASSERT_NE(cup, nullptr);
        const rapidjson::Value* root = parentOf(main, cup);
        ASSERT_NE(root, nullptr);
        EXPECT_NEAR((*cup)["x"].GetDouble(), 540.0, 0.01);
        EXPECT_NEAR((*cup)["y"].GetDouble(), 1920.0 - 700.0, 0.01);
        const double s = (*root)["scaleX"].GetDouble();
        EXPECT_NEAR(s, 27.0 / 17.0, 1e-6) << "1080 / 680";
        const int x = int((540.0 - (*root)["x"].GetDouble()) / s);
        const int y = int((1220.0 - (*root)["y"].GetDouble()) / s);
        EXPECT_NE(std::make_pair(x, y), std::make_pair(130, 630)) << "moved from its layout place";
        EXPECT_EQ(doc["store"]["trophy1_x"].GetInt(), x);
        EXPECT_EQ(doc["store"]["trophy1_y"].GetInt(), y);
    }

    // The show: the popup closed first, the girl dragged by her centre to (800, 900) and the pet
    // turned by a tap; then the first button walks the girl to (549.31, 371.82) of the layout.
    {
        rapidjson::Document doc = fctest::readWalkJson(dir_.path() / "show-dragged.json");
        EXPECT_EQ(doc["scene"].GetInt(), SCENE_SHOW);
        EXPECT_EQ(doc["layers"]["MoxiUiLayer"]["children"].Size(), 0u) << "the you-may-like popup has gone";
        const rapidjson::Value* layout = findNode(doc["layers"]["MoxiMainLayer"], "root", 2);
        ASSERT_NE(layout, nullptr) << "the show's layout, tag 2";
        const rapidjson::Value* girl = findNode(*layout, "ren");
        const rapidjson::Value* pet = findNode(*layout, "chongwu");
        ASSERT_TRUE(girl && pet);
        EXPECT_NEAR((*girl)["x"].GetDouble(), 800.0, 0.01);
        EXPECT_NEAR((*girl)["y"].GetDouble(), 1920.0 - 900.0, 0.01);
        EXPECT_DOUBLE_EQ((*girl)["scaleX"].GetDouble(), 1.0) << "a drag does not turn her";
        EXPECT_DOUBLE_EQ((*pet)["scaleX"].GetDouble(), -1.0) << "the tapped pet turned";
    }
    {
        rapidjson::Document doc = fctest::readWalkJson(dir_.path() / "show.json");
        const rapidjson::Value* layout = findNode(doc["layers"]["MoxiMainLayer"], "root", 2);
        ASSERT_NE(layout, nullptr);
        const rapidjson::Value* girl = findNode(*layout, "ren");
        ASSERT_NE(girl, nullptr);
        const double s = (*layout)["scaleX"].GetDouble();
        EXPECT_NEAR(((*girl)["x"].GetDouble() - (*layout)["x"].GetDouble()) / s, 549.31, 0.01);
        EXPECT_NEAR(((*girl)["y"].GetDouble() - (*layout)["y"].GetDouble()) / s, 371.82, 0.01);
    }
}

} // namespace
