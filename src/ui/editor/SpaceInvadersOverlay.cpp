/*
 * Runs a small shooting game whose rules live in GameState, while the component feeds it keys and
 * draws it. Each timer callback reads three held keys, advances the game by one fixed step and
 * asks for a repaint, so speeds and cooldowns count in steps, not in elapsed time. Positions are
 * kept in field units, which paint maps to pixels. Key presses go another way: they close the
 * overlay or restart a finished game. All of this shares one game object without a lock, since
 * timer, keys and painting run on the message thread.
 */
#include "ui/editor/SpaceInvadersOverlay.h"

#include "ui/look/ThemePalette.h"
#include "ui/look/Typography.h"

namespace
{
    /** Open-interval overlap of two rectangles given as position and size. */
    bool overlaps (float ax, float ay, float aw, float ah, float bx, float by, float bw, float bh) noexcept
    {
        // Edges that merely touch do not count: a box from 0 to 10 and one starting at 10 fail the
        // test 10 > 10.
        return ax < bx + bw && ax + aw > bx && ay < by + bh && ay + ah > by;
    }

    bool hasNoModifiers (const juce::KeyPress& key)
    {
        const auto mods = key.getModifiers();
        return ! (mods.isShiftDown() || mods.isCtrlDown() || mods.isAltDown());
    }
}

const char* const SpaceInvadersOverlay::invaderRowsA[8] = { "00100000100", "00010001000", "00111111100", "01101110110",
                                                             "11111111111", "10111111101", "10100000101", "00011011000" };
const char* const SpaceInvadersOverlay::invaderRowsB[8] = { "00100000100", "10010001001", "10111111101", "11101110111",
                                                             "11111111111", "01111111110", "00100000100", "01000000010" };
const char* const SpaceInvadersOverlay::cannonRows[8] = { "0000001000000", "0000011100000", "0000011100000", "0111111111110",
                                                           "1111111111111", "1111111111111", "1111111111111", "1111111111111" };

//==============================================================================
void SpaceInvadersOverlay::GameState::reset()
{
    // The generator needs a state other than zero, so seed 0 becomes 1. Starting from the seed
    // again gives each new game the same random sequence.
    randomState = seed != 0 ? seed : 1u;

    invaders.clear();
    // The invaders are stored row by row from the top, and the order holds for the whole game:
    // dead ones are marked, not erased.
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < columns; ++column)
            invaders.push_back ({ originX + (invaderWidth + gapX) * (float) column,
                                  originY + (invaderHeight + gapY) * (float) row, row, true });

    playerX = (fieldWidth - playerWidth) / 2.0f;
    shotX = shotY = 0.0f;
    shotActive = false;
    bombs.clear();
    lives = startLives;
    direction = 1;
    score = tick = shotTimer = bombTimer = 0;
    status = playing;
}

int SpaceInvadersOverlay::GameState::countAlive() const noexcept
{
    int n = 0;
    for (const auto& invader : invaders)
        n += invader.alive ? 1 : 0;
    return n;
}

std::uint32_t SpaceInvadersOverlay::GameState::nextRandom() noexcept
{
    // A xorshift step: it turns a non-zero state into another non-zero one, while zero would stay
    // zero for good. State 1 becomes 8193 after the first line, stays so after the second and ends
    // as 270369.
    auto s = randomState;
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    return randomState = s;
}

void SpaceInvadersOverlay::GameState::step (bool leftHeld, bool rightHeld, bool fireHeld)
{
    if (status != playing)
        return;

    // The order matters: timers run down before they are asked, a new shot or bomb already moves
    // in the step that made it, bombs leave from where the formation has just marched, and the end
    // is judged last, on the final positions.
    ++tick;
    if (shotTimer > 0) --shotTimer;
    if (bombTimer > 0) --bombTimer;

    moveCannon (leftHeld, rightHeld);
    if (fireHeld)
        fire();
    moveShot();
    marchFormation();
    dropBomb();
    moveBombs();
    checkEnd();
}

void SpaceInvadersOverlay::GameState::moveCannon (bool leftHeld, bool rightHeld)
{
    if (leftHeld)  playerX -= playerSpeed;
    if (rightHeld) playerX += playerSpeed;
    playerX = juce::jlimit (0.0f, fieldWidth - playerWidth, playerX);
}

void SpaceInvadersOverlay::GameState::fire()
{
    // At most one shot is in the air, and a quick hit does not cut the cooldown short.
    if (shotTimer != 0 || shotActive)
        return;

    shotX = playerX + playerWidth / 2.0f - shotWidth / 2.0f;
    shotY = playerTop() - shotHeight;
    shotActive = true;
    shotTimer = shotCooldown;
}

void SpaceInvadersOverlay::GameState::moveShot()
{
    if (! shotActive)
        return;

    shotY -= shotSpeed;
    if (shotY + shotHeight < 0.0f)
    {
        shotActive = false;
        return;
    }

    for (auto& invader : invaders)
    {
        if (invader.alive && overlaps (shotX, shotY, shotWidth, shotHeight, invader.x, invader.y, invaderWidth, invaderHeight))
        {
            invader.alive = false;
            shotActive = false;
            score += (rows - invader.row) * 5 + 5; // 30 for the top row down to 10 for the bottom one
            return;
        }
    }
}

