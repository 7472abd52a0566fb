#pragma once

#include "framework/MoxiBaseView.h"

#include <string>

class MoxiListIconView;

/// The outfit drawing of the scenes that show the girl or the pet in costume: each operation
/// reads one item number from `MoxiData` and replaces what the matching slot of the view's
/// layout shows (a picture, or a looping skeletal view for some dresses and hair styles).
///
/// The girl's slots hang under UI node → "ren" → "ren", the pet's under UI node → "chongwu".
/// Every operation takes an effect flag, a list icon and the point (world coordinates) the icon
/// was let go at. Without an icon the item is drawn at once, with the dress-up sparkle when the
/// flag is set; with an icon a spinning copy of it first flies from the point onto the slot in
/// 0.6 s and the item (then stored in `MoxiData`) is drawn with the sparkle when it lands.
class SaveFaceView : public MoxiBaseView {
public:
    static constexpr const char* kGirlName = "ren";
    static constexpr const char* kPetName = "chongwu";
    static constexpr float kFlightSeconds = 0.6f;
    /// Half of one of the copy's two turns.
    static constexpr float kHalfTurnSeconds = 0.15f;

    // The girl's items.
    void addDressUpLianYiQun(bool effect, MoxiListIconView* icon, float x, float y);
    void addDressUpTouFa(bool effect, MoxiListIconView* icon, float x, float y);
    void addDressUpXieZi(bool effect, MoxiListIconView* icon, float x, float y);
    void addDressUpShouChi(bool effect, MoxiListIconView* icon, float x, float y);
    void addDressUpWaZi(bool effect, MoxiListIconView* icon, float x, float y);
    void addDressUpXiangLian(bool effect, MoxiListIconView* icon, float x, float y);
    void addDressUpErHuan(bool effect, MoxiListIconView* icon, float x, float y);
    void addDressUpTouShi(bool effect, MoxiListIconView* icon, float x, float y);
    // The pet's items.
    void addPetDressXie(bool effect, MoxiListIconView* icon, float x, float y);
    void addPetDressJingQuan(bool effect, MoxiListIconView* icon, float x, float y);
    void addPetDressYiFu(bool effect, MoxiListIconView* icon, float x, float y);
    void addPetDressTouShi(bool effect, MoxiListIconView* icon, float x, float y);
    void addPetDressWeiBa(bool effect, MoxiListIconView* icon, float x, float y);

    /// Flies a spinning copy of the icon's picture from the world point (x, y) onto `slot` on the
    /// effect layer; on landing draws the kind named by `key` (a landing key) with the sparkle
    /// and removes the copy. The copy holds the view only weakly: a view gone by then draws
    /// nothing.
    void addListIcon(engine::Node* slot, MoxiListIconView* icon, float x, float y, const std::string& key);

    /// Draws the kind of a landing key ("toufa", "petxie", ...) with the sparkle; false for a key
    /// of no kind (nothing drawn).
    bool drawLanded(const std::string& key);

    /// The girl's slot of that name, or null (logged) when the layout lacks it.
    engine::Node* getGirlSlot(const std::string& name) const;
    /// The pet's slot of that name, or null (logged) when the layout lacks it.
    engine::Node* getPetSlot(const std::string& name) const;

    /// Files of the skeletal items (by prefix and number).
    static std::string skeletonFile(const std::string& kind, int number);
    static std::string atlasFile(const std::string& kind, int number);

protected:
    SaveFaceView() = default;

    /// The girl's blink, run by the view for ever: her closed eyes (under "ren" → "ren" → "face",
    /// "biyan") hidden for 2 s, then shown for 0.1 s.
    void runGirlBlink();

private:
    /// A picture item placed at the slot's centre, for the girl's or the pet's slot of that
    /// name; `skipBelowOne` leaves the slot empty for numbers under 1.
    void drawCentred(engine::Node* slot, const std::string& prefix, int number, bool skipBelowOne, bool effect);
    void drawOrFly(engine::Node* slot, bool effect, MoxiListIconView* icon, float x, float y, const char* key,
                   void (SaveFaceView::*draw)(engine::Node*, bool));
    void drawLianYiQun(engine::Node* slot, bool effect);
    void drawTouFa(engine::Node* slot, bool effect);
    void drawXieZi(engine::Node* slot, bool effect);
    void drawShouChi(engine::Node* slot, bool effect);
    void drawWaZi(engine::Node* slot, bool effect);
    void drawXiangLian(engine::Node* slot, bool effect);
    void drawErHuan(engine::Node* slot, bool effect);
    void drawTouShi(engine::Node* slot, bool effect);
    void drawPetXie(engine::Node* slot, bool effect);
    void drawPetJingQuan(engine::Node* slot, bool effect);
    void drawPetYiFu(engine::Node* slot, bool effect);
    void drawPetTouShi(engine::Node* slot, bool effect);
    void drawPetWeiBa(engine::Node* slot, bool effect);
};
