/*
 * Starts the promo server on the local machine and talks to it over real HTTP. The fixture serves
 * the asset pack's promo folder and checks the app lists, their icons, the policy and the unknown
 * paths; the last test uses temporary folders to check missing files, stopping and a failed start.
 * Requests go through get(), which turns a failed connection into a plain value the checks can
 * compare.
 */
#include "desktop/PromoServer.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <rapidjson/document.h>

#include <string>

using desktop::PromoServer;

namespace {

// Status 0 means that no HTTP answer came at all, which keeps it apart from a 404.
struct Reply {
    int status = 0;
    std::string body;
    std::string type;
};

Reply get(int port, const std::string& path) {
    // A new client for each request, with 5 s limits so that a silent server fails the test
    // instead of hanging it.
    httplib::Client client("127.0.0.1", port);
    client.set_connection_timeout(5);
    client.set_read_timeout(5);
    auto res = client.Get(path.c_str());
    if (!res) return {};
    return {res->status, res->body, res->get_header_value("Content-Type")};
}

} // namespace

class PromoServerPack : public ::testing::Test {
protected:
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs against a
    // server that did not start.
    void SetUp() override { ASSERT_TRUE(server.start()); }
    PromoServer server{std::string(FC_ASSET_PACK_DIR) + "/promo"};
};

TEST_F(PromoServerPack, ServesTheThreeAppListsWithIconsPointingBackAtIt) {
    EXPECT_EQ(server.baseUrl(), "http://127.0.0.1:" + std::to_string(server.port()));
    for (const char* type : {"1", "2", "5"}) {
        Reply r = get(server.port(), std::string("/port/api/appList?type=") + type);
        ASSERT_EQ(r.status, 200) << type;
        rapidjson::Document doc;
        doc.Parse(r.body.c_str());
        ASSERT_FALSE(doc.HasParseError()) << type;
        ASSERT_TRUE(doc["data"]["apps"].IsArray());
        const auto& apps = doc["data"]["apps"];
        ASSERT_GT(apps.Size(), 0u);
        for (const auto& app : apps.GetArray()) {
            EXPECT_TRUE(app["app_id"].IsInt());
            for (const char* member : {"app_name", "app_link", "app_image", "ac_image1", "ac_image2"}) {
                ASSERT_TRUE(app.HasMember(member) && app[member].IsString()) << member;
            }
            std::string link = app["app_link"].GetString();
            EXPECT_NE(link.find('='), std::string::npos) << "the package follows the first '='";
            std::string image = app["app_image"].GetString();
            // rfind with position 0 checks the prefix. It is fatal because the next step cuts off
            // the base address by its length and needs a path starting with '/' to remain.
            ASSERT_EQ(image.rfind(server.baseUrl() + "/", 0), 0u) << image;
            Reply icon = get(server.port(), image.substr(server.baseUrl().size()));
            EXPECT_EQ(icon.status, 200) << image;
            EXPECT_EQ(icon.type, "image/png");
            // A PNG file starts with the byte 0x89 and then the letters "PNG", hence the offset of
            // 1.
            EXPECT_EQ(icon.body.substr(1, 3), "PNG");
        }
    }
    // The hot list is long enough for the app wall's NEW-badge shuffling.
    rapidjson::Document hot;
    hot.Parse(get(server.port(), "/port/api/appList?type=5").body.c_str());
    EXPECT_GT(hot["data"]["apps"].Size(), 14u);
}

TEST_F(PromoServerPack, ServesThePolicyAsHtmlInsideJson) {
    Reply r = get(server.port(), "/port/api/protocal?p_type=1");
    ASSERT_EQ(r.status, 200);
    rapidjson::Document doc;
    doc.Parse(r.body.c_str());
    ASSERT_FALSE(doc.HasParseError());
    ASSERT_TRUE(doc["data"]["p_content"].IsString());
    std::string html = doc["data"]["p_content"].GetString();
    // Closing tags contain a '/' and must come out of the JSON string unchanged.
    EXPECT_NE(html.find("</p>"), std::string::npos);
    EXPECT_NE(html.find("<br/>"), std::string::npos);
}

TEST_F(PromoServerPack, UnknownRequestsGetA404) {
    // Covers a wrong and an absent type, an icon that does not exist, and the list's sample file
    // asked for by path, directly and through "..". That file's content is to be had only through
    // the appList request.
    for (const char* path : {"/port/api/appList?type=3", "/port/api/appList", "/port/api/protocal?p_type=2",
                             "/promo/icons/none.png", "/promo/icons/../applist_1.json", "/promo/applist_1.json",
                             "/"}) {
        Reply r = get(server.port(), path);
        EXPECT_EQ(r.status, 404) << path;
    }
}

TEST(PromoServer, MissingSampleFilesAnswer404AndAMissingFolderDoesNotStart) {
    fctest::TempDir dir;
    // Only list 1 exists: an incomplete folder does not keep the server from starting, and the gap
    // shows up as a 404 on the request for list 2.
    dir.write("applist_1.json", "{\"data\":{\"apps\":[]}}");
    PromoServer server(dir.str());
    ASSERT_TRUE(server.start());
    EXPECT_EQ(get(server.port(), "/port/api/appList?type=1").status, 200);
    EXPECT_EQ(get(server.port(), "/port/api/appList?type=2").status, 404);
    server.stop();
    // A second stop must be harmless, and a stopped server has no address.
    server.stop();
    EXPECT_FALSE(server.isRunning());
    EXPECT_EQ(server.baseUrl(), "");

    PromoServer nowhere((dir.path() / "absent").string());
    EXPECT_FALSE(nowhere.start());
}
