#pragma once

#include <array>
#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

/** The picture behind every panel: the current theme's own SVG, a picture file the user chose, or
    nothing, drawn at the chosen opacity over the theme's background colour and laid over the whole
    content area, so that each panel paints its own slice and the picture looks continuous behind
    all of them. While animation is on the picture drifts slowly, the theme's live layer plays over
    it and a faint veil breathes over everything.

    One process-wide instance; message thread only (paint code), no locks. */
class SkinBackground
{
public:
    enum Mode : int
    {
        themeDefault = 0,
        none = 1,
        imageFile = 2
    };

    static SkinBackground& getInstance();

    /** Stores the source; opacity is clamped to 0..1 and a non-finite one reads as the default 0.35.
        The next query reloads when the source differs from what is loaded. */
    void setSource (int mode, const juce::String& path, float opacity);
    void setOpacity (float opacity);
    void setAnimate (bool shouldAnimate);

    int getMode() const noexcept                { return mode; }
    const juce::String& getPath() const noexcept { return imagePath; }
    float getOpacity() const noexcept           { return opacity; }
    bool isAnimateEnabled() const noexcept      { return animate; }

    /** Makes the loaded picture match the settings and the current theme. */
    void refresh();

    /** A picture is loaded and the opacity is above 0. */
    bool hasPicture();
    /** Animation is on and a picture shows. */
    bool isAnimating();
    /** The theme's own picture (themes 3 to 9, which have a live layer) is loaded. */
    bool isThemePictureActive() const noexcept;

    /** Drops the picture and the renders. */
    void clear();
    /** clear(), and forgets what was loaded; the editor calls it when it goes. */
    void reset();

    /** While a picture shows, the colour with its alpha scaled by 0.55, so that fills let the
        picture through; otherwise the colour unchanged. */
    juce::Colour skinFillColour (juce::Colour colour);

    /** Fills the clip with the theme's background and draws the part of the picture that falls
        under the component, aligned to the content root. */
    void paint (juce::Graphics& g, juce::Component& component);
    /** paint at a given time in seconds (the animation's clock); for tests. */
    void paintAt (juce::Graphics& g, juce::Component& component, double timeSeconds);

    /** paint, then a component's own ARGB layer (a grid, say) drawn over it with the transform
        from the component's units to the layer's pixels. While animating, the frame's slice and
        the layer are composed once per animation frame, and every repaint in between copies
        that; so a given layer image must not be drawn into again (a changed layer is a new
        image). */
    void paintWithLayer (juce::Graphics& g, juce::Component& component, const juce::Image& layer,
                         juce::AffineTransform componentToLayer);
    /** paintWithLayer at a given time in seconds; for tests. */
    void paintWithLayerAt (juce::Graphics& g, juce::Component& component, const juce::Image& layer,
                           juce::AffineTransform componentToLayer, double timeSeconds);

    /** How many slices were composed with a layer since the last reset; for tests. */
    int getLayerCompositeCount() const noexcept { return layerCompositeCount; }

    /** The animation driver's step: the frames painted from now on show this time, and the
        part of the content root (in its units) whose picture changed since the last step comes
        back. That is all of it when the picture moved by a device pixel or the veil changed at
        a scene step, else only where the live layer can differ between the two times. */
    juce::RectangleList<int> advanceAnimation (juce::Component& contentRoot, double now);

    /** Every paint shows this time, however long painting takes, until the next driver step or a
        reset; for tests, whose paints may outlast a step's hold under a sanitiser. */
    void holdStepAt (double timeSeconds);

    /** The part of a content area whose animated picture differs between two times at that
        device scale (see advanceAnimation). */
    juce::RectangleList<int> getAnimationChange (juce::Rectangle<int> content, float scale, double from, double to);

    /** How many animated frames were composed since the last reset; for tests and benchmarks. */
    int getFrameCount() const noexcept          { return frameCount; }

    /** A wall-clock paint this soon after the last composed frame shows that frame again: all the
        panels of one repaint, and the views that repaint between two animation ticks, share it. */
    static constexpr double frameReuseSeconds = 0.035;

    /** A driver step this old no longer holds the panels' paints: the driver has stopped. */
    static constexpr double stepLifetimeSeconds = 0.25;

    /** How many renders of the picture were made since the last reset. */
    int getRenderCount() const noexcept         { return renderCount; }
    /** The sizes of the cached renders (empty entries give an empty rectangle); for tests. */
    std::array<juce::Rectangle<int>, 3> getCachedRenderSizes() const;

