#pragma once

#include "framework/MoxiSingleton.h"

#include <vector>

/// One step of the map: its number and whether it is open.
struct MAP_TYPE {
    int id = 0;
    bool open = false;
};

/// Holds the map steps' progress (ids 1 to 6) and the step that was opened last and not yet
/// marked on the map. The saved state reads and writes the `open` flags in place through
/// `getMapList`. Main thread only.
class MapManager {
public:
    /// The one manager, created on first use with steps 1 to 6, none open.
    static MapManager& getInstance();
    virtual ~MapManager() = default;

    /// Appends steps 1 to 6, none open.
    void onInitMap();

    /// A copy of the step with that id; an unknown id gives a closed step with that id.
    MAP_TYPE getMap(int id) const;

    /// Opens a closed step, remembers it as newly opened and saves the whole progress at once.
    /// An open step or an unknown id changes nothing.
    void onOpenMap(int id);

    /// The steps in ascending id, for the saved state to walk and fill in place.
    std::vector<MAP_TYPE>& getMapList() { return maps_; }
    const std::vector<MAP_TYPE>& getMapList() const { return maps_; }

    virtual int getNewOpenMap() const { return newOpenMap_; }
    virtual void setNewOpenMap(int value) { newOpenMap_ = value; }

private:
    friend class MoxiInstance<MapManager>;
    MapManager();

    int newOpenMap_ = 0;
    std::vector<MAP_TYPE> maps_;
};
