#pragma once

#include <functional>

#include <juce_data_structures/juce_data_structures.h>

#include "processor/OrvantisAudioProcessor.h"
#include "state/StateIds.h"
#include "ui/editor/FooterBar.h"
#include "ui/editor/HintBar.h"
#include "ui/reference/ReferencePanel.h"
#include "ui/views/scope/IOscilloscopeControls.h"
#include "ui/views/spectrum/ISpectrumControls.h"
#include "ui/views/spectrum/ISpectrumDisplaySettings.h"
#include "ui/views/waterfall/WaterfallView.h"

/** The one mapping between the processor's "Display" tree and what the footer, the hint bar, the
    analyser, the oscilloscope, the waterfall and the reference strip show. Capture reads all 28
    keys from the screen; apply pushes every key a tree has back, setting pills silently and then
    calling their handlers or the views directly, in an order where each step finds what it needs
    already in place. It owns nothing but the two reference-source function objects.

    Message thread only. */
class DisplayStateBinder
{
public:
    /** The analyser is any object with the spectrum controls and the FFT settings (the editor's
        SpectrumAnalyzer). */
    template <typename Analyser>
    DisplayStateBinder (FooterBar& footerBar, Analyser& analyser, IOscilloscopeControls& scope,
                        WaterfallView& waterfall, HintBar& hintBar, ReferencePanel& referenceStrip,
                        std::function<ReferenceSource()> referenceSourceGetter,
                        std::function<void (ReferenceSource)> referenceSourceSetter)
        : DisplayStateBinder (footerBar, static_cast<ISpectrumControls&> (analyser), static_cast<IFftSettings&> (analyser),
                              scope, waterfall, hintBar, referenceStrip,
                              std::move (referenceSourceGetter), std::move (referenceSourceSetter))
    {
    }

    /** A new "Display" tree with the 28 keys in their order, read from the controls and views; the
        view mode is the editor's own. The reference-source getter must be set. */
    juce::ValueTree capture (int viewMode) const;

    /** Applies every key the tree has; nothing for an invalid tree or one without properties. The
        view mode goes through the callback (0, 1 or 2), when one is given. */
    void apply (const juce::ValueTree& tree, const std::function<void (int)>& viewModeCallback);

    /** Whether a "refFilePath" from a saved state may be loaded: an absolute path of an existing
        regular audio file. Anything else counts as no file. */
    static bool isLoadableReferencePath (const juce::String& path);

    std::function<ReferenceSource()> getReferenceSource;
    std::function<void (ReferenceSource)> setReferenceSource;

private:
    DisplayStateBinder (FooterBar& footerBar, ISpectrumControls& spectrumControls, IFftSettings& fftSettings,
                        IOscilloscopeControls& scope, WaterfallView& waterfall, HintBar& hintBar,
                        ReferencePanel& referenceStrip, std::function<ReferenceSource()> referenceSourceGetter,
                        std::function<void (ReferenceSource)> referenceSourceSetter);

    void applyVisibility (const juce::ValueTree& tree);
    void applyChannelAndViewMode (const juce::ValueTree& tree, const std::function<void (int)>& viewModeCallback);
    void applyScope (const juce::ValueTree& tree);
    void applyWaterfall (const juce::ValueTree& tree);
    void applyAnalyser (const juce::ValueTree& tree);
    void applyReferenceFileAndSource (const juce::ValueTree& tree);
    void applyReferenceLoopAndLevel (const juce::ValueTree& tree);
    void applyReferencePanelVisibility (const juce::ValueTree& tree);

    FooterBar& footer;
    ISpectrumControls& spectrum;
    IFftSettings& fft;
    IOscilloscopeControls& oscilloscope;
    WaterfallView& waterfallView;
    HintBar& hints;
    ReferencePanel& reference;
};
