#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>

namespace engine {
class Node;
}
class MoxiBaseView;
class MoxiDropView;

/// What the hospital's rooms share.
///
/// Opacity as state: a room keeps the state of its layers, targets, placed tools and results in
/// their own opacity and tests exact values. 1 is "present but not shown": the node cannot be
/// seen, yet `MoxiBaseView::getIsClickNode` (which refuses only opacity 0 and hidden nodes) still
/// finds it, so targets start there and "exactly 1" means not placed or not done yet. 255 is shown
/// or done, 0 wiped away. A room may add marker values for nodes with more states (a used
/// syringe, a passed ring). The rubbing steps move an opacity by 5 in byte arithmetic.
///
/// Nodes are found by name one level at a time from a layout root; a name that is not there gives
/// null, and every helper here takes null for "nothing to do".
namespace room {

constexpr uint8_t kWiped = 0;
constexpr uint8_t kPresent = 1;
constexpr uint8_t kDone = 255;
/// What one rubbing step changes.
constexpr int kOpacityStep = 5;

/// `opacity` moved one rubbing step toward `target`: +5 for 255, -5 for anything else, wrapping
/// like a byte.
uint8_t stepOpacity(uint8_t opacity, int target);

/// The first child of that name, or null (also for a null parent).
engine::Node* child(engine::Node* parent, const std::string& name);
/// The first child with that tag, or null.
engine::Node* childByTag(engine::Node* parent, int tag);
/// Down from `root` one name at a time ("kuang", "tool1", ...); null as soon as a step is missing.
engine::Node* path(engine::Node* root, std::initializer_list<const char*> names);
/// Whether the node exists and has exactly this opacity.
bool hasOpacity(const engine::Node* node, uint8_t opacity);
/// Whether `handle` is one of `parent`'s children. The handle is only compared, never read, so a
/// tray's process-wide handle left by a tray that is gone is safe to ask about.
bool isOwnChild(const engine::Node* parent, const engine::Node* handle);

/// A treatment room's two layouts, drawn for the 680 x 1024 design: `background` covering the
/// window as the view's background node, then `layout` fitted at the bottom centre as its UI node.
void addRoomLayouts(MoxiBaseView* view, const char* background, const char* layout);

/// Every child of `pets` but the one tagged `pet` at opacity 1 and hidden: nothing ever touches
/// another pet, and hidden its pictures cost no blend a frame. The chosen one at 255, then handed
/// to `setUp`.
void showChosenPet(engine::Node* pets, int pet, const std::function<void(engine::Node*)>& setUp);

/// A skeletal animation (sweat, drool) playing for ever, added to `anchor` and centred on it.
/// Nothing for a null anchor.
void addLoopAtCentre(engine::Node* anchor, const char* skeleton, const char* atlas);

/// The grey veil over the room: it fades in (0.5 s) grown over the whole window, and fades back
/// to opacity 1.
void raiseVeil(engine::Node* veil);
void lowerVeil(engine::Node* veil);

/// The eye blink every room plays on a character: `runner` repeats for ever: hide `eyesShut`
/// (eyes open), wait 2 s, show it, wait 0.1 s. A missing overlay is logged and nothing runs.
void startEyeBlink(engine::Node* runner, engine::Node* eyesShut);
/// The same blink for a pet whose open eyes are a picture of their own: `eyesOpen` hides while
/// `eyesShut` shows. A missing node is logged and nothing runs.
void startEyeBlink(engine::Node* runner, engine::Node* eyesShut, engine::Node* eyesOpen);
/// Shuts the eyes for good: every action of `runner` stops (the blink ends) and `eyesShut` shows.
void closeEyes(engine::Node* runner, engine::Node* eyesShut);

/// A node pulsing for ever (to 1.2 in 0.5 s, back to 1 in 0.5 s): the hint that it is next. A
/// node already pulsing goes on with the pulse it has: two pulses at once would fight over its
/// scale.
void startPulse(engine::Node* node);

/// End of a treatment room. The rooms never switch scenes: when their last task is done they
/// show the button bar's "next" (which leads back to the map) and award the treatment trophy.
/// A repeated end, with "next" already shown, does neither.
bool isNextShown();
/// "next" shown, and the treatment trophy (2) awarded through the registry.
void announceTreatmentDone();

/// "daojuchuxian.mp3", a tool or thing coming out. It plays directly (not through a view's
/// throttle): it marks a step and must never be dropped.
void playToolAppears();

/// For a room that takes the dragged copy itself instead of letting it fly back: the copy is
/// taken off the effect layer and the view forgets it and its drop node, so later moves and the
/// release of that touch find no drag.
void takeDropCopy(MoxiDropView* view);

} // namespace room