    //==============================================================================
    /** The component ID of the component whose bounds the picture spans. */
    static constexpr const char* contentRootId = "orvantis.contentRoot";

    /** Where the picture goes for a content area: the area itself when still; 6 % larger and
        drifting within that margin (periods 47 s and 61 s) while animating. */
    static juce::Rectangle<float> getPictureArea (juce::Rectangle<float> contentArea, bool animating, double timeSeconds);

    /** The render size in physical pixels of a picture area, each side clamped to 1..8192. */
    static juce::Rectangle<int> getRenderSize (juce::Rectangle<float> pictureArea, float physicalScale);

    /** The picture's drift and the veil are slow enough to move in a few steps a second, so
        that they cost only a few repaints of the whole content: the time they show at a time
        is the start of its step. The drift then moves about a thousandth of the content's
        width a step, the veil at most two alpha levels. */
    static constexpr double sceneStepsPerSecond = 4.0;
    static double getSceneTime (double timeSeconds);

    /** The breathing veil's alpha at a time: 0..26 over 14 seconds. */
    static int getVeilAlpha (double timeSeconds);

    /** The content root for a component: the nearest ancestor with the content-root ID, else its
        first direct child with that ID, else the component itself. */
    static juce::Component& findContentRoot (juce::Component& component);

private:
    SkinBackground() = default;

    void load();
    const juce::Image& getRender (juce::Rectangle<int> size);
    void clearRenderCache();
    bool isRenderKeyCurrent() const noexcept;
    double getPaintTime() const;
    juce::Rectangle<float> getContentArea (juce::Component& component);
    bool ensureFrame (juce::Rectangle<float> content, float scale, double timeSeconds);
    bool updateFrame (juce::Rectangle<float> content, float scale, double timeSeconds);
    bool paintAnimated (juce::Graphics& g, juce::Rectangle<float> content, double timeSeconds);
    const juce::Image* getLayerComposite (juce::Component& component, const juce::Image& layer, juce::Point<int> layerOffset,
                                          juce::Rectangle<int> framePixels);
    void composeFrame (juce::Rectangle<float> contentSize, float scale, double timeSeconds);
    void placePicture (const juce::Image& render, juce::Rectangle<float> deviceArea, juce::Colour background);

    struct CacheEntry
    {
        juce::Image image;
        int stamp = 0;
    };

    int mode = themeDefault;
    juce::String imagePath;
    float opacity = 0.35f;
    bool animate = true;

    juce::Image image;
    std::unique_ptr<juce::Drawable> drawable;

    bool loaded = false;
    int loadedMode = none;
    juce::String loadedPath;
    int loadedTheme = 2;
    int generation = 0;

    std::array<CacheEntry, 3> renderCache;
    int lruClock = 0;
    int cachedGeneration = -1;
    juce::Colour cachedColour;
    float cachedOpacity = -1.0f;
    bool cachedAnimate = false;
    int renderCount = 0;

    // The animated background of the whole content area at one time, in device pixels: the
    // picture, the live layer and the veil composed once, each panel then copies its slice.
    juce::Image frame;
    double frameTime = 0.0;
    double stepTime = -1.0;        // the driver's last step, which the panels' paints show
    double stepWallClock = -1.0;
    bool stepHeld = false;         // holdStepAt: the step lasts until the next one
    juce::Point<float> frameDeviceSize;
    int frameRenderKey = -1;
    int renderKeySerial = 0;
    int frameCount = 0;

    // A component's slice of the frame with its own layer over it, for the frame it was made in.
    struct LayerComposite
    {
        juce::Component::SafePointer<juce::Component> component;
        juce::Image layer, image;
        juce::Point<int> layerOffset;
        juce::Rectangle<int> framePixels;
        int frameNumber = -1, stamp = 0;
    };
    std::array<LayerComposite, 4> layerComposites;
    int layerCompositeCount = 0;

    JUCE_DECLARE_NON_COPYABLE (SkinBackground)
};

/** SkinBackground::getInstance().skinFillColour. Message thread. */
juce::Colour skinFillColour (juce::Colour colour);

/** SkinBackground::getInstance().paint: every panel paints its background with it. Message thread. */
void paintSkinBackground (juce::Graphics& g, juce::Component& component);

/** Whether a file can serve as a background picture: an existing file that is an SVG document that
    SvgPicture loads, or a PNG, JPEG or GIF (as its name says) that BitmapDecoder decodes whole. */
bool isLoadableBackgroundImage (const juce::String& path);

/** The file chooser's pattern for background pictures. */
juce::String getBackgroundImageWildcard();
