/*
 * Feeds JNI-style method descriptors to HostSignature::parse() and checks that supported ones give
 * parameter and result types while others give no signature.
 */
#include "engine/host/HostCall.h"

#include <gtest/gtest.h>

using engine::HostSignature;
using engine::HostType;

TEST(HostSignature, ParsesTheDescriptorsTheBridgeCarries) {
    struct Case {
        const char* descriptor;
        std::vector<HostType> params;
        HostType result;
    };
    const Case cases[] = {
        {"()V", {}, HostType::Void},
        {"()Ljava/lang/String;", {}, HostType::String},
        {"(Ljava/lang/String;)V", {HostType::String}, HostType::Void},
        {"(I)Z", {HostType::Int}, HostType::Bool},
        {"(ILjava/lang/String;Z)I", {HostType::Int, HostType::String, HostType::Bool}, HostType::Int},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.descriptor);
        auto sig = HostSignature::parse(c.descriptor);
        ASSERT_TRUE(sig.has_value());
        EXPECT_EQ(sig->params, c.params);
        EXPECT_EQ(sig->result, c.result);
    }
}

TEST(HostSignature, RejectsWhatItCannotCarry) {
    // The whole string must match, so a valid start such as ()V followed by more text fails, as
    // does V used as a parameter.
    const char* cases[] = {
        "", "V", "()", "(V)V", "()J", "(J)V", "()Ljava/lang/Object;", "(Ljava/lang/String)V",
        "(Ljava/lang/String;", "()VV", "()[I", "(I)V trailing",
    };
    for (const char* descriptor : cases) {
        SCOPED_TRACE(descriptor);
        EXPECT_FALSE(HostSignature::parse(descriptor).has_value());
    }
}
