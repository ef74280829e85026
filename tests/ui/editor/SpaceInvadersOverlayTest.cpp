/*
 * Steps the game state one tick at a time with scripted left, right and fire inputs and compares
 * positions, score, lives and status with worked-out values. The tests of movement, shots and
 * outcome zero bombInterval before their first step, while the bomb test leaves it as reset sets
 * it. The last test drives the overlay around the game through its keys, its timer callback and
 * its painting.
 */
#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/editor/SpaceInvadersOverlay.h"
#include "ui/look/ThemePalette.h"

namespace
{
    using Game = SpaceInvadersOverlay::GameState;

    Game newGame()
    {
        Game game;
        game.reset();
        return game;
    }

    // Marks the others dead instead of erasing them, so that indices still mean row * 8 + column
    // and the dead still count towards the formation's speed.
    void keepOnly (Game& game, int index)
    {
        for (size_t i = 0; i < game.invaders.size(); ++i)
            game.invaders[i].alive = (int) i == index;
    }

    // The first living invader stands for the formation, so two readings compare only while that
    // same one lives. With none alive the result is -1.
    float formationX (const Game& game)
    {
        for (const auto& invader : game.invaders)
            if (invader.alive)
                return invader.x;
        return -1.0f;
    }
}

TEST (SpaceInvadersGame, FirstFormation)
{
    const auto game = newGame();
    ASSERT_EQ (game.invaders.size(), 40u);
    for (int row = 0; row < 5; ++row)
        for (int column = 0; column < 8; ++column)
        {
            // Stored row by row: index 39 is row 4, column 7, at x = 128 and y = 80.
            const auto& invader = game.invaders[(size_t) (row * 8 + column)];
            EXPECT_FLOAT_EQ (invader.x, 16.0f + 16.0f * (float) column);
            EXPECT_FLOAT_EQ (invader.y, 24.0f + 14.0f * (float) row);
            EXPECT_EQ (invader.row, row);
        }
    EXPECT_FLOAT_EQ (game.playerX, 103.0f);
    EXPECT_EQ (game.lives, 3);
    // A fixed seed, on which the repeatable bombs below depend.
    EXPECT_EQ (game.randomState, 0x1234567u);
}

TEST (SpaceInvadersGame, FormationSpeedAndTurns)
{
    auto game = newGame();
    game.bombInterval = 0;
    const auto x0 = formationX (game);
    game.step (false, false, false);
    EXPECT_NEAR (formationX (game) - x0, 0.35f, 1.0e-5f);

    auto thin = newGame();
    thin.bombInterval = 0;
    keepOnly (thin, 0);
    const auto x1 = formationX (thin);
    thin.step (false, false, false);
    // The fewer are left, the faster they march: with 39 of 40 gone the factor is 2.4625, or about
    // 0.862 a tick instead of 0.35.
    EXPECT_NEAR (formationX (thin) - x1, 0.35f * (39.0f / 40.0f * 1.5f + 1.0f), 1.0e-5f);

    // At the right edge the formation drops 8 without moving sideways, then marches left.
    auto edge = newGame();
    edge.bombInterval = 0;
    keepOnly (edge, 7);
    // This is 203.9, just short of the limit at 204, so the next step of about 0.862 would cross
    // it.
    edge.invaders[7].x = 224.0f - 8.0f - 12.0f - 0.1f;
    const auto before = edge.invaders[7];
    edge.step (false, false, false);
    EXPECT_FLOAT_EQ (edge.invaders[7].x, before.x);
    EXPECT_FLOAT_EQ (edge.invaders[7].y, before.y + 8.0f);
    EXPECT_EQ (edge.direction, -1);
}

TEST (SpaceInvadersGame, ShotsCooldownAndScore)
{
    auto game = newGame();
    game.bombInterval = 0;
    game.step (false, false, true);
    EXPECT_TRUE (game.shotActive);
    EXPECT_EQ (game.shotTimer, 16);

    // Held fire never starts a second shot while one is in flight, nor within the cooldown.
    int shots = 1;
    // The shot fired above is already counted, so only a change from inactive to active adds
    // another.
    bool wasActive = true;
    for (int t = 0; t < 64; ++t)
    {
        game.step (false, false, true);
        if (game.shotActive && ! wasActive)
            ++shots;
        wasActive = game.shotActive;
    }
    // At most 5: the first shot and one for each full cooldown of 16 ticks.
    EXPECT_LE (shots, 64 / 16 + 1);

    // The bottom row first: 8 x 10.
    auto bottom = newGame();
    bottom.bombInterval = 0;
    for (int column = 0; column < 8; ++column)
    {
        // Index 32 starts the last row. The target's position is read anew for each shot because
        // every step moves the formation.
        const auto& target = bottom.invaders[(size_t) (32 + column)];
        // Placing the shot by hand on its target bypasses firing and its cooldown.
        bottom.shotActive = true;
        bottom.shotX = target.x + 5.0f;
        bottom.shotY = target.y + 8.0f;
        bottom.step (false, false, false);
    }
    EXPECT_EQ (bottom.score, 80);
    EXPECT_EQ (bottom.countAlive(), 32);
}

