#pragma once

#include "framework/MoxiSingleton.h"

#include <string>
#include <vector>

/// The game's process-wide state record: what the player chose and wears, the rooms' choices,
/// the banner flags, the coin count and the apps installed on the device.
///
/// Only the coin count is saved (MoxiLocalManager); every other field starts from its default at
/// each launch. Accessors are virtual pairs in field order and do nothing but read and store.
/// Main thread only.
class MoxiData {
public:
    /// The one record, created with the defaults on first use and never destroyed.
    static MoxiData& getInstance();
    virtual ~MoxiData() = default;

    /// Splits `text` at each `separator`. Empty pieces between separators are kept; an empty
    /// piece after the last one is dropped. An empty separator gives the whole text as one piece.
    static std::vector<std::string> getStringVector(std::string text, std::string separator);

    virtual bool getBannerClose() const { return bannerClose_; }
    virtual void setBannerClose(bool value) { bannerClose_ = value; }
    virtual bool getBannerSuccess() const { return bannerSuccess_; }
    virtual void setBannerSuccess(bool value) { bannerSuccess_ = value; }
    virtual bool getFirstHome() const { return firstHome_; }
    virtual void setFirstHome(bool value) { firstHome_ = value; }
    virtual int getCoinNum() const { return coinNum_; }
    virtual void setCoinNum(int value) { coinNum_ = value; }
    virtual int getTouFa() const { return touFa_; }
    virtual void setTouFa(int value) { touFa_ = value; }
    virtual int getTouShi() const { return touShi_; }
    virtual void setTouShi(int value) { touShi_ = value; }
    virtual int getXiangLian() const { return xiangLian_; }
    virtual void setXiangLian(int value) { xiangLian_ = value; }
    virtual int getErHuan() const { return erHuan_; }
    virtual void setErHuan(int value) { erHuan_ = value; }
    virtual int getLianYiQun() const { return lianYiQun_; }
    virtual void setLianYiQun(int value) { lianYiQun_ = value; }
    virtual int getShoe() const { return shoe_; }
    virtual void setShoe(int value) { shoe_ = value; }
    virtual int getShouChi() const { return shouChi_; }
    virtual void setShouChi(int value) { shouChi_ = value; }
    virtual int getWaZi() const { return waZi_; }
    virtual void setWaZi(int value) { waZi_ = value; }
    virtual int getPet() const { return pet_; }
    virtual void setPet(int value) { pet_ = value; }
    virtual int getPetBingQing() const { return petBingQing_; }
    virtual void setPetBingQing(int value) { petBingQing_ = value; }
    virtual int getPetWa() const { return petWa_; }
    virtual void setPetWa(int value) { petWa_ = value; }
    virtual int getPetWo1() const { return petWo1_; }
    virtual void setPetWo1(int value) { petWo1_ = value; }
    virtual int getPetWo2() const { return petWo2_; }
    virtual void setPetWo2(int value) { petWo2_ = value; }
    virtual int getPetWo3() const { return petWo3_; }
    virtual void setPetWo3(int value) { petWo3_ = value; }
    virtual int getPetWo4() const { return petWo4_; }
    virtual void setPetWo4(int value) { petWo4_ = value; }
    virtual int getHuaWen() const { return huaWen_; }
    virtual void setHuaWen(int value) { huaWen_ = value; }
    virtual int getPetType() const { return petType_; }
    virtual void setPetType(int value) { petType_ = value; }
    virtual int getPetXie() const { return petXie_; }
    virtual void setPetXie(int value) { petXie_ = value; }
    virtual int getPetJingQuan() const { return petJingQuan_; }
    virtual void setPetJingQuan(int value) { petJingQuan_ = value; }
    virtual int getPetYiFu() const { return petYiFu_; }
    virtual void setPetYiFu(int value) { petYiFu_ = value; }
    virtual int getPetTouShi() const { return petTouShi_; }
    virtual void setPetTouShi(int value) { petTouShi_ = value; }
    virtual int getPetWeiBa() const { return petWeiBa_; }
    virtual void setPetWeiBa(int value) { petWeiBa_ = value; }
    virtual bool getBannerVisible() const { return bannerVisible_; }
    virtual void setBannerVisible(bool value) { bannerVisible_ = value; }
    virtual std::vector<std::string> getAppList() const { return appList_; }
    virtual void setAppList(const std::vector<std::string>& value) { appList_ = value; }

private:
    friend class MoxiInstance<MoxiData>;
    MoxiData() = default;

    bool bannerClose_ = false;
    bool bannerSuccess_ = false;
    bool firstHome_ = false;
    int coinNum_ = 0;
    int touFa_ = 1;
    int touShi_ = 0;
    int xiangLian_ = 0;
    int erHuan_ = 0;
    int lianYiQun_ = 1;
    int shoe_ = 1;
    int shouChi_ = 0;
    int waZi_ = 0;
    int pet_ = 2;
    int petBingQing_ = 0;
    int petWa_ = 1;
    int petWo1_ = 0;
    int petWo2_ = 0;
    int petWo3_ = 0;
    int petWo4_ = 0;
    int huaWen_ = 1;
    int petType_ = 0;
    int petXie_ = 0;
    int petJingQuan_ = 0;
    int petYiFu_ = 0;
    int petTouShi_ = 0;
    int petWeiBa_ = 0;
    bool bannerVisible_ = false;
    std::vector<std::string> appList_;
};
