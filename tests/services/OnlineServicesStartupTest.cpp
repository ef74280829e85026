#include <gtest/gtest.h>

#include <memory>

#include "processor/OrvantisAudioProcessor.h"
#include "support/SettingsFileFixture.h"

using orvantis::test::SettingsFileFixture;

class OnlineServicesStartupTest : public SettingsFileFixture {};

// The default build names no site and no collection service: even a user who consented and has
// never been checked for updates gets no thread, no request and no client id.
TEST_F (OnlineServicesStartupTest, TheDefaultBuildStartsNeitherThread)
{
    if (UpdateChecker::getMakerSiteAddress().isNotEmpty() || AnalyticsManager::Deployment::fromBuild().isComplete())
        GTEST_SKIP() << "this build is configured with online services";

    setAnalyticsConsent (true);

    OrvantisAudioProcessor processor;
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());

    ASSERT_NE (processor.getAnalytics(), nullptr);
    EXPECT_FALSE (processor.getAnalytics()->isEnabled());
    EXPECT_FALSE (processor.getAnalytics()->isThreadRunning());
    EXPECT_EQ (processor.getAnalytics()->getNumPendingEvents(), 0);
    EXPECT_FALSE (processor.getUpdateChecker().isThreadRunning());

    editor.reset();
    EXPECT_TRUE (rawValue ("analyticsClientId").isVoid());
    EXPECT_TRUE (rawValue ("lastUpdateCheckDate").isVoid());
    EXPECT_TRUE (rawValue ("latestKnownVersion").isVoid());
}
