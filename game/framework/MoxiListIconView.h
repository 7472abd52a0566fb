#pragma once

#include "framework/MoxiDropView.h"

#include "engine/base/RefPtr.h"

#include <string>

namespace engine {
class Texture2D;
}

class MoxiListView;

/// One item of an item strip: its picture (child "icon"), the item number its `onClick`
/// applies, a category and a name for the room's use. The icon never takes a touch itself; the
/// strip hands it taps and drags.
class MoxiListIconView : public MoxiDropView {
public:
    static constexpr const char* kIconChildName = "icon";
    static constexpr int kBgTag = 111;
    /// The icon is this much larger than its picture, so pictures do not touch.
    static constexpr float kPictureMargin = 1.28f;

    static MoxiListIconView* create();

    /// Applies the item; the default does nothing.
    virtual void onClick();

    virtual int getIconNum() const { return iconNum_; }
    /// A negative number marks an item that cannot be dragged out.
    virtual void setIconNum(int num) { iconNum_ = num; }
    virtual int getIconStyle() const { return iconStyle_; }
    virtual void setIconStyle(int style) { iconStyle_ = style; }
    virtual MoxiListView* getListView() const;
    virtual void setListView(MoxiListView* list);
    virtual const std::string& getFileName() const { return fileName_; }
    virtual void setFileName(const std::string& name) { fileName_ = name; }
    virtual const std::string& getIconName() const { return iconName_; }
    virtual void setIconName(const std::string& name) { iconName_ = name; }

    /// Sets the picture from a file (or, with an empty name, from `texture`). The first picture
    /// becomes the child "icon" and sizes the icon; a later one is laid over it.
    void addFile(const std::string& file, engine::Texture2D* texture = nullptr);
    /// Greys the picture of the chosen item, whitens the others.
    void onClickEffect(bool selected);
    /// A background picture (tag 111) that sizes the icon; the icon is remembered as the last
    /// one given a background.
    void addBgFile(const std::string& file);
    /// The last icon given a background while it lives, or null.
    static MoxiListIconView* getLastBgIcon();

protected:
    MoxiListIconView() = default;

private:
    int iconNum_ = 0;
    int iconStyle_ = 0;
    engine::WeakPtr<engine::Node> listView_;
    std::string fileName_;
    std::string iconName_;
};
