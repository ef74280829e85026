#pragma once

#include <array>

#include <juce_graphics/juce_graphics.h>

/** One guide line of the spectrum view: a straight slope through a level at 1 kHz. */
struct ReferenceLine
{
    float slope = -3.0f;        // dB per octave
    float anchorDb = -30.0f;    // level at 1000 Hz
    juce::Colour colour { 0x00000000 };
    juce::String label;
    bool enabled = false;
};

/** The four built-in lines "Flat", "Pink", "Beige" and "Red" (all off). Any thread. */
const std::array<ReferenceLine, 4>& getDefaultReferenceLines();

/** Colours of lines made later, by index modulo 6. */
extern const std::array<juce::uint32, 6> referenceLinePalette;

/** A fresh, enabled, flat line at -30 dB called "Line n+1" in the palette colour of n. */
ReferenceLine makeDefaultReferenceLine (int n);

/** The six fixed guide-line slots and the number of them in use.

    Every operation returns true when it changed something, so that the owner knows when to
    redraw. Slots at and above the count exist but are unreachable through the index operations.
    Message thread only. */
class ReferenceLineSet
{
public:
    static constexpr int maxLines = 6;

    ReferenceLineSet() { initialise(); }

    /** The four defaults, then Line 5 and Line 6 (enabled) in the spare slots; count 4. */
    void initialise();

    int getCount() const noexcept { return count; }
    bool isInRange (int index) const noexcept { return index >= 0 && index < count; }
    const ReferenceLine& operator[] (int index) const noexcept { return lines[(size_t) index]; }

    /** Lines dropped by lowering the count are lost; raising it adds fresh lines. */
    bool setCount (int n);
    /** The new line's index, or -1 when all six are in use. */
    int add();
    bool remove (int index);

    bool setSlope (int index, float dbPerOctave);     // clamped to -12..+12
    bool setEnabled (int index, bool enabled);
    bool setAnchorDb (int index, float db);
    bool setColour (int index, juce::Colour colour);
    bool setLabel (int index, const juce::String& label);

    float getSlope (int index) const noexcept { return isInRange (index) ? lines[(size_t) index].slope : 0.0f; }
    bool isEnabled (int index) const noexcept { return isInRange (index) && lines[(size_t) index].enabled; }
    float getAnchorDb (int index) const noexcept { return isInRange (index) ? lines[(size_t) index].anchorDb : 0.0f; }
    juce::Colour getColour (int index) const noexcept { return isInRange (index) ? lines[(size_t) index].colour : juce::Colour (0xff808080); }
    juce::String getLabel (int index) const { return isInRange (index) ? lines[(size_t) index].label : juce::String(); }

private:
    std::array<ReferenceLine, maxLines> lines;
    int count = 0;
};
