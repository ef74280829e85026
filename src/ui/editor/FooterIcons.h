#pragma once

/** The footer's icons as SVG texts, drawn in black and tinted by the pills. */
namespace FooterIcons
{
    extern const char* const dot;
    extern const char* const spectrum;
    extern const char* const oscilloscope;
    extern const char* const waterfall;
    extern const char* const midSide;
    extern const char* const leftRight;
    extern const char* const transient;
    extern const char* const mono;
    extern const char* const speaker;
    extern const char* const speakerMuted;
    extern const char* const sidechain;
    extern const char* const file;
    extern const char* const freeze;
    extern const char* const hold;
}
