#include "game/scenes/SceneFixture.h"

#include "framework/MoxiBgLayer.h"
#include "framework/MoxiButtonLayer.h"
#include "framework/MoxiViewRegistry.h"
#include "platform/MoxiSDKManager.h"
#include "scenes/printscreen/MoxiPrintScreenManager.h"
#include "scenes/printscreen/PrintScreenView.h"

#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListenerTouchOneByOne.h"
#include "engine/image/Image.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Director.h"
#include "engine/sprite/Sprite.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using fctest::worldPixel;

/// The picture dialog opened by the button bar's save button, over an empty stand-in scene
/// (transparent, so what a capture holds is plain to see) or over the map.
class PrintScreenTest : public fctest::SceneFixture {
protected:
    using SceneFixture::SceneFixture;
    PrintScreenTest() = default;

    void showScene(int scene) {
        if (scene == SCENE_SELECT_PET)
            MoxiViewRegistry::getInstance().setSceneView(scene, [] { return fctest::StandInView::create("empty"); });
        startAt(scene);
        advance(0.3); // the bar's first fold swallows touches
    }
    void openDialog() {
        MoxiButtonLayer::getInstance()->onSave(nullptr);
        dialog = childOf<PrintScreenView>(MoxiUiLayer::getInstance());
        ASSERT_NE(dialog, nullptr);
        root = dialog->getUINode();
        frames(1);
    }
    /// A square of one colour, 100 px a side, with its lower-left corner at (x, y) of `layer`.
    static engine::Node* block(engine::Node* layer, float x, float y, uint32_t rgba) {
        engine::Image image(100, 100, rgba);
        engine::Sprite* s = engine::Sprite::createWithTexture(engine::Texture2D::create(image));
        s->setAnchorPoint({0.f, 0.f});
        s->setPosition(x, y);
        layer->addChild(s, 1000);
        return s;
    }
    static engine::Image captured() { return *MoxiPrintScreenManager::getInstance().getPicture()->newImage(); }
    std::vector<std::string> pictureFiles() const {
        std::vector<std::string> files;
        const auto folder = std::filesystem::path(writableDir().str()) / "pictures";
        if (std::filesystem::exists(folder))
            for (const auto& e : std::filesystem::directory_iterator(folder))
                files.push_back(e.path().filename().string());
        std::sort(files.begin(), files.end());
        return files;
    }

    PrintScreenView* dialog = nullptr;
    engine::Node* root = nullptr;
};

TEST_F(PrintScreenTest, CaptureHoldsTheBackgroundMainAndDialogLayersOnly) {
    showScene(SCENE_SELECT_PET);
    block(MoxiBgLayer::getInstance(), 100.f, 100.f, 0xff0000ffu);
    block(MoxiMainLayer::getInstance(), 300.f, 100.f, 0x00ff00ffu);
    block(MoxiButtonLayer::getInstance(), 500.f, 100.f, 0xff00ffffu);
    block(MoxiUiLayer::getInstance(), 700.f, 100.f, 0x0000ffffu);
    block(MoxiEffectLayer::getInstance(), 900.f, 100.f, 0xffff00ffu);
    openDialog();

    const engine::Image picture = captured();
    ASSERT_EQ(picture.width(), 1080u);
    ASSERT_EQ(picture.height(), 1920u);
    EXPECT_EQ(fctest::rgba(worldPixel(picture, 150, 150)), 0xff0000ffu);
    EXPECT_EQ(fctest::rgba(worldPixel(picture, 350, 150)), 0x00ff00ffu);
    EXPECT_EQ(fctest::rgba(worldPixel(picture, 750, 150)), 0x0000ffffu);
    // Where nothing of the three layers is drawn the picture is opaque black.
    EXPECT_EQ(fctest::rgba(worldPixel(picture, 550, 150)), 0x000000ffu) << "not the button bar";
    EXPECT_EQ(fctest::rgba(worldPixel(picture, 950, 150)), 0x000000ffu) << "not the effect layer";
    EXPECT_EQ(fctest::rgba(worldPixel(picture, 540, 1500)), 0x000000ffu) << "not the dialog itself";

    // Shown in the frame: centred in "png", the window fitted to "core".
    engine::Node* holder = root->getChildByName(PrintScreenView::kHolderName);
    engine::Node* core = root->getChildByName(PrintScreenView::kFrameName);
    engine::RenderTexture* shown = MoxiPrintScreenManager::getInstance().getPicture();
    EXPECT_EQ(shown->getParent(), holder);
    EXPECT_EQ(shown->getPosition(), engine::Vec2(200.f, 301.f));
    EXPECT_FLOAT_EQ(shown->getScaleX(), 400.f / 1080.f);
    EXPECT_FLOAT_EQ(shown->getScaleY(), 602.f / 1920.f);
    EXPECT_EQ(core->getScaleX(), 1.f);

    // The effect layer is away while the dialog is open.
    EXPECT_FALSE(MoxiEffectLayer::getInstance()->isVisible());
    tap("close");
    EXPECT_EQ(childOf<PrintScreenView>(MoxiUiLayer::getInstance()), nullptr);
    EXPECT_TRUE(MoxiEffectLayer::getInstance()->isVisible());
}

