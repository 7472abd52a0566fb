#pragma once

#include "framework/MoxiDropView.h"

#include "engine/base/RefPtr.h"
#include "engine/math/Vec2.h"

namespace engine {
class DrawNode;
class Event;
class Node;
class Touch;
} // namespace engine

class MaternityListView;
class MaternityToolView;

/// The maternity room, the treatment of illness 1. Its tray (`MaternityToolView`) prepares the
/// belly and the birth; the room pushes the placed syringe and hands the tray its second group of
/// tools; after the delivery device each of the four babies is born by drawing its ring path (from
/// the first ring of the baby's group through the others and back, a red guide line following the
/// finger), gets a nest from the strip and is dragged into its spot. The fourth baby in its nest
/// ends the room: the mother becomes slim, the devices leave, her eyes close, "next" shows, the
/// treatment trophy is won and a thank-you line passes.
///
/// State lives in the nodes' opacity (see room conventions), in `MoxiData` (`PetWa`, `PetWo1` to
/// `PetWo4`) and in the flags below. While a ring path or the newborn is dragged it is the drop
/// node.
class MaternityView : public MoxiDropView {
public:
    static constexpr const char* kBackground = "5_bj.csb";
    static constexpr const char* kRoom = "5huai.csb";
    static constexpr const char* kSweatSkeleton = "dragonbones/han/han_ske.json";
    static constexpr const char* kSweatAtlas = "dragonbones/han/han_tex.json";
    static constexpr const char* kThanks = "多么可爱的宠物啊，谢谢你。";
    /// A syringe that has been pushed.
    static constexpr uint8_t kSyringeUsed = 254;
    /// A ring the path has passed.
    static constexpr uint8_t kRingPassed = 125;

    static MaternityView* create();

    void onRun() override;
    /// Every node in its starting state, and the mother's eye blink.
    void addInItPet();
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;

    /// One step of the ring path in progress.
    void addTu(engine::Touch* touch);
    /// Redraws the guide line from the last ring reached to the finger.
    void addLine(engine::Touch* touch);
    /// The birth particles and chime on a node.
    void addchushengPar(engine::Node* node);
    /// Opens a list: it becomes the current list and the strip fills itself with it.
    void onAddList(int list);
    /// Shows the nest chosen for the current baby in its spot (only while a nest may be chosen).
    void addWo();
    /// The slim mother.
    void addShouShen();
    /// The closing thank-you line.
    void addJuQing();

    virtual int getCurrentList() const { return currentList; }
    virtual void setCurrentList(int list) { currentList = list; }

    bool getIsChuShengPar() const { return IsChuShengPar; }
    bool getIsAddWo() const { return IsAddWo; }
    bool getIsAddTu() const { return IsAddTu; }
    engine::DrawNode* getLineNode() const;
    const engine::Vec2& getLinePoint() const { return linePoint; }
    MaternityListView* getListView() const;
    MaternityToolView* getToolView() const;

protected:
    MaternityView() = default;

private:
    engine::Node* ui(const char* name) const;
    engine::Node* petNode() const;
    engine::Node* device() const;
    engine::Node* ringGroup() const;
    /// Nest spot N ("pet_N").
    engine::Node* spot(int n) const;
    void onPushSyringe();
    void onRingStart(engine::Touch* touch, engine::Node* firstRing, engine::Node* group);
    void onPathClosed(engine::Node* group, int rings);
    void onBirth();
    void onPathAbort();
    void removeLine();
    void onNewbornDrag(engine::Touch* touch);
    void onNestTest(engine::Touch* touch);
    void onNewbornPlaced(int n);
    void onNewbornRelease();
    void onRoomEnd();

    bool IsChuShengPar = true;
    bool IsAddWo = false;
    engine::WeakPtr<engine::DrawNode> lineNode;
    engine::Vec2 linePoint;
    bool IsAddTu = true;
    engine::WeakPtr<MaternityListView> listView;
    int currentList = -1;
    engine::WeakPtr<MaternityToolView> toolView_;
};
