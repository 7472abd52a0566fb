#pragma once

#include "framework/MoxiListIconView.h"
#include "scenes/dress/DressStripView.h"

#include <string>

/// The girl's categories; the word of each names its tray button and its slot.
enum DRESS_LIST {
    DRESS_LIST_TOUFA = 1,     ///< hair
    DRESS_LIST_ERHUAN = 3,    ///< earrings
    DRESS_LIST_YIFU = 4,      ///< dress
    DRESS_LIST_XIANGLIAN = 5, ///< necklace
    DRESS_LIST_SHOUCHI = 7,   ///< hand-held item
    DRESS_LIST_XIE = 8,       ///< shoes
    DRESS_LIST_TOUSHI = 11,   ///< head ornament: listed, but no button offers it and a tap does nothing
    DRESS_LIST_WAZI = 12,     ///< socks
};

/// One category of the girl's room: its tray button (null for none), its icons 0 to `lastIcon`
/// and what icon 0 stores.
struct DressCategory {
    DRESS_LIST list;
    const char* button;
    int lastIcon;
    const char* iconPrefix;
    int iconZeroStores;
};

/// The category of a value, or null for a value outside the table.
const DressCategory* findDressCategory(int list);
/// The category whose tray button has that name, or null.
const DressCategory* findDressCategoryByButton(const std::string& button);

/// The girl's item strip on the right edge ("frame_list.csb").
class DressListView : public DressStripView {
public:
    static DressListView* create();

    /// Fills the strip with the icons of one category and slides it in; a value outside the table
    /// gives an empty strip from which nothing is dragged.
    void onAddList(int list);

protected:
    DressListView() = default;
};

/// An icon of the girl's strip: its number is the item number, its style the category.
class DressListIconView : public MoxiListIconView {
public:
    static DressListIconView* create();

    /// Stores the item and puts it on the girl: numbers from 1 fly from the icon (or from where a
    /// dragged copy was let go); icon 0 puts the kind's starting value back at once.
    void onClick() override;

protected:
    DressListIconView() = default;
};
