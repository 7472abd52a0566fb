#pragma once

#include "framework/MoxiSingleton.h"

#include <vector>

/// One album card: its number, its value and whether it has been collected.
struct COLLECTION_TYPE {
    int id = 0;
    int value = 0;
    bool collected = false;
};

/// Holds the album's twelve cards (ids 1 to 12). Only the saved state marks cards as
/// collected, through `getCollectList`. Main thread only.
class CollectionManager {
public:
    /// The one manager, created on first use with cards 1 to 12, none collected.
    static CollectionManager& getInstance();

    /// Appends cards 1 to 12 with value 5 + 100 × (id − 1), none collected.
    void onInitCollect();

    /// A copy of the card with that id; an unknown id gives an uncollected card with that id and value 0.
    COLLECTION_TYPE getCollect(int id) const;

    /// Called when a list cell is tapped; collecting is not a rule of play, so it does nothing.
    void onOpenCollect();

    /// The cards in ascending id, for the saved state to walk and fill in place.
    std::vector<COLLECTION_TYPE>& getCollectList() { return cards_; }
    const std::vector<COLLECTION_TYPE>& getCollectList() const { return cards_; }

private:
    friend class MoxiInstance<CollectionManager>;
    CollectionManager();

    std::vector<COLLECTION_TYPE> cards_;
};
