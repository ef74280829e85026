#include "ui/editor/ViewSinkRegistration.h"

ViewSinkRegistration::ViewSinkRegistration (OrvantisAudioProcessor& p,
                                            std::vector<AudioSink> audioSinks,
                                            std::vector<AudioVisualizerBase*> ghostSinks)
    : processor (p), audio (std::move (audioSinks)), ghosts (std::move (ghostSinks))
{
    // The lock comes first: a view may reset its FIFOs while the audio thread already delivers.
    for (const auto& s : audio)
        s.view->setSinkLock (&processor.getSinkLock());

    for (const auto& s : audio)
        processor.addAudioSink (s.view, s.kind);

    for (auto* view : ghosts)
        processor.addGhostSink (view);

    for (const auto& s : audio)
        s.view->setSampleRate (processor.getSampleRate());
}

ViewSinkRegistration::~ViewSinkRegistration()
{
    for (auto it = ghosts.rbegin(); it != ghosts.rend(); ++it)
        processor.removeGhostSink (*it);

    for (auto it = audio.rbegin(); it != audio.rend(); ++it)
        processor.removeAudioSink (it->view);

    // No delivery reaches the views any more, so their resets need no lock from here on.
    for (const auto& s : audio)
        s.view->setSinkLock (nullptr);
}
