/*
 * Checks FftEngine by feeding it generated sines and comparing decibel readings with values worked
 * out by hand. Most spectrum tests follow one path: prepare the engine, set the mode fields, build
 * rings with sineAtBin, run analyse, then read the tone's bin. Two memories matter here: the
 * engine keeps a running average for the tonal/transient split, while the previous decibel spectra
 * belong to the caller and travel through Spectra. Passing an empty Spectra therefore starts the
 * display smoothing afresh, but only prepare is shown to restart the average.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "dsp/FftEngine.h"
#include "dsp/NoSmoothingStrategy.h"
#include "dsp/OctaveSmoothingStrategy.h"
#include "support/SignalGenerators.h"

namespace
{
    constexpr double pi = 3.14159265358979323846;

    // Sample i is written to index (i + rotate) % size, so the oldest sample lands at index rotate
    // and the newest just before it. With rotate 0 the ring is already in time order.
    std::vector<float> sineAtBin (int size, int bin, float amplitude, int rotate = 0)
    {
        std::vector<float> ring ((size_t) size);
        for (int i = 0; i < size; ++i)
            ring[(size_t) ((i + rotate) % size)] = orvantis::test::sineSample (bin, size, i, amplitude);
        return ring;
    }

    // Takes a linear gain above zero: 0.5 gives -6.02, while 0 would give minus infinity instead
    // of an engine floor, so silent cases state the floor themselves.
    float dB (double gain) { return (float) (20.0 * std::log10 (gain)); }

    struct Spectra
    {
        std::vector<float> primary, secondary;
    };

    // The previous spectra come in by value because process both reads them for its decay and
    // overwrites them with the new frame. The caller's copy stays untouched unless it assigns the
    // result back.
    Spectra analyse (FftEngine& engine, const std::vector<float>& left, const std::vector<float>& right, Spectra previous = {})
    {
        engine.process (left, right, 0, previous.primary, previous.secondary);
        return previous;
    }
}

TEST (FftEngine, ConstructsAtEightThousandPointsWithoutSmoothing)
{
    FftEngine engine;
    EXPECT_EQ (engine.getSize(), 8192);
    // A real transform of n points has n / 2 + 1 bins, from DC to half the sample rate: 8192 / 2 +
    // 1 = 4097.
    EXPECT_EQ (engine.getNumBins(), 4097);
    EXPECT_FLOAT_EQ (engine.getFloorDb(), -90.0f);
    EXPECT_NE (dynamic_cast<const NoSmoothingStrategy*> (&engine.getSmoothing()), nullptr);
}

TEST (FftEngine, WindowIsThePeriodicBlackmanHarris)
{
    FftEngine engine;
    engine.prepare (10, -90.0f);
    const auto& w = engine.getWindow();
    const int n = 1024;

    // At index 0 the cosine terms are all 1, so the coefficients alternate in sign and leave
    // 0.00006. At n / 2 the odd terms flip and the sum is 1.
    EXPECT_NEAR (w[0], 0.35875 - 0.48829 + 0.14128 - 0.01168, 1e-6);
    EXPECT_NEAR (w[n / 2], 0.35875 + 0.48829 + 0.14128 + 0.01168, 1e-6);
    // A periodic window mirrors i onto n - i, so 1 pairs with 1023; a symmetric one would pair 1
    // with 1022. The loop starts at 1 because 0 would pair with index n.
    for (int i = 1; i < n; ++i)
        EXPECT_NEAR (w[(size_t) i], w[(size_t) (n - i)], 1e-6) << "periodic symmetry at " << i;
}

TEST (FftEngine, SineAtABinCentreReadsItsLevelAndSilenceTheFloor)
{
    struct Case { int channelMode; float leftGain, rightGain; float primaryDb, secondaryDb; };
    const float floorDb = -90.0f;
    // The mid is half the sum of the channels, which is why a lone left channel at gain 1 reads
    // -6.02 dB in mode 3, and the side is half the difference.
    const Case cases[] = {
        { 0, 1.0f, 1.0f, 0.0f, floorDb },            // M/S: mono is all mid
        { 0, 1.0f, -1.0f, floorDb, 0.0f },           // anti-phase is all side
        { 1, 1.0f, 0.0f, 0.0f, floorDb },            // L/R
        { 1, 0.0f, 0.5f, floorDb, dB (0.5) },
        { 2, 0.0f, 0.0f, floorDb, floorDb },         // silence in TRN
        { 3, 1.0f, 0.0f, dB (0.5), dB (0.5) },       // L+R: both are the mid
        { 7, 1.0f, 1.0f, 0.0f, floorDb },            // unknown modes act as M/S
    };

    for (const auto& c : cases)
    {
        FftEngine engine;
        engine.prepare (11, floorDb);
        engine.channelMode = toChannelMode (c.channelMode);
        const int bin = 37;
        const auto left = sineAtBin (2048, bin, c.leftGain);
        const auto right = sineAtBin (2048, bin, c.rightGain);

        // With no previous spectra the first frame shows its full level, so one call is enough and
        // the decay does not enter the expected values.
        const auto s = analyse (engine, left, right);
        ASSERT_EQ (s.primary.size(), 1025u);
        EXPECT_NEAR (s.primary[bin], c.primaryDb, 0.01) << "mode " << c.channelMode << " gains " << c.leftGain << "/" << c.rightGain;
        EXPECT_NEAR (s.secondary[bin], c.secondaryDb, 0.01) << "mode " << c.channelMode << " gains " << c.leftGain << "/" << c.rightGain;
        EXPECT_LT (s.primary[bin + 10], -80.0f) << "window leakage far from the tone, mode " << c.channelMode;
    }
}

TEST (FftEngine, FrameEndsJustBeforeTheStartIndex)
{
    FftEngine engine;
    engine.prepare (10, -120.0f);
    engine.channelMode = toChannelMode (1);
    const auto straight = sineAtBin (1024, 20, 0.7f);
    // Sample 0 sits at index 300 and sample 1023 at index 299, so reading must begin at 300 and
    // wrap round the end to restore the order of the straight ring.
    const auto rotated = sineAtBin (1024, 20, 0.7f, 300);  // oldest sample at index 300

    // Separate outputs keep the first result from being averaged into the second, since both calls
    // share one engine.
    Spectra a, b;
    engine.process (straight, straight, 0, a.primary, a.secondary);
    engine.process (rotated, rotated, 300, b.primary, b.secondary);
    for (size_t i = 0; i < a.primary.size(); ++i)
        ASSERT_NEAR (a.primary[i], b.primary[i], 0.01) << "bin " << i;
}

TEST (FftEngine, RingsOfTheWrongLengthLeaveTheOutputsAlone)
{
    FftEngine engine;
    engine.prepare (10, -90.0f);
    // The engine expects 1024 samples per ring and gets 512. The outputs already have the right
    // 513 bins and hold different values, so a write to either, or a swap, would show.
    std::vector<float> shortRing (512, 0.5f), primary (513, 1.0f), secondary (513, 2.0f);
    engine.process (shortRing, shortRing, 0, primary, secondary);
    EXPECT_EQ (primary, std::vector<float> (513, 1.0f));
    EXPECT_EQ (secondary, std::vector<float> (513, 2.0f));
}

TEST (FftEngine, SlopeTiltsAboutOneKilohertz)
{
    FftEngine engine;
    engine.prepare (10, -120.0f);
    // One bin is 16000 / 1024 = 15.625 Hz wide, so bins 32, 64 and 128 fall on 500, 1000 and 2000
    // Hz, exactly an octave apart.
    engine.setSampleRate (16000.0);  // bin 64 is 1 kHz
    engine.slopeDbPerOctave = 3.0f;
    engine.updateSlopeWeights();

    const auto& w = engine.getSlopeWeights();
    // DC lies infinitely many octaves below 1 kHz, so it gets no tilt and keeps weight 1.
    EXPECT_FLOAT_EQ (w[0], 1.0f);
    EXPECT_NEAR (dB (w[64]), 0.0, 1e-4);
    EXPECT_NEAR (dB (w[128]), 3.0, 1e-4);
    EXPECT_NEAR (dB (w[32]), -3.0, 1e-4);

    engine.channelMode = toChannelMode (1);
    const auto tone = sineAtBin (1024, 128, 0.5f);
    const auto s = analyse (engine, tone, tone);
    // The weight reaches the displayed level: -6.02 dB for the tone plus 3 dB for one octave above
    // the pivot gives -3.02 dB.
    EXPECT_NEAR (s.primary[128], dB (0.5) + 3.0f, 0.01);

    engine.slopeDbPerOctave = 0.0005f;  // below the threshold: no tilt at all
    // The weights are refreshed after the slope field changes. The comparison is exact, so even
    // the factor of about 1.00006 that this slope would give at bin 128 counts as a tilt.
    engine.updateSlopeWeights();
    EXPECT_EQ (engine.getSlopeWeights(), std::vector<float> (513, 1.0f));
}

TEST (FftEngine, RisesShowAtOnceAndFallsDecay)
{
    FftEngine engine;
    engine.prepare (10, -90.0f);
    engine.channelMode = toChannelMode (1);
    const int bin = 50;
    const auto loud = sineAtBin (1024, bin, 1.0f);
    const auto soft = sineAtBin (1024, bin, 0.5f);           // -6.02 dB
    const auto slightlyLouder = sineAtBin (1024, bin, 0.5f * 1.0351422f);  // +0.3 dB

    Spectra s = analyse (engine, soft, soft);
    s = analyse (engine, loud, loud, s);
    EXPECT_NEAR (s.primary[bin], 0.0, 0.01) << "a 6 dB rise shows at once";

    // The displayed level stands at 0 dB and the new frame at -6.02 dB, so one step of 5 % reads
    // -0.30 dB. This relies on the engine's default decay.
    s = analyse (engine, soft, soft, s);
    EXPECT_NEAR (s.primary[bin], 0.05 * dB (0.5), 0.01) << "a fall closes 5 % of the gap";

    // A fresh Spectra starts this sequence at -6.02 dB, independent of s. A 0.3 dB rise then reads
    // -6.006 dB, where showing it at once would give -5.72 dB.
    Spectra t = analyse (engine, soft, soft);
    t = analyse (engine, slightlyLouder, slightlyLouder, t);
    EXPECT_NEAR (t.primary[bin], dB (0.5) + 0.05 * 0.3, 0.005) << "a small rise is averaged like a fall";

    engine.decay = 0.0f;
    s = analyse (engine, soft, soft, s);
    EXPECT_NEAR (s.primary[bin], dB (0.5), 0.01) << "decay 0 shows every frame";
}

TEST (FftEngine, TonalTransientSplitFollowsTheRunningAverage)
{
    FftEngine engine;
    engine.prepare (10, -150.0f);
    engine.channelMode = toChannelMode (2);
    // Without decay the outputs are the split of the current frame alone, so the running average
    // inside the engine is the one memory being measured.
    engine.decay = 0.0f;
    const int bin = 40;
    const auto tone = sineAtBin (1024, bin, 1.0f);

    // First frame after silence: the average holds 15 % of the magnitude, the rest is transient.
    Spectra s = analyse (engine, tone, tone);
    // The average starts at zero and takes in 0.15 of a magnitude of 1, which reads -16.48 dB. The
    // remaining 0.85 is the transient part, at -1.41 dB.
    EXPECT_NEAR (s.primary[bin], dB (0.85), 0.01);
    EXPECT_NEAR (s.secondary[bin], dB (0.14999998), 0.01);

    // A steady tone becomes tonal: after many frames the transient part vanishes.
    for (int i = 0; i < 200; ++i)
        s = analyse (engine, tone, tone, s);
    EXPECT_NEAR (s.secondary[bin], 0.0, 0.01);
    // The remainder shrinks by 0.85 per frame, about 1.41 dB, so it passes -60 dB after some 43
    // frames and 200 leave ample room.
    EXPECT_LT (s.primary[bin], -60.0f);

    engine.prepare (10, -150.0f);  // prepare restarts the average
    s = analyse (engine, tone, tone);
    EXPECT_NEAR (s.primary[bin], dB (0.85), 0.01);
}

TEST (FftEngine, SmoothingModesPickTheirBandFactor)
{
    struct Case { int mode; double octaveFraction; };
    const Case cases[] = { { 1, 1.0 / 3.0 }, { 2, 1.0 / 6.0 }, { 3, 1.0 / 12.0 } };

    for (const auto& c : cases)
    {
        FftEngine engine;
        engine.setSampleRate (48000.0);
        engine.setSmoothing (c.mode);
        const auto* octave = dynamic_cast<const OctaveSmoothingStrategy*> (&engine.getSmoothing());
        ASSERT_NE (octave, nullptr) << "mode " << c.mode;
        // The factor covers half the band on either side of the centre, hence the doubling. For a
        // third of an octave it is 2^(1/6), about 1.1225.
        EXPECT_NEAR (std::log2 (octave->getBandFactor()) * 2.0, c.octaveFraction, 1e-6) << "mode " << c.mode;

        // Each band spans i / f to i x f (a frequency computation in double precision agrees
        // away from the rounding edges).
        const double f = std::pow (2.0, c.octaveFraction / 2.0);
        const auto& windows = engine.getBandWindows();
        ASSERT_EQ (windows.size(), 4097u);
        EXPECT_EQ (windows[0], std::make_pair (0, 0));
        for (int i : { 1, 2, 10, 100, 1000, 3000, 4096 })
        {
            // The nudge of 1e-4 keeps a product just under a whole number from being floored one
            // bin too low. With a third of an octave, bin 10 spans 8 to 11; the clamps keep DC out
            // and stop at the last bin.
            const int low = std::max (1, (int) std::floor (i / f + 1e-4));
            const int high = std::min (4096, (int) std::floor (i * f + 1e-4));
            EXPECT_EQ (windows[(size_t) i].first, low) << "mode " << c.mode << " bin " << i;
            EXPECT_EQ (windows[(size_t) i].second, high) << "mode " << c.mode << " bin " << i;
        }
    }
}

TEST (FftEngine, AnUnknownSmoothingModeIsStoredAndKeepsTheStrategy)
{
    FftEngine engine;
    engine.setSmoothing (2);
    const auto* before = &engine.getSmoothing();
    engine.setSmoothing (7);
    EXPECT_EQ (engine.getSmoothingMode(), 7);
    // Comparing addresses shows that the strategy object itself was kept, not replaced by an equal
    // one.
    EXPECT_EQ (&engine.getSmoothing(), before);

    engine.setSmoothing (0);
    EXPECT_NE (dynamic_cast<const NoSmoothingStrategy*> (&engine.getSmoothing()), nullptr);
}

TEST (FftEngine, SmoothingFlattensTheSpectrumAroundATone)
{
    FftEngine engine;
    engine.prepare (12, -120.0f);
    engine.setSampleRate (48000.0);
    engine.channelMode = toChannelMode (1);
    const auto tone = sineAtBin (4096, 400, 1.0f);

    // The unsmoothed spectrum has to be taken first, because setSmoothing changes the engine both
    // calls share.
    const auto plain = analyse (engine, tone, tone);
    engine.setSmoothing (1);
    const auto smoothed = analyse (engine, tone, tone);

    EXPECT_LT (smoothed.primary[400], plain.primary[400] - 10.0f) << "the peak is spread over its third of an octave";
    const auto& windows = engine.getBandWindows();
    // The windows of bins 380, 400 and 420 take in the tone at 400; those of 300, 460 and 600 miss
    // it. The expected value is the plain mean of the decibel readings, not of the powers.
    for (size_t bin : std::initializer_list<size_t> { 300, 380, 400, 420, 460, 600 })
    {
        double sum = 0.0;
        for (int k = windows[bin].first; k <= windows[bin].second; ++k)
            sum += plain.primary[(size_t) k];
        EXPECT_NEAR (smoothed.primary[bin], sum / (windows[bin].second - windows[bin].first + 1), 0.01) << "bin " << bin;
    }
    EXPECT_NEAR (smoothed.primary[600], -120.0f, 0.01) << "nothing reaches beyond the band";
}

// One infinite or NaN sample from upstream (a plug-in blowing up before ours) must cost at most the
// frames that contain it: afterwards the spectra read as if it had never come, in every mode.
TEST (FftEngine, RecoversFromANonFiniteSample)
{
    struct Case { int channelMode, smoothingMode; float bad; };
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = { { 0, 0, inf }, { 0, 1, inf }, { 0, 1, nan }, { 2, 0, inf }, { 2, 0, nan }, { 2, 1, nan } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "mode " << c.channelMode << ", smoothing " << c.smoothingMode << ", sample " << c.bad);
        FftEngine hit, clean;
        for (auto* e : { &hit, &clean })
        {
            e->prepare (11, -90.0f);
            e->setSampleRate (48000.0);
            e->channelMode = toChannelMode (c.channelMode);
            e->setSmoothing (c.smoothingMode);
        }

        const auto sine = sineAtBin (2048, 64, 0.5f);
        auto damaged = sine;
        damaged[100] = c.bad;

        Spectra a, b;
        // The damaged frame reaches one engine only, and its output is fed back as the previous
        // spectra, so both memories get the chance to carry the bad value on.
        a = analyse (hit, damaged, sine);
        // A fall closes 5 % of the gap per frame, so even 90 dB shrinks to about 0.003 dB after
        // 200 frames, inside the tolerance below.
        for (int frame = 0; frame < 200; ++frame)
        {
            a = analyse (hit, sine, sine, a);
            b = analyse (clean, sine, sine, b);
        }

        // The test below is written as a negated "within tolerance" because comparisons with NaN
        // are false: a NaN counts as a difference, which a plain "greater than" would miss.
        int differing = 0;
        for (size_t i = 0; i < a.primary.size(); ++i)
            for (auto [x, y] : { std::pair (a.primary[i], b.primary[i]), std::pair (a.secondary[i], b.secondary[i]) })
                if (! (std::abs (x - y) <= 0.01f))
                    ++differing;
        EXPECT_EQ (differing, 0);
    }
}

// The decibels hold to 0.01 dB over the displayed range, tilted or not, through the power path
// (M/S, L/R) and the magnitude path (TRN) alike.
TEST (FftEngine, LevelsHoldToAHundredthOfADecibelOverTheDisplayedRange)
{
    const float floorDb = -130.0f;
    const int bin = 300;  // 7031 Hz at 48 kHz and 2048 points
    const double octavesAbove1k = std::log2 (bin * 48000.0 / 2048.0 / 1000.0);

    for (const float slope : { 0.0f, 4.5f, -9.0f })
        for (float levelDb = 0.0f; levelDb >= -110.0f; levelDb -= 7.3f)
        {
            SCOPED_TRACE (testing::Message() << "level " << levelDb << " dB, slope " << slope);
            FftEngine engine;
            engine.prepare (11, floorDb);
            engine.setSampleRate (48000.0);
            engine.channelMode = ChannelMode::leftRight;
            engine.slopeDbPerOctave = slope;
            engine.updateSlopeWeights();

            const float gain = std::pow (10.0f, levelDb / 20.0f);
            const auto s = analyse (engine, sineAtBin (2048, bin, gain), sineAtBin (2048, bin, 0.0f));
            // The steepest downward tilt takes about 25.3 dB off at this bin. The lowest level,
            // -109.5 dB, would land near -134.8 dB, so the floor of -130 dB is expected there
            // instead.
            EXPECT_NEAR (s.primary[bin], std::max ((double) floorDb, levelDb + slope * octavesAbove1k), 0.01);
        }

    // TRN after one frame: the tonal part is 0.15 of the magnitude, the transient part the rest.
    FftEngine engine;
    engine.prepare (11, floorDb);
    engine.channelMode = ChannelMode::tonalTransient;
    const auto s = analyse (engine, sineAtBin (2048, bin, 0.5f), sineAtBin (2048, bin, 0.5f));
    // Gain 0.5 splits into 0.075 and 0.425, which read about -22.5 dB and -7.4 dB.
    EXPECT_NEAR (s.secondary[bin], 20.0f * std::log10 (0.5f * 0.14999998f), 0.01);
    EXPECT_NEAR (s.primary[bin], 20.0f * std::log10 (0.5f * (1.0f - 0.14999998f)), 0.01);
}
