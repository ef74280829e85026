// One live background frame per theme, painted the way the skin background composes it: into a
// 1100 x 600 RGB software image (twice that at scale 2), the design canvas filling the area, with
// the helpers blending straight into the image's pixels.
// The window frame paints the editor's panels into an ARGB window image as the peer does, through
// JUCE's renderer and through the look-and-feel's.

#include "JuceBenchmarkMain.h"

#include <array>

#include <juce_gui_basics/juce_gui_basics.h>

#include "WindowContext.h"
#include "ui/look/SkinAnimations.h"
#include "ui/look/SkinBackground.h"
#include "ui/look/SkinLayerRaster.h"
#include "ui/look/ThemePalette.h"

namespace
{
    constexpr int width = 1100, height = 600;

    juce::AffineTransform canvasTransform (float scale)
    {
        const juce::RectanglePlacement fill (juce::RectanglePlacement::centred | juce::RectanglePlacement::fillDestination);
        return fill.getTransformToFit ({ 0.0f, 0.0f, SkinAnimations::canvasWidth, SkinAnimations::canvasHeight },
                                       { 0.0f, 0.0f, (float) width * scale, (float) height * scale });
    }

    // Times that show each theme's busiest moment: the strobe, the flash, a DnB downbeat.
    double busyTime (int themeId)
    {
        switch (themeId)
        {
            case 5:  return 8.05;
            case 6:  return 44.14;
            case 8:  return 0.3;
            case 9:  return 0.9;
            default: return 17.0;
        }
    }

    // One second of frames at the skin's rate from the busy time, over and over: every run
    // averages the same frames, however many iterations it makes (a flash or a strobe lasts well
    // under a second, and a run that only counted on would mostly measure the quiet rest).
    constexpr int framesPerCycle = 25;

    double frameTime (int themeId, int frame)
    {
        return busyTime (themeId) + (double) (frame % framesPerCycle) / 25.0;
    }

    void BM_Frame (benchmark::State& state)
    {
        const auto themeId = (int) state.range (0);
        const auto scale = (float) state.range (1);
        juce::Image image (juce::Image::RGB, (int) (width * scale), (int) (height * scale), true, juce::SoftwareImageType());
        const auto transform = canvasTransform (scale);
        int frame = 0;

        for (auto _ : state)
        {
            juce::Graphics g (image);
            g.addTransform (transform);
            const SkinLayerRaster::DeviceTarget target (g, image, transform);
            SkinAnimations::paint (g, themeId, frameTime (themeId, frame++), 0.35f); // DnB renders its fields on every frame
        }
        state.SetLabel ("theme " + std::to_string (themeId) + " scale " + std::to_string ((int) scale));
    }

    /** One animation frame of a window: the editor and its panels each paint their part of the
        skin background (picture, live layer and veil) at the frame's time. */
    void BM_WindowBackgroundFrame (benchmark::State& state)
    {
        const auto themeId = (int) state.range (0);
        const auto scale = (float) state.range (1);
        const bool throughLookAndFeel = state.range (2) != 0;
        setCurrentTheme (themeId);
        auto& skin = SkinBackground::getInstance();
        skin.setSource (SkinBackground::themeDefault, {}, 0.35f);
        skin.setAnimate (true);

        juce::Component editor, root;
        root.setComponentID (SkinBackground::contentRootId);
        editor.setSize (width, height);
        editor.addAndMakeVisible (root);
        root.setBounds (editor.getLocalBounds());

        // Header, analyser, footer and hint bar, the way the editor stacks them.
        std::array<juce::Component, 4> panels;
        const std::array<juce::Rectangle<int>, 4> bounds { { { 0, 0, width, 40 }, { 0, 40, width, 496 },
                                                             { 0, 536, width, 40 }, { 0, 576, width, 24 } } };
        for (size_t i = 0; i < panels.size(); ++i)
        {
            root.addAndMakeVisible (panels[i]);
            panels[i].setBounds (bounds[i]);
        }

        juce::Image image (juce::Image::ARGB, (int) (width * scale), (int) (height * scale), true, juce::SoftwareImageType());
        const juce::RectangleList<int> region (image.getBounds());
        int frame = 0;

        for (auto _ : state)
        {
            const auto t = frameTime (themeId, frame++);
            image.clear (image.getBounds());  // as the peer clears an ARGB window image
            const auto context = makeWindowContext (image, {}, region, throughLookAndFeel);
            juce::Graphics g (*context);
            g.addTransform (juce::AffineTransform::scale (scale));
            skin.paintAt (g, editor, t);

            for (size_t i = 0; i < panels.size(); ++i)
            {
                const juce::Graphics::ScopedSaveState save (g);
                g.reduceClipRegion (bounds[i]);
                g.setOrigin (bounds[i].getPosition());
                skin.paintAt (g, panels[i], t);
            }
        }

        skin.reset();
        setCurrentTheme (2);
        state.SetLabel ("theme " + std::to_string (themeId) + " scale " + std::to_string ((int) scale) + ", "
                        + rendererName (throughLookAndFeel));
    }

    void BM_DnbCachedFields (benchmark::State& state)
    {
        const auto scale = (float) state.range (0);
        juce::Image image (juce::Image::RGB, (int) (width * scale), (int) (height * scale), true, juce::SoftwareImageType());
        const auto transform = canvasTransform (scale);

        for (auto _ : state)
        {
            juce::Graphics g (image);
            g.addTransform (transform);
            const SkinLayerRaster::DeviceTarget target (g, image, transform);
            SkinAnimations::paint (g, 6, 44.14, 0.35f); // same time: the cached fields are reused
        }
    }

    void BM_DnbFieldRender (benchmark::State& state)
    {
        auto& fields = SkinAnimations::getDnbFieldImage();
        float t = 3.0f;
        for (auto _ : state)
        {
            SkinAnimations::renderDnbFields (fields, t, 0.35f);
            t += 0.04f;
        }
    }

    /** The panels each paint their own part of the picture: twenty clipped slices of one frame. */
    void BM_FrameInTwentySlices (benchmark::State& state)
    {
        const auto themeId = (int) state.range (0);
        juce::Image image (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
        const auto transform = canvasTransform (1.0f);
        int frame = 0;

        for (auto _ : state)
        {
            const auto t = frameTime (themeId, frame++);
            juce::Graphics g (image);
            for (int row = 0; row < 4; ++row)
                for (int column = 0; column < 5; ++column)
                {
                    const juce::Graphics::ScopedSaveState save (g);
                    g.reduceClipRegion (column * width / 5, row * height / 4, width / 5, height / 4);
                    g.addTransform (transform);
                    SkinAnimations::paint (g, themeId, t, 0.35f);
                }
        }
    }
}

BENCHMARK (BM_Frame)->ArgsProduct ({ { 3, 4, 5, 6, 7, 8, 9 }, { 1, 2 } })->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_WindowBackgroundFrame)->ArgsProduct ({ { 2, 6, 8 }, { 1, 2 }, { 0, 1 } })->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_DnbCachedFields)->Arg (1)->Arg (2)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_DnbFieldRender)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_FrameInTwentySlices)->DenseRange (3, 9)->Unit (benchmark::kMicrosecond);

int main (int argc, char** argv)
{
    return runJuceBenchmarks (argc, argv);
}
