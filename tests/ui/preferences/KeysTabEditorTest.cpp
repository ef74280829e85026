// The Keys page inside the running editor: a key captured there and saved drives its action.

#include "../editor/EditorTestHelpers.h"

namespace
{
class KeysPageInEditor : public orvantis::test::EditorFixture {};
} // namespace

TEST_F (KeysPageInEditor, ACapturedKeyActsAsAShortcutAfterSave)
{
    auto& e = openEditor();
    auto& hold = e.getFooter().holdPill;
    const bool holdBefore = hold.getToggleState();

    e.showPreferences();
    auto* panel = e.getOverlays().getPreferencePanel();
    ASSERT_NE (panel, nullptr);
    panel->getKeysPage().rows[5].keyButton.triggerClick();   // "Hold"
    orvantis::test::dispatchPendingMessages();

    EXPECT_TRUE (e.keyPressed (juce::KeyPress ('j'), &e));     // X11 reports the typed "j"
    EXPECT_EQ (hold.getToggleState(), holdBefore);               // captured, not acted on

    panel->saveButton.triggerClick();
    orvantis::test::dispatchPendingMessages();
    EXPECT_EQ (e.getController().keyCodes[5], (int) 'J');

    EXPECT_TRUE (e.keyPressed (juce::KeyPress ('j'), &e));
    EXPECT_NE (hold.getToggleState(), holdBefore);
    EXPECT_FALSE (e.keyPressed (juce::KeyPress ('h'), &e));     // the old key is free again
}
