#pragma once

#include "framework/MoxiListIconView.h"
#include "scenes/dress/DressStripView.h"

#include <string>

/// The pet's categories; the word of each names its tray button and its slot.
enum PETDRESS_LIST {
    PETDRESS_LIST_XIE = 1,      ///< shoes
    PETDRESS_LIST_JINGQUAN = 2, ///< collar
    PETDRESS_LIST_TOUSHI = 3,   ///< head ornament
    PETDRESS_LIST_YIFU = 4,     ///< clothes
    PETDRESS_LIST_WEIBA = 5,    ///< tail
};

/// One category of the pet's room: its tray button and its icons' picture prefix (icons 0 to 10).
struct PetDressCategory {
    PETDRESS_LIST list;
    const char* button;
    const char* iconPrefix;
};

/// The category of a value, or null for a value outside the table.
const PetDressCategory* findPetDressCategory(int list);
/// The category whose tray button has that name, or null.
const PetDressCategory* findPetDressCategoryByButton(const std::string& button);

/// The pet's item strip on the right edge ("frame_list.csb").
class PetDressListView : public DressStripView {
public:
    static constexpr int kLastIcon = 10;

    static PetDressListView* create();

    /// Fills the strip with the icons of one category and slides it in; a value outside the table
    /// gives an empty strip from which nothing is dragged.
    void onAddList(int list);
    /// Refused once the room's closing story has begun: the strip only slides away then.
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;

protected:
    PetDressListView() = default;
};

/// An icon of the pet's strip: its number is the item number, its style the category.
class PetDressListIconView : public MoxiListIconView {
public:
    static PetDressListIconView* create();

    /// Stores the item and puts it on the pet: numbers from 1 fly from the icon (or from where a
    /// dragged copy was let go); icon 0 puts item 1 on at once.
    void onClick() override;

protected:
    PetDressListIconView() = default;
};