TEST_F(PrintScreenTest, EachCaptureStartsFromAClearPicture) {
    showScene(SCENE_SELECT_PET);
    engine::Node* green = block(MoxiMainLayer::getInstance(), 300.f, 100.f, 0x00ff00ffu);
    openDialog();
    EXPECT_EQ(fctest::rgba(worldPixel(captured(), 350, 150)), 0x00ff00ffu);
    tap("close");

    green->removeFromParent();
    openDialog();
    EXPECT_EQ(fctest::rgba(worldPixel(captured(), 350, 150)), 0x000000ffu) << "the first capture does not show through";
}

// Photo, then e-mail before the first call: one file, and each press gets its own host call.
TEST_F(PrintScreenTest, PhotoThenEmailWriteOnceAndCallTheHostForEachPress) {
    showScene(SCENE_MAP);
    openDialog();
    host().clearCalls();
    tap("photo");
    advance(0.1);
    tap("email");
    EXPECT_EQ(hostCallsTo("getSDPictures"), 1);
    EXPECT_EQ(pictureFiles(), std::vector<std::string>{"picture-1.png"});
    advance(0.18);
    EXPECT_EQ(hostCallsTo("savePrintScreen"), 0);
    advance(0.04);
    EXPECT_EQ(hostCallsTo("savePrintScreen"), 1) << "0.3 s after the photo press";
    EXPECT_EQ(hostCallsTo("sendEmailPrintScreen"), 0);
    advance(0.1);
    EXPECT_EQ(hostCallsTo("sendEmailPrintScreen"), 1) << "0.3 s after the e-mail press";
    EXPECT_EQ(hostCallsTo("savePrintScreen"), 1);
    EXPECT_EQ(dialog->getParent(), MoxiUiLayer::getInstance()) << "the dialog stays open";

    // The file is the capture, with its alpha channel.
    auto file = engine::Image::loadPngFile(
        (std::filesystem::path(writableDir().str()) / "pictures" / "picture-1.png").string());
    ASSERT_TRUE(file);
    EXPECT_EQ(file->width(), 1080u);
    EXPECT_EQ(file->height(), 1920u);
    const engine::Image shot = captured();
    ASSERT_EQ(file->byteSize(), shot.byteSize());
    EXPECT_TRUE(std::equal(file->data(), file->data() + file->byteSize(), shot.data()));

    // A new opening is a new capture with its own file.
    tap("close");
    openDialog();
    tap("email");
    EXPECT_EQ(hostCallsTo("getSDPictures"), 2);
    EXPECT_EQ(pictureFiles(), (std::vector<std::string>{"picture-1.png", "picture-2.png"}));
    advance(0.35);
    EXPECT_EQ(hostCallsTo("sendEmailPrintScreen"), 2);
}

// On the map with the banner shown, the main layer is lifted by the banner's 115 pixels and
// nothing of the three layers covers the strip below it: the file is opaque there too.
TEST_F(PrintScreenTest, TheSavedPictureIsOpaqueEverywhereAlsoWhereTheBannerStripIs) {
    showScene(SCENE_MAP);
    MoxiSDKManager::onBannerSuccess();
    ASSERT_EQ(MoxiMainLayer::getInstance()->getPositionY(), 115.f);
    openDialog();
    tap("photo");
    auto file = engine::Image::loadPngFile(
        (std::filesystem::path(writableDir().str()) / "pictures" / "picture-1.png").string());
    ASSERT_TRUE(file);
    size_t seeThrough = 0;
    for (uint32_t y = 0; y < file->height(); ++y)
        for (uint32_t x = 0; x < file->width(); ++x) seeThrough += (file->pixel(x, y) & 0xffu) != 0xffu;
    EXPECT_EQ(seeThrough, 0u);
    EXPECT_EQ(fctest::rgba(worldPixel(*file, 540, 10)), 0x000000ffu) << "the strip is black, like the banner's backdrop";
    EXPECT_EQ(fctest::rgba(worldPixel(*file, 540, 114)), 0x000000ffu);
    EXPECT_NE(fctest::rgba(worldPixel(*file, 540, 116)), 0x000000ffu) << "the map starts above it";
}

