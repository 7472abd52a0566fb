#include "app/MoxiGameProbe.h"

#include "framework/MoxiData.h"
#include "framework/MoxiScreenManager.h"
#include "platform/MoxiSDKManager.h"

int MoxiGameProbe::currentScene() { return MoxiScreenManager::getInstance().currentScene; }

std::vector<std::pair<std::string, MoxiGameProbe::Value>> MoxiGameProbe::gameState() {
    const MoxiData& d = MoxiData::getInstance();
    return {
        {"BannerClose", d.getBannerClose()},
        {"BannerSuccess", d.getBannerSuccess()},
        {"FirstHome", d.getFirstHome()},
        {"CoinNum", d.getCoinNum()},
        {"TouFa", d.getTouFa()},
        {"TouShi", d.getTouShi()},
        {"XiangLian", d.getXiangLian()},
        {"ErHuan", d.getErHuan()},
        {"LianYiQun", d.getLianYiQun()},
        {"Shoe", d.getShoe()},
        {"ShouChi", d.getShouChi()},
        {"WaZi", d.getWaZi()},
        {"Pet", d.getPet()},
        {"PetBingQing", d.getPetBingQing()},
        {"PetWa", d.getPetWa()},
        {"PetWo1", d.getPetWo1()},
        {"PetWo2", d.getPetWo2()},
        {"PetWo3", d.getPetWo3()},
        {"PetWo4", d.getPetWo4()},
        {"HuaWen", d.getHuaWen()},
        {"PetType", d.getPetType()},
        {"PetXie", d.getPetXie()},
        {"PetJingQuan", d.getPetJingQuan()},
        {"PetYiFu", d.getPetYiFu()},
        {"PetTouShi", d.getPetTouShi()},
        {"PetWeiBa", d.getPetWeiBa()},
        {"BannerVisible", d.getBannerVisible()},
        {"AppList", d.getAppList()},
    };
}

void MoxiGameProbe::deliver(HostCallback callback, const std::string& arg) {
    switch (callback) {
    case HostCallback::BannerLoaded: MoxiSDKManager::onBannerSuccess(); break;
    case HostCallback::BannerClosed: MoxiSDKManager::onBannerClose(); break;
    case HostCallback::InterstitialClosed: MoxiSDKManager::onInterstitialCloseComplete(); break;
    case HostCallback::InstalledApps: MoxiSDKManager::setAppList(arg); break;
    }
}
