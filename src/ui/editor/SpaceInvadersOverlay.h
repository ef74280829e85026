#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

/** A small arcade game behind the logo's hot-spot: a formation of invaders marches sideways and
    down over a 224 x 256 field and drops bombs, the player's cannon shoots back. The game runs on
    its own 16 ms timer, polls the arrow keys and the space bar while the window has the keyboard
    focus, and draws itself scaled to the component. Message thread only. */
class SpaceInvadersOverlay : public juce::Component,
                             private juce::Timer
{
public:
    /** The rules (fixed) and the state of one game, advanced by a pure step per 16 ms tick. */
    struct GameState
    {
        struct Invader { float x = 0.0f, y = 0.0f; int row = 0; bool alive = true; };
        struct Bomb { float x = 0.0f, y = 0.0f; bool active = true; };

        enum Status { playing = 0, won = 1, lost = 2 };

        // Rules: lengths in field units, speeds in units a tick, times in ticks.
        float fieldWidth = 224.0f, fieldHeight = 256.0f;
        int rows = 5, columns = 8;
        float invaderWidth = 12.0f, invaderHeight = 8.0f;
        float gapX = 4.0f, gapY = 6.0f;
        float originY = 24.0f, originX = 16.0f;
        float edgeMargin = 8.0f;
        float baseSpeed = 0.35f;
        float dropStep = 8.0f;
        float playerWidth = 18.0f, playerHeight = 8.0f, playerSpeed = 2.2f;
        float shotWidth = 2.0f, shotHeight = 6.0f, shotSpeed = 6.0f;
        float bombWidth = 2.0f, bombHeight = 6.0f, bombSpeed = 2.2f;
        int shotCooldown = 16;
        int bombInterval = 45;
        int maxBombs = 3;
        int startLives = 3;
        std::uint32_t seed = 0x1234567u;

        // State.
        std::vector<Invader> invaders;
        std::vector<Bomb> bombs;
        float shotX = 0.0f, shotY = 0.0f;
        bool shotActive = false;
        float playerX = 103.0f;
        int direction = 1;
        int score = 0;
        int lives = 3;
        int tick = 0;
        int shotTimer = 0;
        int bombTimer = 0;
        int status = playing;
        std::uint32_t randomState = 0x1234567u;

        /** A new game: the full formation, the cannon centred, three lives. */
        void reset();

        /** One 16 ms tick with the keys held in it; nothing moves once the game is over. */
        void step (bool leftHeld, bool rightHeld, bool fireHeld);

        /** The top of the player's row. */
        float playerTop() const noexcept { return fieldHeight - 18.0f; }
        int countAlive() const noexcept;

    private:
        void moveCannon (bool leftHeld, bool rightHeld);
        void fire();
        void moveShot();
        void marchFormation();
        void dropBomb();
        void moveBombs();
        void checkEnd();
        std::uint32_t nextRandom() noexcept;
    };

    SpaceInvadersOverlay();
    ~SpaceInvadersOverlay() override;

    /** Called on Escape; the owner closes the overlay. */
    std::function<void()> onClose;

    bool keyPressed (const juce::KeyPress& key) override;
    void paint (juce::Graphics& g) override;

    /** One tick: the held keys are read, the game steps, the picture repaints. */
    void timerCallback() override;

    /** Where the tick reads the three keys (left, right, fire); tests replace it. */
    std::function<void (bool&, bool&, bool&)> readKeys;

    GameState game;

    /** The sprite rows: "1" is a lit pixel. */
    static const char* const invaderRowsA[8];
    static const char* const invaderRowsB[8];
    static const char* const cannonRows[8];

    /** An ARGB sprite of the rows in that colour. */
    static juce::Image makeSprite (const char* const* rows, int width, juce::Colour colour);

private:
    juce::Image invaderFrameA, invaderFrameB, cannonImage;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SpaceInvadersOverlay)
};
