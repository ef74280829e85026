// Every value box of the calibration panel and the settings pages, fed the texts a user may leave
// in it and committed as Return commits them.

#include <cmath>
#include <vector>

#include "../editor/EditorTestHelpers.h"
#include "ui/preferences/ValueBoxSlider.h"

namespace
{
class ValueBoxes : public orvantis::test::EditorFixture
{
protected:
    static void collect (juce::Component& root, std::vector<ValueBoxSlider*>& found)
    {
        for (auto* child : root.getChildren())
        {
            if (auto* box = dynamic_cast<ValueBoxSlider*> (child))
                found.push_back (box);
            collect (*child, found);
        }
    }

    static juce::Label* textBoxOf (juce::Slider& slider)
    {
        for (auto* child : slider.getChildren())
            if (auto* label = dynamic_cast<juce::Label*> (child))
                return label;
        return nullptr;
    }

    /** Opens the box's editor, replaces its text and commits it as Return or a focus loss does
        (Return only posts a message that ends in the same commit). */
    static void typeAndCommit (juce::Slider& slider, const juce::String& text)
    {
        auto* label = textBoxOf (slider);
        ASSERT_NE (label, nullptr);
        label->showEditor();
        auto* editor = label->getCurrentTextEditor();
        ASSERT_NE (editor, nullptr);
        editor->setText (text, false);
        label->hideEditor (false);
        EXPECT_EQ (label->getCurrentTextEditor(), nullptr);
    }

    /** Each input against each box: unreadable text keeps the value and the box shows it again;
        a number out of range goes to the range's end; a number inside it is taken. */
    static void checkEveryInput (const std::vector<ValueBoxSlider*>& boxes, const char* owner)
    {
        enum Expect { keeps, maximum, minimum, typedMinimum, typedQuarter };
        const struct { const char* text; Expect expect; } inputs[] {
            { "", keeps }, { "   ", keeps }, { "abc", keeps }, { "nan", keeps }, { "inf", keeps },
            { "-inf", keeps }, { "12abc", keeps }, { "1e9", maximum }, { "-1e9", minimum }, { "min", typedMinimum },
            { "quarter", typedQuarter },
        };

        for (auto* box : boxes)
        {
            box->setEnabled (true);
            const auto range = box->getRange();
            const double middle = box->snapValue (box->proportionOfLengthToValue (0.5), juce::Slider::notDragging);
            const double quarter = box->snapValue (box->proportionOfLengthToValue (0.25), juce::Slider::notDragging);
            const double tolerance = 1e-6 * (1.0 + range.getLength());

            for (const auto& input : inputs)
            {
                SCOPED_TRACE (juce::String (owner) + " box " + box->getName() + " [" + box->getTextFromValue (middle)
                              + "] typed \"" + input.text + "\"");
                box->setValue (middle, juce::sendNotificationSync);
                const double before = box->getValue();
                const auto text = input.expect == typedMinimum   ? juce::String (range.getStart())
                                : input.expect == typedQuarter ? juce::String (quarter)
                                                               : juce::String (input.text);
                typeAndCommit (*box, text);

                const double after = box->getValue();
                if (! std::isfinite (after))
                {
                    // A slider holding NaN never settles: its value re-posts itself for ever.
                    box->setValue (before, juce::sendNotificationSync);
                    ADD_FAILURE() << "the box took " << after;
                    continue;
                }
                switch (input.expect)
                {
                    case keeps:        EXPECT_EQ (after, before); break;
                    case maximum:      EXPECT_NEAR (after, range.getEnd(), tolerance); break;
                    case minimum:
                    case typedMinimum: EXPECT_NEAR (after, range.getStart(), tolerance); break;
                    // The parameter's own step may round it, never back to the middle.
                    case typedQuarter: EXPECT_NEAR (after, quarter, 0.01 * range.getLength()); break;
                }
                EXPECT_EQ (textBoxOf (*box)->getText(), box->getTextFromValue (after));
            }
        }
    }
};
} // namespace

TEST_F (ValueBoxes, UnreadableTextKeepsTheValueOfEveryBox)
{
    auto& e = openEditor();

    e.showCalibration();
    ASSERT_NE (e.getOverlays().getCalibrationPanel(), nullptr);
    std::vector<ValueBoxSlider*> calibration;
    collect (*e.getOverlays().getCalibrationPanel(), calibration);
    EXPECT_EQ (calibration.size(), 4u);
    checkEveryInput (calibration, "calibration");

    // Emptying the Level box must never mean 0 dBFS.
    auto& level = e.getOverlays().getCalibrationPanel()->levelSlider;
    level.setValue (-30.0, juce::sendNotificationSync);
    typeAndCommit (level, "");
    EXPECT_FLOAT_EQ (processor.parameters.getRawParameterValue ("testSignalLevelDb")->load(), -30.0f);

    e.showPreferences();
    ASSERT_NE (e.getOverlays().getPreferencePanel(), nullptr);
    std::vector<ValueBoxSlider*> settings;
    collect (*e.getOverlays().getPreferencePanel(), settings);
    EXPECT_EQ (settings.size(), 22u);
    checkEveryInput (settings, "settings");
}

TEST (ValueBoxSliderText, OnlyWholeFiniteNumbersAreRead)
{
    const struct { const char* text; std::optional<double> number; } cases[] {
        { "", std::nullopt }, { "abc", std::nullopt }, { "nan", std::nullopt }, { "inf", std::nullopt },
        { "-", std::nullopt }, { ".", std::nullopt }, { "1,5", std::nullopt }, { "3 dB", std::nullopt },
        { "1e9", 1.0e9 }, { " -12.5 ", -12.5 }, { "+3", 3.0 }, { "0", 0.0 }, { "2.5e-1", 0.25 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (ValueBoxSlider::parseNumber (c.text), c.number) << c.text;
}
