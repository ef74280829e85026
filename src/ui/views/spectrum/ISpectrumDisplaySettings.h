#pragma once

#include <juce_graphics/juce_graphics.h>

/** Level and frequency range of the spectrum plot. Message thread only. */
class IRangeSettings
{
public:
    virtual ~IRangeSettings() = default;

    virtual void setDbRange (float minDb, float maxDb) = 0;
    virtual void setFrequencyRange (float minHz, float maxHz) = 0;
    virtual float getMinDb() const = 0;
    virtual float getMaxDb() const = 0;
    virtual float getMinFrequency() const = 0;
    /** The user's maximum, which may differ from the shown one while Nyquist following is on. */
    virtual float getMaxFrequency() const = 0;
    virtual void setFollowNyquist (bool follow) = 0;
    virtual bool getFollowNyquist() const = 0;
    /** The maximum actually shown. */
    virtual float getEffectiveMaxFrequency() const = 0;
};

/** The four trace colours. Message thread only. */
class IColorSettings
{
public:
    virtual ~IColorSettings() = default;

    virtual void setPrimaryColour (juce::Colour) = 0;
    virtual void setSecondaryColour (juce::Colour) = 0;
    virtual void setReferencePrimaryColour (juce::Colour) = 0;
    virtual void setReferenceSecondaryColour (juce::Colour) = 0;
    virtual juce::Colour getPrimaryColour() const = 0;
    virtual juce::Colour getSecondaryColour() const = 0;
    virtual juce::Colour getReferencePrimaryColour() const = 0;
    virtual juce::Colour getReferenceSecondaryColour() const = 0;
};

/** FFT size, overlap, smoothing, decay and slope compensation. Message thread only. */
class IFftSettings
{
public:
    virtual ~IFftSettings() = default;

    /** Order 8..16 (256 to 65536 points). */
    virtual void setFftOrder (int order) = 0;
    virtual int getFftOrder() const = 0;
    virtual void setOverlapFactor (int factor) = 0;
    virtual int getOverlapFactor() const = 0;
    /** 0 none, 1 1/3 octave, 2 1/6 octave, 3 1/12 octave. */
    virtual void setSmoothingMode (int mode) = 0;
    virtual int getSmoothingMode() const = 0;
    virtual void setCurveDecay (float decay) = 0;
    virtual float getCurveDecay() const = 0;
    /** Spectral tilt in dB per octave about 1 kHz. */
    virtual void setSlopeDb (float dbPerOctave) = 0;
    virtual float getSlopeDb() const = 0;
};

/** Up to six guide lines; an index is valid when 0 <= index < getReferenceLineCount().
    Message thread only. */
class IReferenceLineSettings
{
public:
    virtual ~IReferenceLineSettings() = default;

    virtual int getReferenceLineCount() const = 0;
    virtual void setReferenceLineCount (int count) = 0;
    /** The new line's index, or -1 when all six slots are in use. */
    virtual int addReferenceLine() = 0;
    virtual void removeReferenceLine (int index) = 0;
    virtual void setSlope (int index, float dbPerOctave) = 0;
    virtual float getSlope (int index) const = 0;
    virtual void setEnabled (int index, bool enabled) = 0;
    virtual bool isEnabled (int index) const = 0;
    virtual void setAnchorDb (int index, float db) = 0;
    virtual float getAnchorDb (int index) const = 0;
    virtual void setColour (int index, juce::Colour colour) = 0;
    virtual juce::Colour getColour (int index) const = 0;
    virtual void setLabel (int index, const juce::String& label) = 0;
    virtual juce::String getLabel (int index) const = 0;
};

/** How the area under a live curve is filled. The numbers are the stored "fillMode" values. */
enum class FillMode : int
{
    none = 0,
    gradient = 1,
    solid = 2
};

/** The whole persistent analyser configuration, through which the settings store and the
    settings panel reach the analyser. Message thread only. */
class ISpectrumDisplaySettings : public IRangeSettings,
                                 public IColorSettings,
                                 public IFftSettings,
                                 public IReferenceLineSettings
{
public:
    /** 0 no fill, 1 gradient, 2 solid. */
    virtual void setFillMode (int mode) = 0;
    virtual int getFillMode() const = 0;
    /** Draw the curve layer at the full device scale (no getter by design). */
    virtual void setHighDpi (bool on) = 0;
    virtual void setShowTooltip (bool show) = 0;
    virtual bool getShowTooltip() const = 0;
    virtual void setInterpolation (bool on) = 0;
    virtual bool getInterpolation() const = 0;
    virtual void setCurveSimplify (bool on) = 0;
    virtual bool getCurveSimplify() const = 0;
    virtual void setBrightness (float brightness) = 0;
    virtual float getBrightness() const = 0;
    /** 1 linear, anything else logarithmic. */
    virtual void setFrequencyScale (int scale) = 0;
    virtual int getFrequencyScale() const = 0;
    virtual void setSplitSpectrum (bool on) = 0;
    virtual bool isSplitSpectrum() const = 0;
};
