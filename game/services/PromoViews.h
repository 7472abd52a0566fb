#pragma once

#include "services/applist/AppManager.h"

#include <functional>
#include <string>
#include <vector>

namespace engine {
class ActionInterval;
class Label;
class Node;
class Sprite;
} // namespace engine

/// Pieces the promotion panels share.
namespace promoviews {

constexpr const char* kSpinnerPicture = "yinsizhengcekuang/video_loading.png";
constexpr const char* kSpinnerName = "app_loading";
constexpr const char* kNameLabel = "name";
/// Longest name the title's apps show, in bytes.
constexpr std::size_t kNameCut = 36;

/// The spinner of a slot waiting for its app or icon: turning 360 degrees every 8 s for ever.
engine::Sprite* createSpinner();

/// Adds the app's icon to `slot` at z -1, centred and scaled to cover the slot's content size
/// (with `plusOne`, scaled by size / (icon size + 1)). Nothing for no icon or an empty one; the
/// sprite otherwise.
engine::Sprite* addIcon(engine::Node* slot, const AppIcon& icon, bool plusOne = false);

/// Most lines of a name under its icon: the room the layouts leave below a slot.
constexpr std::size_t kNameLines = 3;

/// Shows an app's name in the slot's label "name", when it has one (see showName).
void setName(engine::Node* slot, const std::string& text);
/// Shows a name from the server in `label` so that it never leaves its slot: tabs, line breaks
/// and other control characters shown as spaces, wrapped as the label wraps (its area width, or
/// one line no wider than `width` for a label without one), and cut at a character boundary to
/// the longest start that takes at most three lines.
void showName(engine::Label* label, const std::string& name, float width);

/// The name as the title's apps show it: longer than 36 bytes, cut to 36 bytes, or to 33 plus
/// the number of '-' in it; never inside a character.
std::string cutName(const std::string& name);
/// The longest prefix of `text` of at most `bytes` bytes that does not split a UTF-8 character.
std::string utf8Prefix(const std::string& text, std::size_t bytes);

/// The first app of `list` with that name, or null.
const APP_TYPE* findByName(const std::vector<APP_TYPE>& list, const std::string& name);

/// Whether a promotion panel leaving `parent` may ask for the banner again: not while an app
/// wall, the exit dialog or the you-may-like popup is still open there (or the popup on the
/// dialog layer).
bool mayShowBanner(const engine::Node* parent, bool alsoDialogLayer = true);

/// Null-safe child by name.
engine::Node* child(const engine::Node* node, const char* name);

/// The positions of an app list a panel has not shown yet, drawn at random so that no app comes
/// twice.
class FreeIndex {
public:
    /// Every position 0 to count - 1 free again.
    void fill(std::size_t count);
    /// A free position, taken out by one draw of rand(), or -1 when none is left.
    int draw();

private:
    std::vector<int> free_;
};

/// The child of `slots` at `filled`, counted into `filled`, while there is such a slot and the
/// list has an app for it; null (and nothing counted) otherwise.
engine::Node* takeNextSlot(engine::Node* slots, int& filled, std::size_t apps);

/// Runs `poll` on `view` every 0.1 s as an action tagged `tag`; the panel stops it by that tag
/// once its lists are there.
void startPoll(engine::Node* view, int tag, std::function<void()> poll);

/// Runs `retry` with `slot` on `view` after `delay` seconds, while its icon is still loading;
/// nothing if the slot is gone by then.
void retryLater(engine::Node* view, engine::Node* slot, float delay, std::function<void(engine::Node*)> retry);

/// The panel's entry: it starts a window's width to the left and comes back in 0.5 s.
void slideIn(engine::Node* view);
/// The panel's leaving move: a window's width to the right in 0.5 s.
engine::ActionInterval* slideAway();

} // namespace promoviews
