#pragma once

#include "scenes/saveface/SaveFaceView.h"

#include "engine/base/RefPtr.h"

class PetDressListView;
class PetDressToolView;

/// The pet's dress-up room (scene 7): the chosen pet in its outfit, a category tray and the item
/// strip. "Next" plays the closing story (`addJuQing`), which returns to the map itself.
class PetDressView : public SaveFaceView {
public:
    static constexpr const char* kBackground = "7_bj.csb";
    static constexpr const char* kLayout = "7.csb";
    static constexpr const char* kVeilName = "hui";
    static constexpr const char* kDialogueName = "duihuakuang";
    static constexpr const char* kClosingLine = "哇哦，真是非常漂亮、合适。";
    static constexpr const char* kCheerSound = "hecai.mp3";
    static constexpr engine::Vec2 kDialogueIn{443.97f, 207.2f};
    static constexpr engine::Vec2 kDialogueOut{1443.97f, 207.2f};

    /// The room last built; the frame's "next" reaches it through the registry while it is on
    /// the main layer.
    static PetDressView* PetDressViewInstance;

    static PetDressView* create();

    void onRun() override;
    /// The pet's picture "7/3/chongwu" + pet + ".png".
    void addPet();
    /// Shows the tray's back button if it is hidden and fills the strip with the category.
    void onAddList(int list);
    /// The closing story: veil, praise, celebration, and the map 5.1 s later.
    void addJuQing();

    bool getIsJuQing() const { return isJuQing; }
    PetDressListView* getListView() const { return listView; }
    PetDressToolView* getToolView() const;

protected:
    PetDressView() = default;

private:
    bool isJuQing = false;
    PetDressListView* listView = nullptr;
    engine::WeakPtr<PetDressToolView> tray_;
};
