#pragma once

// STAND-IN until the display-state binder is built: it maps the view mode alone between the
// "Display" tree and the footer.

#include <functional>

#include "processor/OrvantisAudioProcessor.h"
#include "processor/StateIds.h"
#include "ui/editor/FooterBar.h"
#include "ui/editor/HintBar.h"
#include "ui/reference/ReferencePanel.h"
#include "ui/views/scope/OscilloscopeView.h"
#include "ui/views/spectrum/SpectrumAnalyzer.h"
#include "ui/views/waterfall/WaterfallView.h"

/** The one mapping between the "Display" tree and the controls and views on screen. Message thread. */
class DisplayStateBinder
{
public:
    DisplayStateBinder (FooterBar& footerBar, SpectrumAnalyzer& analyser, OscilloscopeView& scope,
                        WaterfallView& waterfall, HintBar& hintBar, ReferencePanel& referenceStrip,
                        std::function<ReferenceSource()> referenceSourceGetter,
                        std::function<void (ReferenceSource)> referenceSourceSetter)
        : footer (footerBar), spectrum (analyser), oscilloscope (scope), waterfallView (waterfall),
          hints (hintBar), reference (referenceStrip),
          getReferenceSource (std::move (referenceSourceGetter)),
          setReferenceSource (std::move (referenceSourceSetter))
    {
    }

    /** A new "Display" tree read from the controls. */
    juce::ValueTree capture() const
    {
        juce::ValueTree tree (StateIds::display);
        tree.setProperty (StateIds::viewMode, footer.getViewMode(), nullptr);
        return tree;
    }

    /** Pushes the keys present in the tree into the controls; the view mode goes through
        onViewMode. An invalid tree applies nothing. */
    void apply (const juce::ValueTree& tree, const std::function<void (int)>& onViewMode)
    {
        if (! tree.isValid() || ! tree.hasProperty (StateIds::viewMode))
            return;

        const int mode = (int) tree.getProperty (StateIds::viewMode);
        if (onViewMode)
            onViewMode ((mode == 1 || mode == 2) ? mode : 0);
    }

private:
    FooterBar& footer;
    SpectrumAnalyzer& spectrum;
    OscilloscopeView& oscilloscope;
    WaterfallView& waterfallView;
    HintBar& hints;
    ReferencePanel& reference;

public:
    std::function<ReferenceSource()> getReferenceSource;
    std::function<void (ReferenceSource)> setReferenceSource;
};
