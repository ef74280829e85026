#pragma once

#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

/** The program's one look-and-feel: turns the current theme palette into JUCE colour ids, draws the
    standard widgets the panels use in the program's style, and routes every font to the embedded
    monospace faces. While its shared holder lives it is JUCE's default look-and-feel, so dialogs,
    menus and the standalone wrapper's windows draw with it too. Message thread only. */
class OrvantisLookAndFeel : public juce::LookAndFeel_V4
{
public:
    OrvantisLookAndFeel() = default;
    ~OrvantisLookAndFeel() override = default;

    /** Copies the palette entries it draws with from the current palette and sets the colour ids.
        Called when the holder is built and again after every theme change. */
    void applyThemeColours();

    // Copies of the palette taken by applyThemeColours; all zero until then.
    juce::Colour backgroundColour, gridColour, outlineColour, accentColour, textColour, dimTextColour, panelColour;

    //==============================================================================
    juce::Typeface::Ptr getTypefaceForFont (const juce::Font& font) override;

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&,
                         bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void drawToggleButton (juce::Graphics&, juce::ToggleButton&,
                           bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void drawTickBox (juce::Graphics&, juce::Component&, float x, float y, float w, float h,
                      bool ticked, bool isEnabled, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height,
                           float sliderPos, float minSliderPos, float maxSliderPos,
                           juce::Slider::SliderStyle, juce::Slider&) override;
    int getSliderThumbRadius (juce::Slider&) override;
    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height,
                           float sliderPosProportional, float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;
    juce::Label* createSliderTextBox (juce::Slider&) override;

    juce::Font getComboBoxFont (juce::ComboBox&) override;
    juce::Font getPopupMenuFont() override;

    /** JUCE's software renderer with a direct copy for opaque images (see drawOpaqueImage). */
    std::unique_ptr<juce::LowLevelGraphicsContext> createGraphicsContext (const juce::Image& imageToRenderOn,
                                                                          juce::Point<int> origin,
                                                                          const juce::RectangleList<int>& initialClip) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OrvantisLookAndFeel)
};

/** Owns the one look-and-feel; always held by a shared pointer. While it lives the look-and-feel is
    JUCE's default; its destructor clears that default before the look-and-feel goes. */
struct OrvantisLnfHolder
{
    OrvantisLnfHolder();
    ~OrvantisLnfHolder();

    OrvantisLookAndFeel lookAndFeel;

    JUCE_DECLARE_NON_COPYABLE (OrvantisLnfHolder)
};

/** The live holder, or a new one coloured from the current palette when none lives. Callers keep
    the pointer for as long as anything of theirs may draw. Message thread in practice; two
    concurrent first calls still build only one instance. */
std::shared_ptr<OrvantisLnfHolder> getSharedLookAndFeel();
