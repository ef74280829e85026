#pragma once

#include <functional>
#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/look/PillButton.h"

/** The small centred "About" overlay: the mark, the product's name, subtitle and version, a link
    to the maker's web site and a Close pill. It closes through onClose (Close, Escape, Return);
    its owner decides how. The link opens through onOpenLink, so the owner chooses how a web page
    is opened. Message thread only. */
class AboutPanel : public juce::Component
{
public:
    /** siteAddress is the maker's site ("https://" and host); empty shows no link. */
    AboutPanel (const juce::String& versionText, const juce::String& siteAddress);
    ~AboutPanel() override;

    void paint (juce::Graphics& g) override;
    void resized() override;
    bool keyPressed (const juce::KeyPress& key) override;

    static constexpr int panelWidth = 360, panelHeight = 300;

    std::function<void()> onClose;
    /** Called with the link's address when the link is clicked. */
    std::function<void (const juce::String& address)> onOpenLink;

    const juce::Label& getNameLabel() const noexcept { return nameLabel; }
    const juce::Label& getSubtitleLabel() const noexcept { return subtitleLabel; }
    const juce::Label& getVersionLabel() const noexcept { return versionLabel; }
    juce::Button& getLink() noexcept { return link; }
    PillButton& getCloseButton() noexcept { return closeButton; }
    juce::Rectangle<int> getSeparatorBounds() const noexcept { return separator; }

private:
    /** A hyperlink that asks its owner to open the page instead of opening it itself. */
    class LinkButton : public juce::HyperlinkButton
    {
    public:
        using juce::HyperlinkButton::HyperlinkButton;
        std::function<void()> onFollow;

    protected:
        void clicked() override
        {
            if (onFollow)
                onFollow();
        }

        // Forwards as JUCE's own does; declared so that the plain click above hides no overload.
        void clicked (const juce::ModifierKeys&) override { clicked(); }
    };

    void setUpLabel (juce::Label& label, const juce::String& text, const juce::Font& font, juce::Colour colour);

    std::unique_ptr<juce::Drawable> logo;
    juce::Label nameLabel, subtitleLabel, versionLabel;
    LinkButton link;
    PillButton closeButton;
    juce::Rectangle<int> separator;
    juce::String linkAddress;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AboutPanel)
};
