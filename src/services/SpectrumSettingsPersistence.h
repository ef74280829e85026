#pragma once

// STAND-IN until the analyser's settings persistence is built: the load and the save that the
// editor calls; both leave the analyser and the settings file as they are.

class ISpectrumDisplaySettings;

/** Applies the stored analyser settings once, when the editor is built. Message thread. */
inline void loadSpectrumSettings (ISpectrumDisplaySettings&) {}

/** Stores the analyser's settings after a change the user made outside the settings panel. */
inline void saveSpectrumSettings (ISpectrumDisplaySettings&) {}