TEST (SpaceInvadersGame, BombsRepeatWithTheSameInputs)
{
    auto a = newGame(), b = newGame();
    a.step (false, false, false);
    EXPECT_EQ (a.bombs.size(), 1u);      // the first bomb falls on the first tick
    EXPECT_EQ (a.bombTimer, 45);

    size_t most = 0;
    // Brings b level with a, which has already taken its first tick.
    b.step (false, false, false);
    for (int t = 0; t < 600; ++t)
    {
        // Direction flips every 37 ticks and fire comes every 5, so the two fall together in
        // changing ways.
        const bool left = (t / 37) % 2 == 0, fire = t % 5 == 0;
        a.step (left, ! left, fire);
        b.step (left, ! left, fire);
        most = std::max (most, a.bombs.size());
        // Equal sizes have to be certain before b is indexed by a's count.
        ASSERT_EQ (a.bombs.size(), b.bombs.size());
        for (size_t i = 0; i < a.bombs.size(); ++i)
            ASSERT_FLOAT_EQ (a.bombs[i].x, b.bombs[i].x);
    }
    EXPECT_LE (most, 3u);
    EXPECT_EQ (a.score, b.score);
}

TEST (SpaceInvadersGame, WonAndLost)
{
    auto won = newGame();
    won.bombInterval = 0;
    // With a single invader left, one hit clears the formation.
    keepOnly (won, 0);
    won.shotActive = true;
    won.shotX = won.invaders[0].x + 4.0f;
    won.shotY = won.invaders[0].y + 8.0f;
    won.step (false, false, false);
    EXPECT_EQ (won.status, Game::won);

    auto reached = newGame();
    reached.bombInterval = 0;
    // The lowest row goes from y = 80 to 280, past the field's height of 256.
    for (auto& invader : reached.invaders)
        invader.y += 200.0f;
    reached.step (false, false, false);
    EXPECT_EQ (reached.status, Game::lost);

    auto hit = newGame();
    hit.bombInterval = 0;
    hit.lives = 1;
    // Just above the player and within its width, so a single step lands the hit that takes the
    // last life.
    hit.bombs.push_back ({ hit.playerX + 5.0f, hit.playerTop() - 6.0f, true });
    hit.step (false, false, false);
    EXPECT_EQ (hit.lives, 0);
    EXPECT_EQ (hit.status, Game::lost);

    const auto tick = hit.tick;
    hit.step (true, false, true);
    EXPECT_EQ (hit.tick, tick); // nothing moves once the game is over
}

TEST (SpaceInvadersOverlay, KeysAndPicture)
{
    setCurrentTheme (2);
    SpaceInvadersOverlay overlay;
    overlay.setBounds (0, 0, 600, 400);
    // Stands in for the real keyboard: right is held whenever the overlay asks.
    overlay.readKeys = [] (bool& l, bool& r, bool& f) { l = false; r = true; f = false; };

    int closes = 0;
    overlay.onClose = [&] { ++closes; };

    // Escape closes only without Shift, yet the overlay consumes both, and other keys such as 'a'
    // as well.
    EXPECT_TRUE (overlay.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey, juce::ModifierKeys::shiftModifier, 0)));
    EXPECT_EQ (closes, 0);
    EXPECT_TRUE (overlay.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_EQ (closes, 1);
    EXPECT_TRUE (overlay.keyPressed (juce::KeyPress ('a')));

    // Called directly, so one tick runs without a message loop.
    overlay.timerCallback();
    EXPECT_GT (overlay.game.playerX, 103.0f);

    // Return restarts only once the game is over.
    overlay.game.score = 50;
    overlay.keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    EXPECT_EQ (overlay.game.score, 50);
    overlay.game.status = SpaceInvadersOverlay::GameState::lost;
    overlay.keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    EXPECT_EQ (overlay.game.score, 0);
    EXPECT_EQ (overlay.game.status, SpaceInvadersOverlay::GameState::playing);

    // The field is 0.86 of the height, centred; an invader shows in the primary colour.
    juce::Image image (juce::Image::RGB, 600, 400, true);
    {
        // The inner scope ends the drawing before pixels are read.
        juce::Graphics g (image);
        overlay.paintEntireComponent (g, false);
    }
    // The field is 224 by 256 units. Here k is 1.34375, which puts its top left corner at about
    // (149.5, 28).
    const auto k = 400.0f / 256.0f * 0.86f;
    const auto ox = 300.0f - k * 112.0f, oy = 200.0f - k * 128.0f;
    bool invaderLit = false;
    // The box of the first invader, x 16 to 28 and y 24 to 32 in field units. It is back there
    // because the restart above reset the formation.
    for (int y = (int) (oy + k * 24.0f); y < (int) (oy + k * 32.0f); ++y)
        for (int x = (int) (ox + k * 16.0f); x < (int) (ox + k * 28.0f); ++x)
            invaderLit |= image.getPixelAt (x, y).getGreen() > 100 || image.getPixelAt (x, y).getRed() > 100;
    EXPECT_TRUE (invaderLit);
    // Well left of the field, so this is the surrounding backdrop.
    EXPECT_EQ (image.getPixelAt (5, 1), juce::Colour (0xff05070a));

    // Pictures are kept for viewing only when this variable names a folder.
    const auto folder = juce::SystemStats::getEnvironmentVariable ("ORVANTIS_RENDER_DIR", {});
    if (folder.isNotEmpty())
    {
        // Set after the first picture was painted, so only the second shows the finished game.
        overlay.game.status = SpaceInvadersOverlay::GameState::lost;
        juce::Image over (juce::Image::RGB, 600, 400, true);
        {
            juce::Graphics g (over);
            overlay.paintEntireComponent (g, false);
        }
        for (const auto& [name, picture] : { std::pair<const char*, juce::Image> { "game.png", image }, { "game-over.png", over } })
        {
            juce::FileOutputStream out (juce::File (folder).getChildFile (name));
            // A JUCE file stream opens an existing file at its end; without these two calls a
            // second run would append to the old picture.
            out.setPosition (0);
            out.truncate();
            juce::PNGImageFormat().writeImageToStream (picture, out);
        }
    }
}
