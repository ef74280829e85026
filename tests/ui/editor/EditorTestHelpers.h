#pragma once

#include <memory>

#include <gtest/gtest.h>

#include "processor/OrvantisAudioProcessor.h"
#include "support/SettingsFileFixture.h"
#include "support/UiTestHelpers.h"
#include "ui/editor/OrvantisAudioProcessorEditor.h"
#include "ui/look/SkinBackground.h"
#include "ui/look/ThemePalette.h"
#include "ui/look/Typography.h"
#include "support/ScopedTheme.h"

namespace juce
{
template <typename T>
void PrintTo (const Rectangle<T>& r, std::ostream* os) { *os << r.toString(); }
}

namespace orvantis::test
{

/** A processor prepared at 48 kHz and an editor built headless on it (its timers and change
    messages are driven by hand), over an empty settings file. The process-wide look (theme, text
    scale, background picture) is put back afterwards. */
class EditorFixture : public SettingsFileFixture
{
protected:
    void SetUp() override
    {
        SettingsFileFixture::SetUp();
        processor.setRateAndBufferSizeDetails (48000.0, 512);
        processor.prepareToPlay (48000.0, 512);
    }

    void TearDown() override
    {
        editor.reset();
        dispatchPendingMessages();
        setCurrentTheme (Themes::defaultThemeId);
        Typography::setTextScale (1.0f);
        SkinBackground::getInstance().setSource (SkinBackground::themeDefault, {}, 0.35f);
        SkinBackground::getInstance().setAnimate (true);
        SkinBackground::getInstance().reset();
        SettingsFileFixture::TearDown();
    }

    OrvantisAudioProcessorEditor& openEditor()
    {
        editor.reset (dynamic_cast<OrvantisAudioProcessorEditor*> (processor.createEditor()));
        return *editor;
    }

    void closeEditor() { editor.reset(); }

    void setPlainParameter (const char* id, float value)
    {
        auto* param = processor.parameters.getParameter (id);
        ASSERT_NE (param, nullptr);
        param->setValueNotifyingHost (param->convertTo0to1 (value));
    }

    /** Blocks of silence (the test signal, when on, replaces them), each followed by a tick of
        the analyser so that its FIFO never fills. */
    void runBlocks (int count)
    {
        juce::AudioBuffer<float> buffer (2, 512);
        juce::MidiBuffer midi;
        for (int i = 0; i < count; ++i)
        {
            buffer.clear();
            processor.processBlock (buffer, midi);
            if (editor != nullptr)
                editor->getAnalyzer().timerCallback();
        }
    }

    OrvantisAudioProcessor processor;
    std::unique_ptr<OrvantisAudioProcessorEditor> editor;
};

} // namespace orvantis::test
