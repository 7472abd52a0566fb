/*
 * Connects the view registry to the classes that build the service panels and to the managers that
 * do their requests. Each entry pairs an enum key with a lambda, so registering constructs no view
 * and sends no request; that happens when an entry is called.
 */
#include "services/ServiceViews.h"

#include "framework/MoxiViewRegistry.h"
#include "services/applist/AppManager.h"
#include "services/exit/TuiChuView.h"
#include "services/moregames/MoreGamesView.h"
#include "services/privacy/YinSiView.h"
#include "services/privacy/YinSiZhengCeManager.h"
#include "services/rating/PingFenManager.h"
#include "services/youmaylike/CaiNiXiHuanView.h"

void registerServiceViews(MoxiViewRegistry& registry) {
    registry.setView(MoxiView::PrivacyConsent, [] { return YinSiView::create(); });
    registry.setView(MoxiView::PrivacyPolicyText, [] { return YinSiZhengCeKuangView::create(); });
    registry.setView(MoxiView::PrivacyPolicyButton, [] { return YinSiZhengCeShuPingView::create(); });
    registry.setView(MoxiView::ExitDialog, [] { return TuiChuView::create(); });
    registry.setView(MoxiView::MoreGamesButton, [] { return MoreGamesBtnView::create(); });
    registry.setView(MoxiView::MoreGamesPanel, [] { return MoreGamesView::create(); });
    registry.setView(MoxiView::CustomerService, [] { return KeFuBtnView::create(); });
    registry.setView(MoxiView::RateUs, [] { return RateUsView::create(); });
    registry.setView(MoxiView::YouMayLike, [] { return CaiNiXiHuanView::create(); });

    // The manager is looked up inside each lambda, on every call. No pointer to an instance is
    // captured, so a hook does not depend on the manager that existed at registration, and
    // registering alone does not bring one into being.
    registry.setHook(MoxiHook::RequestNewApps, [] { AppManager::getInstance().addXinAppHttp(); });
    registry.setHook(MoxiHook::RequestHotApps, [] { AppManager::getInstance().addHuoBaoAppHttp(); });
    registry.setHook(MoxiHook::RequestExitApps, [] { AppManager::getInstance().addTuiChuAppHttp(); });
    registry.setHook(MoxiHook::RequestPrivacyText, [] { YinSiZhengCeManager::getInstance().addYinSiHttp(); });
    registry.setHook(MoxiHook::RatingCheck, [] { PingFenManager::check_add_pingfen(); });
}
