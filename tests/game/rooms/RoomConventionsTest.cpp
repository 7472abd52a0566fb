// What the hospital's rooms share, room by room on the real game: the eye blink of their
// character, and the pet's voice at every release of a tray's tool.
#include "game/rooms/TreatmentRoomFixture.h"

#include <cstdlib>
#include <ostream>

namespace fctest {
namespace {

using engine::Node;

enum class Room { CheckUp, Maternity, Skin, Intestines };

const char* nameOf(Room r) {
    switch (r) {
    case Room::CheckUp: return "CheckUp";
    case Room::Maternity: return "Maternity";
    case Room::Skin: return "Skin";
    case Room::Intestines: return "Intestines";
    }
    return "?";
}

class RoomConventionsTest : public TreatmentRoomFixture {
protected:
    /// The room built with `pet` and reached as the player reaches it; its tray, if it has one,
    /// takes touches.
    void enter(Room r, int pet) {
        switch (r) {
        case Room::CheckUp:
            engine::KeyValueStore::getInstance().setBoolForKey("has_pingfen", true);
            startAt(3);
            MoxiData::getInstance().setPet(pet);
            std::srand(seedFor(1));
            MoxiScreenManager::getInstance().changeScene(6, false);
            frames(1);
            break;
        case Room::Maternity:
            enterTreatment(1, pet);
            advance(0.9); // the tray slides in and opens
            break;
        case Room::Skin:
            enterSkin(pet);
            advance(1.6);
            break;
        case Room::Intestines:
            enterIntestines(pet);
            playToThePanel();
            break;
        }
    }
    /// The closed eyes that blink, and the open eyes that blink against them (null when the
    /// closed eyes only cover them).
    std::pair<Node*, Node*> eyes(Room r) {
        switch (r) {
        case Room::CheckUp: return {node(checkUp()->getUINode(), {"girl", "biyan"}), nullptr};
        case Room::Maternity: return {node(petNode(), {"tou", "biyan"}), nullptr};
        case Room::Skin: return {node(skin->getPetNode(), {"tou", "biyan"}), nullptr};
        case Room::Intestines:
            return {node(intestines->getPetNode(), {"biyan"}), node(intestines->getPetNode(), {"eye"})};
        }
        return {};
    }
    /// The tray's first tool, the one usable from the start.
    Node* firstTool(Room r) {
        switch (r) {
        case Room::Maternity: return find("kuang/tool1/maojin");
        case Room::Skin: return skinTool("tixudao");
        case Room::Intestines: return bellyTool("niezi");
        case Room::CheckUp: break;
        }
        return nullptr;
    }
    /// A seed under which the next draw of rand() % 4 is 1 (`voice`) or not.
    static unsigned seedForVoice(bool voice) {
        for (unsigned seed = 1;; ++seed) {
            std::srand(seed);
            if ((std::rand() % 4 == 1) == voice) return seed;
        }
    }
};

class EyeBlinkTest : public RoomConventionsTest, public testing::WithParamInterface<Room> {};

// Every room blinks its character for ever: eyes open 2 s, shut 0.1 s.
TEST_P(EyeBlinkTest, TheCharacterBlinksTwoSecondsOpenATenthShut) {
    enter(GetParam(), 2);
    const auto [shut, open] = eyes(GetParam());
    ASSERT_NE(shut, nullptr);
    int frame = 0;
    for (; frame < 200 && !shut->isVisible(); ++frame) frames(1);
    ASSERT_LT(frame, 200) << "the eyes never shut";
    for (int blink = 0; blink < 2; ++blink) {
        int shutFrames = 0;
        for (; shutFrames < 200 && shut->isVisible(); ++shutFrames) {
            if (open) {
                EXPECT_FALSE(open->isVisible()) << "open eyes hidden while shut";
            }
            frames(1);
        }
        EXPECT_EQ(shutFrames, 6) << "blink " << blink;
        int openFrames = 0;
        for (; openFrames < 300 && !shut->isVisible(); ++openFrames) {
            if (open) {
                EXPECT_TRUE(open->isVisible()) << "open eyes shown while open";
            }
            frames(1);
        }
        EXPECT_EQ(openFrames, 120) << "blink " << blink;
    }
}

void PrintTo(Room r, std::ostream* os) { *os << nameOf(r); }

INSTANTIATE_TEST_SUITE_P(Rooms, EyeBlinkTest, testing::Values(Room::CheckUp, Room::Maternity, Room::Skin, Room::Intestines),
                         [](const testing::TestParamInfo<Room>& i) { return std::string(nameOf(i.param)); });

struct VoiceCase {
    Room room;
    int pet;
    const char* voice;
    const char* other;
};

void PrintTo(const VoiceCase& c, std::ostream* os) { *os << nameOf(c.room) << ", pet " << c.pet; }

class PetVoiceTest : public RoomConventionsTest, public testing::WithParamInterface<VoiceCase> {};

// Every release of a tray's tool draws rand() once: on 1 of its four values the pet speaks, a
// bark for the dogs (pets 1 and 2), a meow for the cats (3 and 4); on the others it is silent.
TEST_P(PetVoiceTest, EveryReleaseOfAToolDrawsThePetsVoice) {
    const VoiceCase& c = GetParam();
    enter(c.room, c.pet);
    Node* tool = firstTool(c.room);
    ASSERT_NE(tool, nullptr);
    for (bool voice : {true, false, true}) {
        SCOPED_TRACE(voice ? "a voice" : "silent");
        const size_t before = effectCount(c.voice);
        const size_t others = effectCount(c.other);
        const int id = touches().down(centreOf(tool));
        frames(1);
        std::srand(seedForVoice(voice));
        touches().up(id);
        EXPECT_EQ(effectCount(c.voice), before + (voice ? 1 : 0));
        EXPECT_EQ(effectCount(c.other), others);
        advance(0.6); // beyond the view's sound throttle
    }
}

INSTANTIATE_TEST_SUITE_P(Trays, PetVoiceTest,
                         testing::Values(VoiceCase{Room::Maternity, 2, "goujiao.mp3", "maojiao.mp3"},
                                         VoiceCase{Room::Maternity, 3, "maojiao.mp3", "goujiao.mp3"},
                                         VoiceCase{Room::Skin, 1, "goujiao.mp3", "maojiao.mp3"},
                                         VoiceCase{Room::Skin, 4, "maojiao.mp3", "goujiao.mp3"},
                                         VoiceCase{Room::Intestines, 2, "goujiao.mp3", "maojiao.mp3"},
                                         VoiceCase{Room::Intestines, 3, "maojiao.mp3", "goujiao.mp3"}));

} // namespace
} // namespace fctest