void SpaceInvadersOverlay::GameState::marchFormation()
{
    const auto alive = countAlive();
    if (alive == 0)
        return;

    // The bounds start at the opposite ends and are set by living invaders alone, so the formation
    // can march further once its outer columns are gone.
    auto left = fieldWidth, right = 0.0f;
    for (const auto& invader : invaders)
        if (invader.alive)
        {
            left = juce::jmin (left, invader.x);
            right = juce::jmax (right, invader.x + invaderWidth);
        }

    // The formation speeds up as it thins out.
    const auto total = (float) (rows * columns);
    // The factor runs from 1 with the full formation towards 2.5 as it empties; with half of it
    // gone it is 0.5 * 1.5 + 1 = 1.75. The direction gives the step its sign.
    const auto step = ((total - (float) alive) / total * 1.5f + 1.0f) * baseSpeed * (float) direction;
    // Tested with the step not yet taken: if it would carry the outermost living invader past the
    // margin, the whole formation drops by dropStep instead and does not move sideways in this
    // step.
    const bool turn = direction > 0 ? fieldWidth - edgeMargin < right + step : edgeMargin > left + step;

    for (auto& invader : invaders)
    {
        if (! invader.alive)
            continue;
        if (turn)
            invader.y += dropStep;
        else
            invader.x += step;
    }

    if (turn)
        direction = -direction;
}

void SpaceInvadersOverlay::GameState::dropBomb()
{
    int inFlight = 0;
    for (const auto& bomb : bombs)
        inFlight += bomb.active ? 1 : 0;

    const auto alive = countAlive();
    // An interval of zero or less turns bombing off. The alive test also keeps the remainder below
    // from dividing by zero.
    if (bombInterval <= 0 || bombTimer >= 1 || inFlight >= maxBombs || alive == 0)
        return;

    // The number picks among the living only: with 4 alive and 270369 drawn, pick is 1, so the
    // loop passes the first living invader and the second one drops the bomb.
    auto pick = (int) (nextRandom() % (std::uint32_t) alive);
    for (const auto& invader : invaders)
    {
        if (! invader.alive)
            continue;
        if (pick-- == 0)
        {
            bombs.push_back ({ invader.x + invaderWidth / 2.0f - bombWidth / 2.0f, invader.y + invaderHeight, true });
            break;
        }
    }
    bombTimer = bombInterval;
}

void SpaceInvadersOverlay::GameState::moveBombs()
{
    for (auto& bomb : bombs)
    {
        bomb.y += bombSpeed;

        if (overlaps (bomb.x, bomb.y, bombWidth, bombHeight, playerX, playerTop(), playerWidth, playerHeight))
        {
            bomb.active = false;
            if (--lives < 1)
            {
                lives = 0;
                status = lost;
            }
        }
        else if (bomb.y > fieldHeight)
        {
            bomb.active = false;
        }
    }

    // Erasing waits until the loop is done, since it would invalidate the iterators the loop runs
    // on.
    bombs.erase (std::remove_if (bombs.begin(), bombs.end(), [] (const Bomb& b) { return ! b.active; }), bombs.end());
}

void SpaceInvadersOverlay::GameState::checkEnd()
{
    // A loss by bombs stands, even when the last invader fell in the same step.
    if (status != playing)
        return;

    if (countAlive() == 0)
    {
        status = won;
        return;
    }

    for (const auto& invader : invaders)
        if (invader.alive && invader.y + invaderHeight >= playerTop())
            status = lost;
}

//==============================================================================
juce::Image SpaceInvadersOverlay::makeSprite (const char* const* rows, int width, juce::Colour colour)
{
    // The image starts cleared, so a '0' stays transparent. The width must not exceed the length
    // of the row strings, which is 11 for the invaders and 13 for the cannon.
    juce::Image sprite (juce::Image::ARGB, width, 8, true, juce::SoftwareImageType());
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < width; ++x)
            if (rows[y][x] == '1')
                sprite.setPixelAt (x, y, colour);
    return sprite;
}

SpaceInvadersOverlay::SpaceInvadersOverlay()
{
    game.reset();
    setOpaque (true);
    setWantsKeyboardFocus (true);

    const auto colour = currentPalette.primaryTrace;
    invaderFrameA = makeSprite (invaderRowsA, 11, colour);
    invaderFrameB = makeSprite (invaderRowsB, 11, colour);
    cannonImage = makeSprite (cannonRows, 13, colour);

    // Keys count only while the window has the keyboard focus: the game never reads the keyboard
    // of other programs.
    readKeys = [] (bool& left, bool& right, bool& fire)
    {
        left = juce::KeyPress::isKeyCurrentlyDown (juce::KeyPress::leftKey);
        right = juce::KeyPress::isKeyCurrentlyDown (juce::KeyPress::rightKey);
        fire = juce::KeyPress::isKeyCurrentlyDown (juce::KeyPress::spaceKey);
    };

    // About 60 steps a second; a late callback is not made up for, so the game then runs slower.
    startTimer (16);
}