TEST_F(PrintScreenTest, HostPathsThatGiveNoFile) {
    struct Case {
        const char* what;
        std::function<void(engine::StandInHostBackend&)> setUp;
        int hostCalls;   // save calls after one press
        bool askedAgain; // the next press asks for the path again
    };
    const std::string unwritable = (std::filesystem::path(writableDir().str()) / "no-such-folder" / "x.png").string();
    const Case cases[] = {
        {"an empty path", [](engine::StandInHostBackend& h) { h.setAnswer("getSDPictures", std::string()); }, 0, true},
        {"a path that cannot be written",
         [unwritable](engine::StandInHostBackend& h) { h.setAnswer("getSDPictures", unwritable); }, 0, true},
        {"no picture folder at all", [](engine::StandInHostBackend& h) { h.setMissing("getSDPictures"); }, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MoxiGame::resetForTesting();
        c.setUp(host());
        showScene(SCENE_MAP);
        openDialog();
        host().clearCalls();
        tap("photo");
        EXPECT_EQ(MoxiPrintScreenManager::getInstance().getSaved(), !c.askedAgain);
        advance(0.5);
        EXPECT_EQ(hostCallsTo("savePrintScreen"), c.hostCalls);
        EXPECT_FALSE(std::filesystem::exists(unwritable));
        tap("photo");
        EXPECT_EQ(hostCallsTo("getSDPictures"), c.askedAgain ? 2 : 1);
    }
    EXPECT_TRUE(pictureFiles().empty());
}

TEST_F(PrintScreenTest, DialogTakesEveryTouchAndKeepsItsButtonsInShape) {
    showScene(SCENE_MAP);
    int list = 0;
    auto* listener = engine::EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [&list](engine::Touch*, engine::Event*) { return ++list > 0; };
    engine::Director::getInstance().getEventDispatcher()->addEventListenerWithFixedPriority(listener, -3);
    openDialog();
    EXPECT_EQ(dialog->getTouchListener()->getFixedPriority(), -4);

    host().clearCalls();
    touches().tap({540.f, 960.f}); // on the picture: no button
    touches().tap({20.f, 1900.f}); // where the bar's settings button is
    EXPECT_EQ(list, 0);
    EXPECT_EQ(dialog->getClickNode(), nullptr);
    advance(0.5);
    EXPECT_TRUE(hostCalls().empty());

    // Stretched 1080/680 across and 1920/1024 up: the buttons are squeezed back upright.
    const float sx = root->getScaleX(), sy = root->getScaleY();
    ASSERT_LT(sx, sy);
    for (const char* name : {"close", "email", "photo"}) {
        engine::Node* b = root->getChildByName(name);
        EXPECT_FLOAT_EQ(b->getScaleX(), 1.f) << name;
        EXPECT_FLOAT_EQ(b->getScaleY(), sx / sy) << name;
    }
    tap("close");
    touches().tap({540.f, 960.f});
    EXPECT_EQ(list, 1);
    engine::Director::getInstance().getEventDispatcher()->removeEventListener(listener);
}

// A landscape window stretches the layout more across than up: the buttons are squeezed back
// across, sy / sx = (1080 / 1024) / (1920 / 680) = 0.37353515625, and keep their height.
class LandscapePrintScreenTest : public PrintScreenTest {
protected:
    LandscapePrintScreenTest() : PrintScreenTest(engine::Size{1920.f, 1080.f}) {}
};

TEST_F(LandscapePrintScreenTest, TheButtonsAreSqueezedBackAcross) {
    showScene(SCENE_MAP);
    openDialog();
    EXPECT_FLOAT_EQ(root->getScaleX(), 1920.f / 680.f);
    EXPECT_FLOAT_EQ(root->getScaleY(), 1080.f / 1024.f);
    for (const char* name : {"close", "email", "photo"}) {
        engine::Node* b = root->getChildByName(name);
        EXPECT_FLOAT_EQ(b->getScaleX(), 0.37353515625f) << name;
        EXPECT_FLOAT_EQ(b->getScaleY(), 1.f) << name;
    }
}

} // namespace
