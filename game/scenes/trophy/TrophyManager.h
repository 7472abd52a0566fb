#pragma once

#include "framework/MoxiSingleton.h"

#include <functional>
#include <vector>

/// One trophy: its number, where the player put its cup in the trophy room ((0, 0) = not placed
/// yet) and whether it has been won.
struct TROPHY_TYPE {
    int id = 0;
    int x = 0;
    int y = 0;
    bool open = false;
};

/// Holds the five trophies (ids 1 to 5) and the one just won that still waits to be announced.
///
/// Winning or moving a trophy saves the whole progress at once. A trophy won and not yet
/// announced opens the award popup (`TrophyOpenView`) at the next switch to another scene.
/// Main thread only.
class TrophyManager {
public:
    /// Stands in for the award popup (tests): shows the waiting trophy (it reads
    /// `getNewOpenTrophy`) and answers whether something was shown.
    using OpenTrophyPopup = std::function<bool()>;

    /// The one manager, created on first use with trophies 1 to 5, none won, none placed.
    static TrophyManager& getInstance();
    virtual ~TrophyManager() = default;

    /// Appends trophies 1 to 5, none won, each at (0, 0).
    void onInitTrophy();

    /// Awards a trophy the first time only: marks it won, makes it the waiting one (replacing any
    /// earlier waiting id) and saves at once. A won trophy or an unknown id changes nothing.
    void onOpenTrophy(int id);

    /// Asked by the scene switch before every switch but the one to the trophy room. When a
    /// trophy waits, adds the award popup to the effect layer and answers true (the switch then
    /// does nothing); the popup clears the waiting id while it is built, so each award opens at
    /// most one popup. If no popup can be built the award is dropped, logged, and the answer is
    /// false.
    bool getIsNewOpenTrophy();

    /// Stores where the player put a cup and saves at once; an unknown id changes nothing.
    void changeTrophyPosition(int id, int x, int y);

    /// A copy of the trophy with that id; an unknown id gives an unwon, unplaced trophy with that id.
    TROPHY_TYPE getTrophy(int id) const;

    /// The trophies in ascending id, for the saved state to walk and fill in place.
    std::vector<TROPHY_TYPE>& getTrophyList() { return trophies_; }
    const std::vector<TROPHY_TYPE>& getTrophyList() const { return trophies_; }

    /// Replaces the award popup by a stand-in; an empty function brings the real popup back.
    void setOpenTrophyPopup(OpenTrophyPopup popup) { openPopup_ = std::move(popup); }

    virtual int getNewOpenTrophy() const { return newOpenTrophy_; }
    virtual void setNewOpenTrophy(int value) { newOpenTrophy_ = value; }

private:
    friend class MoxiInstance<TrophyManager>;
    TrophyManager();
    TROPHY_TYPE* findTrophy(int id);

    int newOpenTrophy_ = 0;
    std::vector<TROPHY_TYPE> trophies_;
    OpenTrophyPopup openPopup_;
};