SpaceInvadersOverlay::~SpaceInvadersOverlay()
{
    stopTimer();
}

bool SpaceInvadersOverlay::keyPressed (const juce::KeyPress& key)
{
    if (hasNoModifiers (key))
    {
        if (key.getKeyCode() == juce::KeyPress::escapeKey)
        {
            if (onClose != nullptr)
                onClose();
        }
        else if (key.getKeyCode() == juce::KeyPress::returnKey && game.status != GameState::playing)
        {
            game.reset();
        }
    }
    // Every key is taken, used or not, so none travels on to the parent components.
    return true;
}

void SpaceInvadersOverlay::timerCallback()
{
    bool left = false, right = false, fire = false;
    if (readKeys != nullptr)
        readKeys (left, right, fire);

    game.step (left, right, fire);
    repaint();
}

void SpaceInvadersOverlay::paint (juce::Graphics& g)
{
    const auto w = (float) getWidth(), h = (float) getHeight();
    g.fillAll (juce::Colour (0xff05070a));

    // The tighter side decides the scale, and 0.86 leaves a border: along that side the field
    // takes 86 percent and 7 percent stay free at each end.
    const auto k = juce::jmin (h / game.fieldHeight, w / game.fieldWidth) * 0.86f;
    const auto ox = w / 2.0f - k * game.fieldWidth / 2.0f;
    const auto oy = h / 2.0f - k * game.fieldHeight / 2.0f;
    auto toScreen = [&] (float x, float y) { return juce::Point<float> (ox + k * x, oy + k * y); };

    g.setColour (currentPalette.primaryTrace.withAlpha ((juce::uint8) 89));
    g.drawRect (juce::Rectangle<float> (ox, oy, k * game.fieldWidth, k * game.fieldHeight), 2.0f);

    g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
    auto drawSprite = [&] (const juce::Image& sprite, juce::Point<float> at, float scale)
    {
        // Images take the current colour's alpha as their opacity: the sprites are always opaque.
        g.setOpacity (1.0f);
        g.drawImageTransformed (sprite, juce::AffineTransform::scale (scale).translated (at));
    };

    // The frames swap every 20 steps: ticks 0 to 19 show B, 20 to 39 show A.
    const auto& frame = ((game.tick / 20) % 2) == 1 ? invaderFrameA : invaderFrameB;
    for (const auto& invader : game.invaders)
        if (invader.alive)
            drawSprite (frame, toScreen (invader.x, invader.y), k * game.invaderWidth / 11.0f);

    drawSprite (cannonImage, toScreen (game.playerX, game.playerTop()), k * game.playerWidth / 13.0f);

    if (game.shotActive)
    {
        // drawSprite leaves its own opacity on the graphics context, so the colour must be set
        // again before plain rectangles are filled.
        g.setColour (currentPalette.primaryTrace);
        g.fillRect (juce::Rectangle<float> (toScreen (game.shotX, game.shotY), toScreen (game.shotX + game.shotWidth, game.shotY + game.shotHeight)));
    }
    g.setColour (currentPalette.secondaryTrace);
    for (const auto& bomb : game.bombs)
        g.fillRect (juce::Rectangle<float> (toScreen (bomb.x, bomb.y), toScreen (bomb.x + game.bombWidth, bomb.y + game.bombHeight)));

    g.setFont (Typography::makeBoldFont (14.0f));
    g.setColour (currentPalette.textBright);
    g.drawText ("SCORE " + juce::String (game.score), juce::Rectangle<float> (ox, oy - 22.0f, 160.0f, 18.0f),
                juce::Justification::centredLeft, false);

    const auto lifeWidth = k * game.playerWidth * 0.7f;
    for (int i = 1; i <= game.lives; ++i)
        drawSprite (cannonImage, { ox + k * game.fieldWidth - (float) i * (lifeWidth + 6.0f), oy - 22.0f }, lifeWidth / 13.0f);

    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 46));
    for (int y = 0; y < getHeight(); y += 3)
        g.fillRect (0, y, getWidth(), 1);

    if (game.status != GameState::playing)
    {
        g.fillAll (juce::Colours::black.withAlpha ((juce::uint8) 140));
        // The title ends at this line and the hint begins at it: at a height of 600 they meet at
        // 330.
        const auto split = 0.55f * h;

        g.setFont (Typography::makeBoldFont (42.0f));
        g.setColour (game.status == GameState::won ? currentPalette.primaryTrace : currentPalette.secondaryTrace);
        g.drawText (game.status == GameState::won ? "YOU WIN" : "GAME OVER", juce::Rectangle<float> (0.0f, 0.0f, w, juce::jmax (0.0f, split)),
                    juce::Justification::centredBottom, false);

        g.setFont (Typography::makeBoldFont (16.0f));
        g.setColour (currentPalette.textBright);
        g.drawText ("PRESS ENTER TO PLAY AGAIN     ESC TO QUIT", juce::Rectangle<float> (0.0f, split, w, juce::jmax (0.0f, h - split)),
                    juce::Justification::centredTop, false);
    }
}
